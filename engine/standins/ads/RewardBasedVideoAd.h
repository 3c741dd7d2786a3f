#pragma once
#include "engine/core/Component.h"
#include "engine/standins/ads/AdRequest.h"

#include <string>

namespace eng {

// The primary network's single rewarded video: load with a request and a unit, is-loaded, show.
// It reports nothing back; a shown video is a card that the player closes.
class RewardBasedVideoAd : public eng::Component {
public:
    static RewardBasedVideoAd* Instance();  // null without a running engine

    void loadAd(const AdRequest& request, const std::string& unitId);
    bool isLoaded() const { return loaded_; }
    void show();

    const AdRequest& lastRequest() const { return request_; }
    const std::string& unitId() const { return unitId_; }

private:
    AdRequest request_;
    std::string unitId_;
    bool loaded_ = false;
    int loadNumber_ = 0;
};

}  // namespace eng
