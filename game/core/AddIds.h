#pragma once
#include "engine/platform/Settings.h"

#include <string>
#include <string_view>

// The game's ad network accounts, its analytics tracking ids and the data of its two store builds
// (Google Play and Amazon). Class-wide and read-only: the defaults until load() puts the fields of
// the `AddIds` setting over them (the front end does once the settings file is read). The defaults are test units and
// placeholders of the right form; the real accounts come from the settings file. Secrets (the keystore passwords) have
// no value in code at all.
class AddIds {
public:
    static constexpr std::string_view settingKey = "AddIds";

    // Declares the `AddIds` setting (an object of field overrides); at start-up, before the file loads.
    static void declareSettings(eng::Settings& settings);
    // Fills every field again: defaults, then the setting's fields. An unknown field, a wrong type
    // or a value not of the field's form is an error line naming the field; the rest applies.
    static void load(const eng::Settings& settings);

    static const std::string& AdmobBannerId();               // primary network banner unit
    static const std::string& AdmobInterstitialId();         // primary network interstitial unit, Google Play
    static const std::string& AdmobNativeBannerId();         // banner plugin unit of the panel banner
    static const std::string& VideoAdId();                   // video ad network game id
    static const std::string& Appkey();                      // mediation network app key
    static const std::string& propertyID();                  // analytics tracking id, Google Play
    static const std::string& MoreGamesURL();                // the maker's developer page on Google Play
    static const std::string& AdmobBannerId_Amazon();        // banner plugin top banner unit, Amazon
    static const std::string& AdmobInterstitialId_Amazon();  // primary network interstitial unit, Amazon
    static const std::string& AmazonPropertyID();            // analytics tracking id, Amazon
    static const std::string& AppID();                       // further Amazon network; unused at run time
    static const std::string& InterstitialZoneID();          // further Amazon network; unused at run time

    // Build tooling only, Google Play build.
    static const std::string& AppName();
    static const std::string& Package();
    static const std::string& Version();
    static int Bundle();
    static const std::string& KeyPass();
    static const std::string& KeyPath();

    // Build tooling only, Amazon build.
    static const std::string& AAppName();
    static const std::string& APackage();
    static const std::string& AVersion();
    static int ABundle();
    static const std::string& AKeyPass();
    static const std::string& AKeyPath();
};
