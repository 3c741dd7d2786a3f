/*
 * Appends scenes and finds them by linear scan, so of two entries with the same name or index the
 * first added wins; a later add may invalidate returned pointers.
 */
#include "engine/core/SceneCatalogue.h"

namespace eng {

void SceneCatalogue::add(std::string name, int buildIndex, Builder build) {
    entries_.push_back({std::move(name), buildIndex, std::move(build)});
}

const SceneCatalogue::Entry* SceneCatalogue::find(const std::string& name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const SceneCatalogue::Entry* SceneCatalogue::byIndex(int buildIndex) const {
    for (const auto& e : entries_)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

}  // namespace eng
