#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"
#include "engine/render/Handles.h"
#include "game/moreapps/MoreAppsDescriptor.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class DataNode;
class ListView;
}  // namespace eng

// What one row of the page shows.
struct ItemContainer {
    eng::render::TextureHandle sprite;  // none: the row shows no icon
    std::string appName;
    std::function<void()> btnAction;
};

// The more-apps page: downloads the descriptor each time it starts, keeps it as a cache file,
// and shows one application at a time, picked at random among those not yet placed or
// installed, with its icon, its title and a button to its store page.
class MoreAppsHandler : public eng::Behaviour {
public:
    static inline eng::Instance<eng::Ref<MoreAppsHandler>> instance;  // set when it is created
    static inline eng::Instance<bool> _updatesChecked;                // a download was started in this run

    static constexpr std::string_view descriptorFileName = "Quorvel_MoreApps.json";
    // Downloads are untrusted: a descriptor or an icon larger than these is refused.
    static constexpr std::size_t maxDescriptorBytes = 1u << 20;
    static constexpr std::size_t maxIconBytes = 2u << 20;
    static constexpr int maxIconSide = 2048;

    std::string configFileUrl;
    bool logOn = false;
    std::optional<MoreAppsDescriptor> _currentDesc;
    std::string link;
    bool timeCheck = false;
    eng::Ref<eng::ListView> list;  // the page's list view; its rows are built by addItem

    // The descriptor read strictly, or nothing (and "Json parse error" logged).
    static std::optional<MoreAppsDescriptor> parseResponse(std::string_view json);
    static AppItem parseItem(const eng::DataNode& node) { return parseAppItem(node); }
    // A store id that may go into a link: letters, digits, '_' and '.', as package names are.
    static bool isPlainPackageName(std::string_view id);

    void checkForUpdates();
    eng::Routine DownloadJsonDescriptor();
    eng::Routine updateMoreAppsPage(std::string responseJson);
    eng::Routine updateUI(bool forceReplace);
    eng::Routine downloadImage(int index);  // produces true when the icon file was written
    std::function<void()> getBtnAction(const std::string& id);
    bool isAppInstalled(const std::string& bundleID);

    std::filesystem::path descriptorPath() const;
    bool descriptorExists() const;
    std::filesystem::path iconPath(int index) const;
    // Loads the icon file of `index` into a texture of its own, replacing the page's previous
    // icon (which is freed); none when the file is missing or does not decode.
    eng::render::TextureHandle iconSprite(int index);

    // The list view's operations.
    void addItem(const ItemContainer& item);
    void clearList();
    int itemCount() const;
    void clickRow(int index);  // the row's button: runs that row's action

    // Seeds the page's own choice: the `randomSeed` setting when it is not 0, else the system.
    void seed(unsigned value) { random_.seed(value); }

    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

    static void describe(eng::ClassInfo& c);

private:
    void log(const std::string& line) const;  // only when logOn
    void releaseIcon();
    void buildRow(eng::Object& row, int index);

    std::vector<ItemContainer> items_;
    eng::render::TextureHandle icon_;
    std::mt19937 random_;
};
