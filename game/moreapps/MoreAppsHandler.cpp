/*
 * Downloads a list of apps and shows one of them, picked at random, as a row with icon, title and
 * install button. checkForUpdates starts the chain: the descriptor is fetched, updateMoreAppsPage
 * parses and saves it, and updateUI picks an app, fetches its icon and replaces the row. A click
 * runs the action kept in the row's item, which opens the store and starts updateUI again for the
 * next pick. The steps share _currentDesc, items_ and the single icon texture, and BundleIdList
 * holds the ids already placed.
 */
#include "game/moreapps/MoreAppsHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/data/DataReader.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/net/HttpService.h"
#include "engine/net/UrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/render/Image.h"
#include "engine/standins/packages/PackageQuery.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFrameBridge.h"
#include "game/core/ScreenLogger.h"
#include "game/moreapps/BundleIdList.h"
#include "game/moreapps/MoreAppsSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <set>
#include <system_error>

namespace {
constexpr const char* prefix = "MoreAppsPage: ";

// Read from the store at each call; it decides both the screen tracker and the kind of store link.
bool amazonBuild(const eng::Engine& engine) { return engine.services().store().read("AmazonAds") == 1; }

void logScreen(const eng::Engine& engine, const std::string& label) {
    ScreenLogger::current(amazonBuild(engine) ? ScreenLogger::Tracker::Amazon : ScreenLogger::Tracker::GooglePlay)
        .LogScreen(label);
}

bool isWebUrl(std::string_view url) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The unsigned char parameter matters: tolower is undefined for negative char values,
        // which bytes above 127 can be.
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return out;
    };
    std::string head = lower(url.substr(0, 8));
    return head.starts_with("http://") || head.starts_with("https://");
}
}  // namespace

std::optional<MoreAppsDescriptor> MoreAppsHandler::parseResponse(std::string_view json) {
    std::string error;
    std::optional<MoreAppsDescriptor> d = parseDescriptor(json, error);
    if (!d) {
        eng::Log::error(std::string(prefix) + "Json parse error");
        eng::Log::warning(std::string(prefix) + error);
    }
    return d;
}

// The id is put into a store link unescaped, so characters such as '&', '/' or a space are
// refused. The ranges are spelled out to stay independent of the locale. 255 characters pass, 256
// do not.
bool MoreAppsHandler::isPlainPackageName(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

void MoreAppsHandler::onCreated() {
    instance = this;
    const eng::Settings& settings = services().settings();
    // An address already set on the component wins over the setting.
    if (configFileUrl.empty()) configFileUrl = settings.getString(MoreAppsSettingKeys::configUrl);
    int seedValue = settings.getInt(MoreAppsSettingKeys::randomSeed);
    // A non-zero setting makes the picks repeatable from run to run; zero takes a seed from the
    // system.
    random_.seed(seedValue != 0 ? unsigned(seedValue) : std::random_device{}());
}

void MoreAppsHandler::onStarted() {
    checkForUpdates();
    log("data path: " + descriptorPath().string());
}

void MoreAppsHandler::onDestroyed() {
    releaseIcon();
    // A handler created later may have taken over the instance, so it is cleared only if it still
    // points here.
    if (instance.get() == this) instance = nullptr;
}

void MoreAppsHandler::log(const std::string& line) const {
    if (logOn) eng::Log::info(prefix + line);
}

void MoreAppsHandler::checkForUpdates() {
    // Marks the check as made whatever its outcome, so updateUI does not start another.
    _updatesChecked = true;
    startRoutine(DownloadJsonDescriptor());
}

eng::Routine MoreAppsHandler::DownloadJsonDescriptor() {
    if (configFileUrl.empty()) {
        eng::Log::info(std::string(prefix) + "no descriptor address is set; the page stays as it is");
        co_return;
    }
    auto request = services().http().get(configFileUrl, maxDescriptorBytes);
    co_await request;
    // A failed download ends here, before the saved descriptor or the row is touched.
    if (!request->error().empty()) {
        eng::Log::error(std::string(prefix) + "WWW error: " + request->error());
        co_return;
    }
    log("Descriptor downloaded");
    co_await updateMoreAppsPage(request->text());
}

eng::Routine MoreAppsHandler::updateMoreAppsPage(std::string responseJson) {
    std::optional<MoreAppsDescriptor> desc = parseResponse(responseJson);
    if (!desc) {
        eng::Log::error(std::string(prefix) + "Error parsing downloaded descriptor file");
        co_return;
    }
    // Asked before the write below, which creates the file; asked afterwards, a first load would
    // look like an update.
    const bool update = descriptorExists();
    if (update) {
        if (desc->Version < 1) {
            log("Downloaded version is not new.");
            co_return;
        }
        // Icons are stored by list position, so an old file could show a different app's picture
        // under the new list. Removing a file that does not exist is no error to
        // std::filesystem::remove, so it is not logged.
        for (int i = 0; i < desc->AppsCount; ++i) {
            std::error_code ec;
            std::filesystem::remove(iconPath(i), ec);
            if (ec)
                eng::Log::error(std::string(prefix) + "cannot delete " + iconPath(i).string() + ": " + ec.message());
        }
    } else {
        log("First time file load");
    }
    // A failed write is only logged: the page goes on with the descriptor in memory.
    if (std::string error = eng::writeFileAtomically(descriptorPath(), responseJson); !error.empty())
        eng::Log::error(std::string(prefix) + "cannot write " + descriptorPath().string() + ": " + error);
    _currentDesc = std::move(desc);
    co_await updateUI(update);
}

// Picks one app, waits for its icon, then swaps the row. The pick and its bookkeeping happen
// before the wait, the change on screen after it.
eng::Routine MoreAppsHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        eng::Log::error(std::string(prefix) + "desciptor is NULL");
        co_return;
    }
    // A copy: a later update may replace the descriptor while this one waits for its icon.
    const MoreAppsDescriptor desc = *_currentDesc;
    const int n = desc.AppsCount;
    if (n < 1) {
        clearList();
    } else {
        auto id = [&](int i) -> const std::string& { return desc.Items[size_t(i)].Id; };
        int i = std::uniform_int_distribution<int>(0, n - 1)(random_);
        eng::Log::info("count " + std::to_string(n));
        eng::Log::info("up =>" + std::to_string(i) + " " + id(i));
        BundleIdList* placed = BundleIdList::instance.get();
        auto contains = [](const std::vector<std::string>& list, const std::string& s) {
            return std::find(list.begin(), list.end(), s) != list.end();
        };
        // Without a BundleIdList object no id counts as placed, and only installed apps are passed
        // over.
        static const std::vector<std::string> none;
        const std::vector<std::string>& urls = placed ? placed->urls : none;
        // First pass: look for an app neither placed before nor installed. The step grows by one
        // each time, so with n = 4 from index 0 the tries go 0, 1, 3, 2. The limit of n + 1 ends
        // the search when no app qualifies, and i stays where it stopped.
        for (int k = 1; k <= n + 1; ++k) {
            if (!contains(urls, id(i)) && !isAppInstalled(id(i))) break;
            i = (i + k) % n;
            eng::Log::info("b1 =>" + std::to_string(i) + " " + id(i));
        }
        const std::vector<std::string>& shown = placed ? placed->onlyOnDisplay : none;
        // Second pass, from where the first one stopped, with a looser test: an app that was
        // placed but clicked since is allowed again. This matters once the first pass finds
        // nothing new. If this pass finds nothing either, the last index is used anyway.
        for (int k = 1; k <= n + 1; ++k) {
            if (!contains(shown, id(i)) && !isAppInstalled(id(i))) break;
            i = (i + k) % n;
            eng::Log::info("b2 =>" + std::to_string(i));
        }
        // Recorded before the icon wait, so another updateUI that runs meanwhile passes over this
        // id. It also keeps the pointer from being used after the wait, when the object may be
        // gone.
        if (placed) {
            placed->urls.push_back(id(i));
            placed->onlyOnDisplay.push_back(id(i));
        }
        eng::Log::info("Finalized " + std::to_string(i) + " " + id(i));

        // downloadImage yields a bool, which arrives here as a std::any. A failure does not stop
        // the row: iconSprite then uses an icon file from earlier or, without one, buildRow draws
        // a letter tile.
        std::any loaded = co_await downloadImage(i);
        if (!(loaded.has_value() && std::any_cast<bool>(loaded)))
            eng::Log::error(std::string(prefix) + "Failded to load image");

        // The old row stays up during the download. It has to go before iconSprite runs, because
        // that releases the texture the old row shows.
        clearList();
        ItemContainer item{iconSprite(i), desc.Items[size_t(i)].AppTitle, getBtnAction(id(i))};
        addItem(item);
        logScreen(engine(), item.appName);
    }
    // Starts a check if none was made yet. After that the flag keeps the refresh that follows a
    // click from downloading the descriptor again.
    if (!forceReplace && !_updatesChecked) checkForUpdates();
}

// Yields one bool to updateUI: true once the new icon file is written, false on any failure.
eng::Routine MoreAppsHandler::downloadImage(int index) {
    // This reads the member, not the copy updateUI works from, so the index is checked against the
    // current list.
    if (!_currentDesc || index < 0 || index >= int(_currentDesc->Items.size())) {
        co_yield false;
        co_return;
    }
    // Copied, because a later update may replace the descriptor while the request runs.
    const std::string url = _currentDesc->Items[size_t(index)].IconUrl;
    if (!isWebUrl(url)) {
        eng::Log::error(std::string(prefix) + "WWW error: only http and https icons are fetched, not " + url);
        co_yield false;
        co_return;
    }
    auto request = services().http().get(url, maxIconBytes);
    co_await request;
    if (!request->error().empty()) {
        eng::Log::error(std::string(prefix) + "WWW error: " + request->error());
        co_yield false;
        co_return;
    }
    // Only bytes that decode replace the cached icon: a good file is never swapped for junk.
    eng::render::Image decoded;
    std::string why;
    if (!eng::render::decodePng(request->bytes().data(), request->bytes().size(), decoded, why, maxIconSide)) {
        eng::Log::error(std::string(prefix) + "WWW error: the icon of " + url + " is not usable: " + why);
        co_yield false;
        co_return;
    }
    const auto& bytes = request->bytes();
    // The PNG bytes are saved as received. The decoded image served only as a check, and
    // iconSprite decodes the file again.
    std::string error = eng::writeFileAtomically(
        iconPath(index), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!error.empty()) {
        eng::Log::error(std::string(prefix) + "cannot write " + iconPath(index).string() + ": " + error);
        co_yield false;
        co_return;
    }
    co_yield true;
}

// The returned action can outlive the handler, so it captures a testable reference and its own
// copy of the id.
std::function<void()> MoreAppsHandler::getBtnAction(const std::string& id) {
    eng::Ref<MoreAppsHandler> self = this;
    return [self, id] {
        MoreAppsHandler* h = self.get();
        if (!h) {
            eng::Log::warning(std::string(prefix) + "the page is gone; the click on " + id + " is ignored");
            return;
        }
        eng::Engine& engine = h->engine();
        h->link =
            amazonBuild(engine) ? "amzn://apps/android?p=" + id : "https://play.google.com/store/apps/details?id=" + id;
        logScreen(engine, id);
        // A refused id only skips the store; the rest of the click still runs and brings up the
        // next app.
        if (isPlainPackageName(id))
            engine.services().urls().open(h->link);
        else
            eng::Log::error(std::string(prefix) + "not opening a store link for the id \"" + id +
                            "\": a store id has only letters, digits, '_' and '.'");
        // When the game is slowed or paused, time runs at full speed just while the next updateUI
        // is started, and is then set to 0.01, whatever it was before. timeCheck remembers that
        // this click did it, so a game at normal speed is left alone.
        if (!h->timeCheck && engine.time().timeScale < 1) {
            engine.setTimeScale(1);
            h->timeCheck = true;
        }
        if (BundleIdList* placed = BundleIdList::instance.get()) {
            // Taken off before updateUI starts, so its second pass may offer this app again. The
            // id stays in urls, so the first pass still avoids it.
            auto& shown = placed->onlyOnDisplay;
            if (auto it = std::find(shown.begin(), shown.end(), id); it != shown.end()) shown.erase(it);
        }
        h->startRoutine(h->updateUI(false));
        if (h->timeCheck) {
            engine.setTimeScale(0.01);
            h->timeCheck = false;
        }
    };
}

// Installed here means that the package query finds a launch intent for the id; an app without one
// counts as not installed.
bool MoreAppsHandler::isAppInstalled(const std::string& bundleID) {
    eng::Log::info(" ********LaunchOtherApp " + bundleID);
    return installedApps(services().settings()).hasLaunchIntent(bundleID);
}

std::filesystem::path MoreAppsHandler::descriptorPath() const {
    return services().device().dataPath() / descriptorFileName;
}

bool MoreAppsHandler::descriptorExists() const {
    // With the error code overload a failed lookup does not throw; it reads as no file, and the
    // load is treated as the first.
    std::error_code ec;
    return std::filesystem::is_regular_file(descriptorPath(), ec);
}

std::filesystem::path MoreAppsHandler::iconPath(int index) const {
    return services().device().dataPath() / ("MoreAppIcon_" + std::to_string(index) + ".png");
}

// Holds one icon texture at a time and drops the previous one first, so call it only when no row
// shows that one any more. The handle is none without a render system or a usable file, and
// buildRow then draws its tile. A file that cannot be read gives no message, as that is normal
// after a failed download.
eng::render::TextureHandle MoreAppsHandler::iconSprite(int index) {
    releaseIcon();
    eng::RenderSystem* graphics = engine().system<eng::RenderSystem>();
    if (!graphics) return {};
    eng::FileRead read = eng::readFile(iconPath(index));
    if (!read.ok) return {};
    eng::render::Image image;
    std::string why;
    if (!eng::render::decodePng(reinterpret_cast<const uint8_t*>(read.text.data()), read.text.size(), image, why,
                                maxIconSide)) {
        eng::Log::error(std::string(prefix) + "the icon file " + iconPath(index).string() + " is not usable: " + why);
        return {};
    }
    icon_ = graphics->resources().addTexture(std::move(image));
    return icon_;
}

void MoreAppsHandler::releaseIcon() {
    // Resetting the handle at the end makes a second call stop here, as when iconSprite and then
    // onDestroyed release it.
    if (icon_.isNone()) return;
    if (eng::RenderSystem* graphics = engine().system<eng::RenderSystem>()) graphics->resources().removeTexture(icon_);
    icon_ = {};
}

void MoreAppsHandler::addItem(const ItemContainer& item) {
    // Stored before the row count is set, because the row builder reads items_ by index.
    items_.push_back(item);
    if (eng::ListView* view = list.get()) {
        view->setRowBuilder([this](eng::Object& content, int index) {
            eng::Object* row = engine().createObject("AppRow", &content);
            buildRow(*row, index);
            return row;
        });
        view->setRowCount(int(items_.size()));
    }
}

void MoreAppsHandler::clearList() {
    // With no items left, a late click on an old row is turned away by the range check in
    // clickRow.
    items_.clear();
    if (eng::ListView* view = list.get()) view->setRowCount(0);
}

int MoreAppsHandler::itemCount() const { return int(items_.size()); }

namespace {
// The first letter of an app's name (a whole UTF-8 code point), capitalised when it is ASCII.
std::string initialOf(const std::string& name) {
    // Leading spaces are skipped; an empty or all-space name gives "?".
    size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "?";
    // UTF-8 continuation bytes have the form 10xxxxxx, so the loop takes them along with their
    // lead byte: an "é" keeps both its bytes, while "app" stops after one.
    size_t end = first + 1;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
    std::string letter = name.substr(first, end - first);
    // One byte means ASCII in valid UTF-8, so "app" gives "A". Longer letters are left alone,
    // since toupper works on single bytes.
    if (letter.size() == 1) letter[0] = char(std::toupper(static_cast<unsigned char>(letter[0])));
    return letter;
}
}  // namespace

// Builds the row for items_[index], so the index has to be valid. Positions are in the row's own
// units, from its left edge.
void MoreAppsHandler::buildRow(eng::Object& row, int index) {
    const ItemContainer& item = items_[size_t(index)];
    eng::Engine& e = engine();
    const glm::vec4 ink{0.24f, 0.17f, 0.31f, 1}, coral{0.94f, 0.44f, 0.49f, 1};
    row.addComponent<eng::RectTransform>();
    auto* rowImage = row.addComponent<eng::Image>();
    rowImage->setColor({0.98f, 0.89f, 0.83f, 1});
    rowImage->setCornerRadius(28);

    eng::Object* icon = e.createObject("Icon", &row);
    auto* iconRect = icon->addComponent<eng::RectTransform>();
    iconRect->setAnchors({0, 0.5f}, {0, 0.5f});
    iconRect->setPivot({0, 0.5f});
    // The icon covers x from 14 to 134; the title and the button start to the right of that.
    iconRect->setAnchoredPosition({14, 0});
    iconRect->setSizeDelta({120, 120});
    auto* iconImage = icon->addComponent<eng::Image>();
    iconImage->setTexture(eng::uiTextureId(item.sprite));
    iconImage->setCornerRadius(28);
    iconImage->setShadow(8);
    // Decoration takes no raycasts, so it cannot catch a press meant for something else.
    iconImage->setRaycastTarget(false);
    if (item.sprite.isNone()) {
        // No icon yet: a drawn tile in one of the game's colours with the app's first letter, so
        // the row still reads as an app.
        static const glm::vec4 tiles[] = {
            coral, {0.31f, 0.64f, 0.74f, 1}, {0.35f, 0.68f, 0.55f, 1}, {0.55f, 0.42f, 0.78f, 1}};
        // The colours repeat by row: index 5 takes 5 % 4 = 1, the second one.
        iconImage->setColor(tiles[size_t(index) % std::size(tiles)]);
        eng::Object* shine = e.createObject("Shine", icon);
        shine->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {84, 84});
        auto* disc = shine->addComponent<eng::Image>();
        disc->setColor({1, 1, 1, 0.22f});
        disc->setCornerRadius(42);
        disc->setRaycastTarget(false);
        eng::addTextLabel(*icon, "Initial", initialOf(item.appName), {64, {1, 1, 1, 1}});
    }

    eng::Object* title = e.createObject("Title", &row);
    auto* titleRect = title->addComponent<eng::RectTransform>();
    // Right of the icon, over the button.
    titleRect->setAnchors({0, 0.5f}, {1, 1});
    // The width is the row's less 164. With a centred pivot the shift of 75 then leaves 82 + 75 =
    // 157 free on the left and 82 - 75 = 7 on the right.
    titleRect->setSizeDelta({-164, -8});
    titleRect->setAnchoredPosition({75, 0});
    auto* text = title->addComponent<eng::Text>();
    text->setText(item.appName);
    text->setFontSize(38);
    text->setColor(ink);
    text->setAlignment(eng::TextHAlign::Left, eng::TextVAlign::Middle);
    text->setBestFit(true, 26);
    text->setRaycastTarget(false);

    eng::Object* button = e.createObject("Install", &row);
    auto* buttonRect = button->addComponent<eng::RectTransform>();
    // Centred a quarter of the way up, in the half below the title, from x 150 to 370.
    buttonRect->setAnchors({0, 0.25f}, {0, 0.25f});
    buttonRect->setPivot({0, 0.5f});
    buttonRect->setAnchoredPosition({150, 0});
    buttonRect->setSizeDelta({220, 64});
    auto* buttonImage = button->addComponent<eng::Image>();
    buttonImage->setColor(coral);
    buttonImage->setCornerRadius(32);
    buttonImage->setShadow(10);
    auto* b = button->addComponent<eng::Button>();
    // Bound by operation name with the row's index, so "clickRow" has to match the name registered
    // in describe.
    b->bind(this, "clickRow", eng::OpArg(index));
    eng::addTextLabel(*button, "Label", "Install", {32, {1, 1, 1, 1}});
}

void MoreAppsHandler::clickRow(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    // A copy: the action replaces the rows it was called from.
    std::function<void()> action = items_[size_t(index)].btnAction;
    // An empty std::function would throw when called.
    if (action) action();
}

void MoreAppsHandler::describe(eng::ClassInfo& c) {
    c.name = "MoreAppsHandler";
    c.operations.add("checkForUpdates", &MoreAppsHandler::checkForUpdates);
    c.operations.add("clickRow", &MoreAppsHandler::clickRow);
}
