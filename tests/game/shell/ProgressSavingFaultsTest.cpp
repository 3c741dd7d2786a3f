#include "content/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/net/FakeHttpService.h"
#include "engine/net/FakeUrlOpener.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/FilePrefStore.h"
#include "engine/platform/Settings.h"
#include "game/shell/ProgressSaveNotice.h"
#include "game/shell/ScreenNotice.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/FaultyFileWriter.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using Fault = testsupport::FaultyFileWriter::Fault;

// What the data folder is when the game starts.
enum class Folder {
    WithGoodProgress,  // a folder holding the last good prefs.json
    ReadOnly,          // the same, mode 0555
    Missing,           // absent, and its parent is a file, so it cannot be made
    AFile,             // a plain file where the folder should be
};

struct DiskFault {
    const char* name;
    Folder folder;
    Fault fault;
    const char* said;   // a part of the one error line of the failing flushes
    bool newFileWhole;  // the rename happened: prefs.json holds the new values, whole
    friend void PrintTo(const DiskFault& c, std::ostream* out) { *out << c.name; }
};

const char* const lastGoodProgress = "{\n  \"Points\": 400,\n  \"UnlockedLevel\": 2\n}\n";
const char* const notAFolder = "not a folder";

// The game on a real FilePrefStore over a data folder as the front end makes it, its writes going
// through a writer with the case's fault; the rest of the services are the test doubles.
class ProgressSavingGame : public eng::test::PlatformTest {
protected:
    void start(Folder kind, Fault fault) {
        folderKind = kind;
        switch (kind) {
            case Folder::WithGoodProgress:
            case Folder::ReadOnly:
                fs::create_directory(root / "data");
                eng::test::writeText(root / "data" / "prefs.json", lastGoodProgress);
                dataPath = root / "data";
                break;
            case Folder::Missing:
                eng::test::writeText(root / "blocker", notAFolder);
                dataPath = root / "blocker" / "data";
                break;
            case Folder::AFile:
                eng::test::writeText(root / "data", notAFolder);
                dataPath = root / "data";
                break;
        }
        if (kind == Folder::ReadOnly) fs::permissions(dataPath, fs::perms(0555));
        // Root writes into a 0555 folder all the same; the writer then refuses as a read-only mount would.
        writer.emplace(kind == Folder::ReadOnly && geteuid() == 0 ? Fault::ReadOnly : fault);
        folder.emplace(dataPath);
        store.emplace(folder->path(), *writer);
        services.emplace(eng::Services::Parts{trace, settings, *store, device, http, urls});
        engine.emplace(*services);
        registerGameScenes(*engine);
        // As the front end does: every scene change flushes.
        engine->onSceneChanged([this](const std::string&) { store->flush(); });
    }
    void TearDown() override {
        engine.reset();
        if (folderKind == Folder::ReadOnly) fs::permissions(dataPath, fs::perms(0755));
        PlatformTest::TearDown();
    }

    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) engine->step(1.0 / 60);
    }
    std::vector<std::string> saveErrors() const {
        std::vector<std::string> out;
        for (const std::string& line : errorLines())
            if (line.starts_with("Prefs: progress cannot be saved")) out.push_back(line);
        return out;
    }
    std::vector<ScreenNotice*> notices() const { return engine->findObjectsOfType<ScreenNotice>(); }
    std::vector<fs::path> leftovers() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::recursive_directory_iterator(root.path()))
            if (entry.path().extension() == ".tmp" ||
                entry.path().filename().string().find(".bad-") != std::string::npos)
                out.push_back(entry.path());
        return out;
    }

    eng::test::TempFolder root;
    Folder folderKind = Folder::WithGoodProgress;
    fs::path dataPath;
    eng::Settings settings;
    eng::Device device{std::string(testsupport::testDeviceId), settings};
    eng::FakeHttpService http;
    eng::FakeUrlOpener urls;
    std::optional<testsupport::FaultyFileWriter> writer;
    std::optional<eng::DataFolder> folder;
    std::optional<eng::FilePrefStore> store;
    std::optional<eng::Services> services;
    std::optional<eng::Engine> engine;
};

class ProgressSavingFaults : public ProgressSavingGame, public ::testing::WithParamInterface<DiskFault> {
protected:
    void SetUp() override {
        ProgressSavingGame::SetUp();
        start(GetParam().folder, GetParam().fault);
    }
};

// Whatever the disk does, the game goes on from the splash to the main menu on the values in
// memory, the log says so once and the player sees one notice, and the last good file is never
// replaced by a torn or empty one, with nothing left beside it.
TEST_P(ProgressSavingFaults, TheGamePlaysOnSaysSoOnceAndKeepsTheLastGoodFile) {
    const DiskFault& c = GetParam();
    engine->loadFirstScene();
    run(1);
    store->write("Points", 600);  // a level's reward, flushed at once
    store->flush();
    run(1);
    EXPECT_FALSE(store->saving());
    ASSERT_EQ(notices().size(), 1u) << "the player is told";
    EXPECT_EQ(notices()[0]->text(), ProgressSaveNotice::text);

    run(8);  // the splash goes on to the main menu: one more flush, failing the same way
    store->write("UnlockedLevel", 3);
    store->flush();
    run(1);

    EXPECT_EQ(engine->activeScene(), "Main Menu");
    EXPECT_EQ(store->read("Points"), 600);
    EXPECT_EQ(store->read("UnlockedLevel"), 3);
    int failedFlushes = 0;
    for (const auto& e : trace.capturedOfType("pref_flush")) failedFlushes += e["saved"] == false;
    EXPECT_GE(failedFlushes, 3) << "every flush tries the disk again";
    auto said = saveErrors();
    ASSERT_EQ(said.size(), 1u) << "one line for one kind of failure, not one per flush";
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    run(ProgressSaveNotice::seconds);
    EXPECT_TRUE(notices().empty()) << "a short notice, shown once: later failures of the same run add none";

    if (c.folder == Folder::Missing || c.folder == Folder::AFile) {
        EXPECT_EQ(eng::test::readText(c.folder == Folder::Missing ? root / "blocker" : root / "data"), notAFolder);
    } else if (c.newFileWhole) {
        auto onDisk = nlohmann::json::parse(eng::test::readText(dataPath / "prefs.json"));
        EXPECT_EQ(onDisk["Points"], 600);
        EXPECT_EQ(onDisk["UnlockedLevel"], 3);
    } else {
        EXPECT_EQ(eng::test::readText(dataPath / "prefs.json"), lastGoodProgress);
    }
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressSavingFaults,
    ::testing::Values(
        DiskFault{"ReadOnlyFolder", Folder::ReadOnly, Fault::None, "cannot create", false},
        DiskFault{"MissingFolderThatCannotBeMade", Folder::Missing, Fault::None, "Not a directory", false},
        DiskFault{"AFileWhereTheFolderShouldBe", Folder::AFile, Fault::None, "Not a directory", false},
        DiskFault{"ShortWrite", Folder::WithGoodProgress, Fault::ShortWrite, "cannot write", false},
        DiskFault{"DiskFull", Folder::WithGoodProgress, Fault::NoSpace, "No space left on device", false},
        DiskFault{"FailedFileSync", Folder::WithGoodProgress, Fault::SyncFails, "cannot sync", false},
        DiskFault{"FailedRename", Folder::WithGoodProgress, Fault::RenameFails, "cannot rename", false},
        DiskFault{"FailedFolderSync", Folder::WithGoodProgress, Fault::FolderSyncFails, "cannot sync folder", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each time saving starts to fail the player is told again, but only after a flush reached the disk
// in between; the log says when saving works again.
TEST_F(ProgressSavingGame, TheNoticeComesBackOnlyAfterSavingWorkedInBetween) {
    start(Folder::WithGoodProgress, Fault::NoSpace);
    engine->loadFirstScene();
    run(1);
    EXPECT_EQ(notices().size(), 1u) << "the start-up's own writes could not be saved";
    run(ProgressSaveNotice::seconds);
    int shown = 0;
    auto flushAndCount = [&](int points) {
        store->write("Points", points);
        store->flush();
        run(0.5);
        shown += int(!notices().empty());
        run(ProgressSaveNotice::seconds);
    };
    flushAndCount(600);
    flushAndCount(800);
    EXPECT_EQ(shown, 0);

    writer->healed = true;
    flushAndCount(1000);
    EXPECT_TRUE(store->saving());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(nlohmann::json::parse(eng::test::readText(dataPath / "prefs.json"))["Points"], 1000);
    auto info = logLines("info");
    EXPECT_NE(std::find_if(info.begin(), info.end(),
                           [](const std::string& l) { return l.starts_with("Prefs: progress is saved again"); }),
              info.end());

    writer->healed = false;
    flushAndCount(1200);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(saveErrors().size(), 2u) << "the same kind is said again once it had stopped";
    EXPECT_EQ(store->read("Points"), 1200);
}

}  // namespace
