/*
 * Checks that the game's JSON data loads through the scene builders that use it, and that a
 * damaged file costs an error line, not the scene. One table ties each file to its scenes and
 * drives the coverage check, the healthy builds and the runs with an unreadable file. The damage
 * tests first put a broken copy of the data in place, then build a scene through the fixture and
 * read the captured error lines. That order matters, because a build sees only what is on disk
 * when it runs.
 */
#include "ContentTestSupport.h"

#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {
using content_test::ContentTest;

// Every data file of assets/ and the scenes whose builders read it.
struct Reader {
    const char* file;
    std::vector<const char*> scenes;
};
// Three tests walk this table, so a new row is picked up by all of them. A scene may be listed
// only if it really reads the file: the unreadable-file test expects that scene's first error to
// name it.
const std::vector<Reader>& readers() {
    static const std::vector<Reader> table{
        {"menus/style.json", {"Main Menu", "Mode Selection", "Customization", "LevelSelection", "Game Play"}},
        {"menus/main_menu.json", {"Main Menu"}},
        {"menus/mode_selection.json", {"Mode Selection"}},
        {"menus/customization.json", {"Customization"}},
        {"menus/level_selection_ep1.json", {"LevelSelection"}},
        {"menus/level_selection_ep2.json", {"LevelSelectionEp2"}},
        {"menus/settings.json", {"Main Menu", "Game Play", "GameEpisode2"}},
        {"characters/mother.json", {"Customization", "Game Play"}},
        {"episode1/levels.json", {"Game Play"}},
        {"episode1/props.json", {"Game Play"}},
        {"episode1/world.json", {"Game Play"}},
        {"episode1/hud.json", {"Game Play"}},
        {"episode2/levels.json", {"GameEpisode2"}},
        {"episode2/cast.json", {"GameEpisode2"}},
        {"episode2/world.json", {"GameEpisode2"}},
        {"episode2/hud.json", {"GameEpisode2"}},
        {"dialogues/episode2.json", {"GameEpisode2"}},
        {"cutscenes/EnterCar_Player.json", {"GameEpisode2"}},
        {"cutscenes/ExitCar_Player.json", {"GameEpisode2"}},
        {"cutscenes/Starting_Mom.json", {"GameEpisode2"}},
        {"cutscenes/EnteringHospital.json", {"GameEpisode2"}},
        {"cutscenes/MomLabour_Deleivery.json", {"GameEpisode2"}},
        {"cutscenes/Delevery2.json", {"GameEpisode2"}},
        {"cutscenes/BabiesCry_Lvl3Start.json", {"GameEpisode2"}},
        {"cutscenes/Fridge.json", {"GameEpisode2"}},
        {"cutscenes/Oven.json", {"GameEpisode2"}},
        {"cutscenes/BabiesMilk.json", {"GameEpisode2"}},
        {"cutscenes/BabyCry_Lvl5Start.json", {"GameEpisode2"}},
        {"cutscenes/BabyToys1.json", {"GameEpisode2"}},
        {"cutscenes/BabyToys2_Lvl5End.json", {"GameEpisode2"}},
        {"cutscenes/BabiesBath_Lvl6Start.json", {"GameEpisode2"}},
        {"cutscenes/BabiesBath_Continue.json", {"GameEpisode2"}},
        {"cutscenes/BabisBath_2.json", {"GameEpisode2"}},
        {"cutscenes/BabiesBath3_Finished.json", {"GameEpisode2"}},
        {"cutscenes/Cooking.json", {"GameEpisode2"}},
        {"cutscenes/BabiesFood.json", {"GameEpisode2"}},
        {"cutscenes/FadeCar.json", {"GameEpisode2"}},
        {"cutscenes/Park_Stuff.json", {"GameEpisode2"}},
        {"cutscenes/Babies_Sick_Lvl9Start.json", {"GameEpisode2"}},
        {"cutscenes/Fade2.json", {"GameEpisode2"}},
        {"cutscenes/DrCheckUp_Lvl9.json", {"GameEpisode2"}},
        {"cutscenes/BabiesMilk_Sleep_Lvl9.json", {"GameEpisode2"}},
    };
    return table;
}

// Files that no scene reads: tests/game/episode2 binds and plays the demos on their fixture scenes;
// the front end reads the sound cues at start-up (GameSoundsTest).
const std::vector<const char*> readByTheirOwnTests{"cutscenes/demo_morning_walk.json", "dialogues/demo_morning.json",
                                                   "sounds/cues.json"};

// The check runs one way, from disk to table. A row whose file no longer exists passes here.
TEST(AssetFiles, EveryDataFileHasALoaderInTheTable) {
    std::set<std::string> known(readByTheirOwnTests.begin(), readByTheirOwnTests.end());
    for (const Reader& r : readers()) known.insert(r.file);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Assets::folder())) {
        if (entry.path().extension() != ".json") continue;
        // Generic form uses forward slashes on every platform, so the text matches table keys such
        // as menus/style.json.
        std::string relative = std::filesystem::relative(entry.path(), Assets::folder()).generic_string();
        EXPECT_TRUE(known.contains(relative))
            << relative << " is read by no loader this test knows; add it to the table";
    }
}

TEST_F(ContentTest, EveryCutsceneReadsWithoutAnError) {
    // Not recursive, and without a filter on the extension: whatever lies directly in the folder
    // must load as a timeline. This includes the demo cutscene that no scene in the table reads.
    for (const auto& entry : std::filesystem::directory_iterator(Assets::folder() / "cutscenes")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_TRUE(eng::TimelineAsset::load(entry.path()));
    }
    // A load can succeed and still log an error, so the log is checked as well as the result.
    for (const std::string& line : errors()) ADD_FAILURE() << line;
}

TEST_F(ContentTest, EveryDataFileLoadsThroughItsRealLoaderWithoutAnError) {
    // A set, because scenes repeat across rows: Game Play is listed by seven files but needs
    // building only once per level.
    std::set<std::string> scenesToBuild;
    for (const Reader& r : readers()) scenesToBuild.insert(r.scenes.begin(), r.scenes.end());
    for (const std::string& scene : scenesToBuild) {
        // The gameplay scenes build their level by the stored index: every level once.
        int levels = scene == "Game Play" || scene == "GameEpisode2" ? 10 : 1;
        // Seven distinct scenes give 25 builds: five menus once, and two gameplay scenes at levels
        // 0 to 9.
        for (int level = 0; level < levels; ++level) {
            SCOPED_TRACE(scene + " at level " + std::to_string(level));
            // Drops the lines of the previous build, so an error is reported under the scene and
            // level that caused it.
            trace().clearCaptured();
            build(scene, level);
            ASSERT_EQ(engine->activeScene(), scene);
            for (const std::string& line : errors()) ADD_FAILURE() << line;
        }
    }
}

// A copy of assets/ in a temporary folder with one file broken, which the game reads instead.
class BrokenAssets {
public:
    // The process id keeps test processes running side by side out of each other's copy. Two
    // instances alive in one process would share the folder, so only one may exist at a time.
    BrokenAssets() : root_(std::filesystem::temp_directory_path() / ("fd-assets-" + std::to_string(::getpid()))) {
        // A folder left by an earlier process with the same id would make the copy below throw on
        // the first file that already exists.
        std::filesystem::remove_all(root_);
        std::filesystem::copy(Assets::folder(), root_, std::filesystem::copy_options::recursive);
        Assets::setFolder(root_);
    }
    ~BrokenAssets() {
        // Assets must stop pointing at the copy before the copy is deleted.
        Assets::setFolder({});
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole test run.
        std::filesystem::remove_all(root_, ignored);
    }
    // Sets the value at the JSON pointer `at` of `file`.
    void set(const std::string& file, const std::string& at, const nlohmann::json& value) {
        // Parsing throws on invalid JSON, so this works on a file that is still well formed, not
        // after write() has broken it. The temporary stream is closed before the file is reopened
        // for writing.
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(root_ / file));
        // A missing object key is created rather than refused, so a mistyped pointer adds a stray
        // field and leaves the intended value intact.
        doc[nlohmann::json::json_pointer(at)] = value;
        std::ofstream(root_ / file) << doc.dump(1);
    }
    // Replaces the whole content without parsing it, which allows text that is not JSON at all.
    void write(const std::string& file, const std::string& text) { std::ofstream(root_ / file) << text; }

private:
    std::filesystem::path root_;
};

// One way to damage a file and the error it must cause. The place is given twice, in two
// notations: /levels/2/targets/0/tag for the edit is levels[2].targets[0].tag in the message.
struct Broken {
    const char* name;
    const char* file;
    const char* pointer;  // null: the text below replaces the file
    // With a null pointer this must hold a string, the new text of the file; any other type makes
    // the get in the test throw.
    nlohmann::json value;
    const char* scene;
    const char* path;      // the JSON path the error names
    const char* expected;  // a part of what it says was expected
    friend void PrintTo(const Broken& c, std::ostream* out) { *out << c.name; }
};

class MalformedAsset : public ContentTest, public testing::WithParamInterface<Broken> {};

// The first error line names the file, the path and what was expected; no data error names any
// other file (what the missing piece makes others say is theirs to say), and the scene is there.
TEST_P(MalformedAsset, IsAnErrorNamingTheFileAndThePathAndTheSceneStillLoads) {
    const Broken& c = GetParam();
    BrokenAssets assets;
    if (c.pointer)
        assets.set(c.file, c.pointer, c.value);
    else
        assets.write(c.file, c.value.get<std::string>());
    // Level 0 is stored here, yet some rows damage levels 2 and 3, so their errors must appear
    // even when another level is the current one.
    build(c.scene);
    EXPECT_EQ(engine->activeScene(), c.scene);
    auto lines = errors();
    ASSERT_FALSE(lines.empty());
    std::string first = lines[0];
    // For the first row this looks for "menus/main_menu.json: elements[0].color: expected".
    EXPECT_NE(first.find(std::string(c.file) + ": " + c.path + ": expected"), std::string::npos) << first;
    EXPECT_NE(first.find(c.expected), std::string::npos) << first;
    for (const std::string& line : lines) {
        // Only lines of this form count as data errors; other follow-up errors may name anything.
        if (line.find(": expected ") != std::string::npos) {
            EXPECT_NE(line.find(c.file), std::string::npos) << line;
        }
    }
}

// The rows cover wrong types, wrong lengths (two numbers for a size of three), values out of range
// (0 columns), unknown names and whole files. The first field becomes the test's name, so it must
// be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfLoader, MalformedAsset,
    testing::Values(
        Broken{"ScreenLayout", "menus/main_menu.json", "/elements/0/color", 7, "Main Menu", "elements[0].color",
               "a colour"},
        Broken{"ButtonStyle", "menus/style.json", "/buttons/small/textSize", "big", "Main Menu",
               "buttons.small.textSize", "a number"},
        Broken{"Palette", "menus/style.json", "/colors/ink", "#12", "LevelSelection", "colors.ink", "#RRGGBB"},
        Broken{"ShopStage", "menus/customization.json", "/camera/fieldOfView", "wide", "Customization",
               "camera.fieldOfView", "a number"},
        Broken{"LevelButtons", "menus/level_selection_ep1.json", "/levels/columns", 0, "LevelSelection",
               "levels.columns", "one column"},
        Broken{"Character", "characters/mother.json", "/outfit/Hats/2/Head/0/shape", "cone", "Customization",
               "outfit.Hats[2].Head[0].shape", "box, sphere"},
        Broken{
            "WorldPart", "episode1/world.json", "/blocks/3/size", {1, 2}, "Game Play", "blocks[3].size", "[x, y, z]"},
        Broken{"WorldBehaviour", "episode1/world.json", "/blocks/46/behaviours/0", "Swinger", "Game Play",
               "blocks[46].behaviours[0]", "no 'Swinger'"},
        Broken{"LevelTarget", "episode1/levels.json", "/levels/2/targets/0/tag", 5, "Game Play",
               "levels[2].targets[0].tag", "a string"},
        Broken{"LevelTrail",
               "episode1/levels.json",
               "/levels/3/trail/1/0",
               {1, 2, 3},
               "Game Play",
               "levels[3].trail[1][0]",
               "[x, y]"},
        Broken{"SettingsOpener", "menus/settings.json", "/openers/pausePanel/at", "left", "Game Play",
               "openers.pausePanel.at", "[x, y]"},
        Broken{"SettingsElement", "menus/settings.json", "/elements/0/children/0/size", 3, "Main Menu",
               "elements[0].children[0].size", "[x, y]"},
        Broken{"HeldProp", "episode1/props.json", "/held/Bag/0/color", "plaid", "Game Play", "held.Bag[0].color",
               "a colour"},
        Broken{"HudElement", "episode1/hud.json", "/elements/0/size", "big", "Game Play", "elements[0].size", "[x, y]"},
        Broken{"HudNotJson", "episode1/hud.json", nullptr, "{\"elements\": [", "Game Play", "(root)", "valid JSON"},
        Broken{"StyleNotAnObject", "menus/style.json", nullptr, "[1, 2, 3]", "Main Menu", "(root)",
               "an object of colours"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever file is lost, every scene that reads it still loads and runs: an error line, never a crash.
TEST_F(ContentTest, EveryScenePlaysOnWithAnyOneOfItsFilesUnreadable) {
    for (const Reader& r : readers()) {
        // Lives for one row, so the next row starts from a fresh copy and exactly one file is
        // unreadable at a time.
        BrokenAssets assets;
        assets.write(r.file, "{");
        for (const char* scene : r.scenes) {
            SCOPED_TRACE(std::string(r.file) + " in " + scene);
            trace().clearCaptured();
            build(scene, 4);
            step(120);
            EXPECT_EQ(engine->activeScene(), scene);
            auto lines = errors();
            // Also guards lines[0] below. A failure here leaves the whole test, so later rows are
            // not tried.
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines[0].find(std::string(r.file) + ": (root): expected valid JSON"), std::string::npos)
                << lines[0];
        }
    }
}

TEST_F(ContentTest, ABadLevelIsLeftEmptyTheOthersAreBuiltAndPlayingItStillRuns) {
    BrokenAssets assets;
    assets.set("episode1/levels.json", "/levels/2/targets/1/at", "kitchen");
    // The damaged level is the one stored as current, so the steps below run on the empty level
    // itself.
    build("Game Play", 2);
    step(300);
    ASSERT_NE(GameManager::instance, nullptr);
    eng::Object* levels = GameManager::instance->levels.get();
    // The bad level keeps its place among the ten, so child(2) is still level index 2 and the
    // later levels do not shift.
    ASSERT_EQ(levels->childCount(), 10);
    EXPECT_EQ(levels->child(2)->childCount(), 0);
    EXPECT_GT(levels->child(1)->childCount(), 1);
    EXPECT_GT(levels->child(3)->childCount(), 1);
    EXPECT_NE(errors()[0].find("episode1/levels.json: levels[2].targets[1].at: expected [x, y, z]"), std::string::npos)
        << errors()[0];
}

TEST_F(ContentTest, ALevelsFileThatCannotBeReadLeavesGamePlayEmptyButForItsCamera) {
    BrokenAssets assets;
    // An empty array is valid JSON, so the error is about levels and its count, not about the
    // root.
    assets.set("episode1/levels.json", "/levels", nlohmann::json::array());
    build("Game Play");
    EXPECT_EQ(engine->activeScene(), "Game Play");
    EXPECT_EQ(GameManager::instance, nullptr);
    // Exactly one line: the missing levels must not set off further errors. It also makes the
    // index below valid.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("episode1/levels.json: levels: expected ten levels"), std::string::npos) << errors()[0];
}

}  // namespace
