// The game's data files (both episodes' worlds, levels, props or cast and HUDs, the menus and their
// style, the settings panel, the mother's outfit) are read by the real scene builders: any bytes in any one of them,
// the others intact, build the scene that reads it without a crash or an exception escaping, and the game is then in
// that scene; what the file got wrong is error lines.
#include "content/Assets.h"
#include "content/GameScenes.h"
#include "content/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "fuzz/FuzzServices.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/ProgressKeys.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

using fuzzsupport::check;
namespace fs = std::filesystem;

namespace {

struct Reader {
    const char* file;
    const char* scene;  // one scene that reads it
};
constexpr Reader readers[] = {
    {"episode1/world.json", "Game Play"},
    {"episode1/levels.json", "Game Play"},
    {"episode1/props.json", "Game Play"},
    {"episode1/hud.json", "Game Play"},
    {"characters/mother.json", "Game Play"},
    {"characters/mother.json", "Customization"},
    {"menus/style.json", "Main Menu"},
    {"menus/main_menu.json", "Main Menu"},
    {"menus/mode_selection.json", "Mode Selection"},
    {"menus/customization.json", "Customization"},
    {"menus/level_selection_ep1.json", "LevelSelection"},
    {"menus/level_selection_ep2.json", "LevelSelectionEp2"},
    // Appended, so that the seeds' first bytes keep naming the files they did.
    {"episode2/world.json", "GameEpisode2"},
    {"episode2/levels.json", "GameEpisode2"},
    {"episode2/cast.json", "GameEpisode2"},
    {"episode2/hud.json", "GameEpisode2"},
    {"menus/settings.json", "Main Menu"},
};
constexpr size_t readerCount = sizeof readers / sizeof readers[0];

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fuzzsupport::FuzzServices& services() {
    static auto* instance = [] {
        auto* s = new fuzzsupport::FuzzServices;
        declareGameSettings(s->settings);
        s->settings.loadString("{}", "fuzz settings");
        return s;
    }();
    return *instance;
}

// A copy of assets/ that the game reads instead, made once per process.
const fs::path& copy() {
    static const fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("fd-fuzz-assets-" + std::to_string(::getpid()));
        fs::remove_all(r);
        fs::copy(Assets::folder(), r, fs::copy_options::recursive);
        Assets::setFolder(r);
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const fs::path& root = copy();
    const Reader& reader = readers[data[0] % readerCount];
    const int level = data[1] % 10;
    const fs::path file = root / reader.file;
    const std::string original = contents(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 2), long(size - 2));

    fuzzsupport::startInput();
    services().store.clear();
    services().store.write(ProgressKeys::CurentLevel, level);
    services().store.write(ProgressKeys::Ep2_currentLvl, level);
    {
        eng::Engine engine(services().services);
        eng::PhysicsWorld world(engine);
        eng::Navigation nav(engine);
        registerGameScenes(engine);
        engine.loadScene(reader.scene);
        for (int frame = 0; frame < 2; ++frame) engine.step(1.0 / 60);
        check(engine.activeScene() == reader.scene, std::string("the game is not in ") + reader.scene);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    return 0;
}
