#pragma once

// The ad requests that screens and controllers make, as the folders outside ads/ see them. The
// ads folder's facade (AddsCalling) is the one implementation; whoever wires the game (the scene
// registration, a test fixture) hands it over once with `use`. Nothing comes back to the caller.
class AdFacade {
public:
    virtual ~AdFacade() = default;

    virtual void Show_Ads() = 0;
    virtual void Show_Rewarded_Ads() = 0;
    virtual void Show_Rating() = 0;
    virtual void More_Games() = 0;
    virtual void Open_PrivacyPolicy() = 0;

    // The facade in use; before `use`, one that logs a warning per request and skips it.
    static AdFacade& current();
    // Null goes back to the skipping one.
    static void use(AdFacade* facade);
};
