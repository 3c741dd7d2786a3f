/*
 * Keeps the one pointer through which ad requests reach the facade in use. It starts at an object
 * that logs and skips, and is never null, so current() dereferences it unchecked.
 */
#include "game/core/AdFacade.h"

#include "engine/core/Log.h"

#include <string>

namespace {
class Skipping : public AdFacade {
    static void skip(const char* request) {
        eng::Log::warning(std::string("AdFacade.") + request +
                          ": no ad facade is wired in; the request is skipped. The scene registration hands it over");
    }

public:
    void Show_Ads() override { skip("Show_Ads"); }
    void Show_Rewarded_Ads() override { skip("Show_Rewarded_Ads"); }
    void Show_Rating() override { skip("Show_Rating"); }
    void More_Games() override { skip("More_Games"); }
    void Open_PrivacyPolicy() override { skip("Open_PrivacyPolicy"); }
};

Skipping skipping;
// Not owned: a facade handed to use() must outlive its time here.
AdFacade* inUse = &skipping;
}  // namespace

AdFacade& AdFacade::current() { return *inUse; }

void AdFacade::use(AdFacade* facade) { inUse = facade ? facade : &skipping; }
