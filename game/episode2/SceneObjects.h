#pragma once
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>

// Small lookups the Episode 2 behaviours share: a missing scene object is one error line naming
// it, and the step goes on without it.
namespace ep2 {

inline void setActive(eng::Object* o, bool active) {
    if (o) o->setActive(active);
}

inline void setActive(const eng::Ref<eng::Object>& o, bool active) { setActive(o.get(), active); }

// Child `index` of `parent`, or null with an error line naming `who` and `what`.
inline eng::Object* childAt(const eng::Object* parent, int index, std::string_view who, std::string_view what) {
    if (!parent || index < 0 || index >= parent->childCount()) {
        eng::Log::error(std::string(who) + ": " + std::string(what) + (parent ? "" : " is missing and") +
                        " has no child " + std::to_string(index));
        return nullptr;
    }
    return parent->child(index);
}

}  // namespace ep2
