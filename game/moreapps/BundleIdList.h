#pragma once
#include "engine/core/Behaviour.h"

#include <string>
#include <vector>

// The ids the more-apps page has placed while this object lives.
class BundleIdList : public eng::Behaviour {
public:
    static inline eng::Ref<BundleIdList> instance;  // set when it is created

    std::vector<std::string> urls;           // every id placed; only grows, may repeat
    std::vector<std::string> onlyOnDisplay;  // placed and not yet clicked

    void onCreated() override { instance = this; }

    static void describe(eng::ClassInfo& c) { c.name = "BundleIdList"; }
};
