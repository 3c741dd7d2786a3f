/*
 * Checks a store of integer preferences kept as one JSON file. Writes change memory, flush() puts
 * them on disk, and a second store opened on the same folder shows what really got there. The
 * other half is about damage: unusable files are set aside under numbered names, bad values are
 * dropped one by one, and each problem is logged once. Tests read the captured error lines to
 * check that recovery is neither silent nor repeated.
 */
#include "PlatformTestSupport.h"
#include "engine/platform/FilePrefStore.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace eng::test {
namespace {

class FilePrefStoreTest : public PlatformTest {
protected:
    TempFolder folder;
    std::filesystem::path prefsFile() const { return folder / "prefs.json"; }
};

TEST_F(FilePrefStoreTest, AMissingFileIsAnEmptyStoreWithoutErrors) {
    FilePrefStore store(folder.path());
    EXPECT_FALSE(store.has("Points"));
    EXPECT_TRUE(errorLines().empty());
    // Opening a store must not create the file.
    EXPECT_FALSE(std::filesystem::exists(prefsFile()));
}

TEST_F(FilePrefStoreTest, FlushedValuesReachTheNextStoreOnTheFolder) {
    {
        FilePrefStore store(folder.path());
        store.write("CurentLevel", 4);
        store.write("Points", -7);
        // Zero is a real value here: has() must tell it apart from a key that was never written.
        store.write("HatNo", 0);
        store.flush();
    }
    FilePrefStore reopened(folder.path());
    EXPECT_EQ(reopened.read("CurentLevel"), 4);
    EXPECT_EQ(reopened.read("Points"), -7);
    EXPECT_TRUE(reopened.has("HatNo"));
    EXPECT_FALSE(reopened.has("ShirtNo"));
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(FilePrefStoreTest, WritesWithoutAFlushStayInMemory) {
    {
        FilePrefStore store(folder.path());
        store.write("epv", 1);
    }
    // The first store has been destroyed by now, so this also shows that its destructor does not
    // flush.
    FilePrefStore reopened(folder.path());
    EXPECT_FALSE(reopened.has("epv"));
}

TEST_F(FilePrefStoreTest, TheFileIsAJsonObjectOfKeyToInteger) {
    FilePrefStore store(folder.path());
    store.write("ShirtOwn0", 1);
    store.write("banner", 2);
    store.flush();
    nlohmann::json document = nlohmann::json::parse(readText(prefsFile()));
    EXPECT_EQ(document, (nlohmann::json{{"ShirtOwn0", 1}, {"banner", 2}}));
    // The temporary file used during a flush must be gone once the flush is done.
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.tmp"));
}

TEST_F(FilePrefStoreTest, KeysWithQuotesAndNonAsciiLettersRoundTrip) {
    // Covers characters that JSON must escape, letters outside ASCII, and the empty key. Each key
    // gets its own number, so two keys that ended up as one would show.
    const std::vector<std::string> keys = {"with \"quotes\"", "back\\slash", "tab\there", "Ünïcødé", "", "new\nline"};
    {
        FilePrefStore store(folder.path());
        for (size_t i = 0; i < keys.size(); ++i) store.write(keys[i], int32_t(i) + 1);
        store.flush();
    }
    FilePrefStore reopened(folder.path());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(reopened.read(keys[i]), int32_t(i) + 1) << keys[i];
}

TEST_F(FilePrefStoreTest, FlushedValuesSurviveAKillRightAfterTheFlush) {
    // A real process is needed, because SIGKILL can't be caught and skips destructors and exit
    // handlers. The child therefore neither saves anything more nor removes the temporary folder
    // it shares with the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FilePrefStore store(folder.path());
        for (int i = 0; i < 200; ++i) store.write("key" + std::to_string(i), i * 1000);
        store.flush();
        store.write("key0", -1);  // not flushed: must not reach the disk, torn or whole
        raise(SIGKILL);
        // Reached if raise() fails; it keeps the child from running on through the rest of the
        // tests. The parent then fails its check that a signal ended the child.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    FilePrefStore reopened(folder.path());
    // For key0 this expects 0, the flushed value, and not the later -1.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(reopened.read("key" + std::to_string(i)), i * 1000);
    EXPECT_TRUE(errorLines().empty());
}

struct CorruptCase {
    const char* name;
    const char* text;
    const char* reason;                             // a part of the error line that says what is wrong
    std::vector<std::pair<std::string, int>> kept;  // empty: the whole file is unusable
    // GoogleTest finds this function by argument lookup and prints the case's name in place of the
    // struct's raw bytes.
    friend void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }
};

class FilePrefStoreCorrupt : public FilePrefStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

// A file that is not an object of integers is never lost: a whole bad file is moved aside, a bad
// value drops only its key after the file is copied aside; one error line says which and where.
TEST_P(FilePrefStoreCorrupt, IsSetAsideLoggedAndOnlyWhatIsBadIsDropped) {
    const CorruptCase& c = GetParam();
    writeText(prefsFile(), c.text);

    FilePrefStore store(folder.path());

    // The key "a" is either missing from the case or holds its bad value, so it must be absent in
    // all of them.
    EXPECT_FALSE(store.has("a"));
    for (const auto& [key, value] : c.kept) EXPECT_EQ(store.read(key), value) << key;
    if (c.kept.empty()) {
        EXPECT_FALSE(store.has("Points"));
    }
    EXPECT_EQ(std::filesystem::exists(prefsFile()), !c.kept.empty()) << "a bad value leaves the file in place";
    // The copy must match the original byte for byte. Its number is 1 because the folder starts
    // out empty.
    EXPECT_EQ(readText(folder / "prefs.json.bad-1"), c.text);
    auto errors = errorLines();
    // One line has to name the file, the reason and the place of the copy, so that the user's data
    // can be found again.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(prefsFile().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find((folder / "prefs.json.bad-1").string()), std::string::npos) << errors[0];

    // The store must stay usable after the damage. Reopening adds no error, so the count remains
    // at the 1 from the first load.
    store.write("Points", 200);
    store.flush();
    FilePrefStore reopened(folder.path());
    EXPECT_EQ(reopened.read("Points"), 200);
    EXPECT_EQ(errorLines().size(), 1u) << "the flushed file is clean";
}

// Cases with an empty kept list expect the file to be moved away; the others expect it to stay.
// The integer cases sit right at the 32-bit limits: 2147483647 and -2147483648 are kept, and one
// step beyond either is dropped. Case names become test names, so use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePrefStoreCorrupt,
    ::testing::Values(
        CorruptCase{"NotJson", "{\"Points\": 4", "parse error", {}}, CorruptCase{"Empty", "", "parse error", {}},
        CorruptCase{"AnArray", "[1, 2, 3]", "expected an object of key to integer, not a JSON array", {}},
        CorruptCase{"AStringValue",
                    "{\"Points\": 400, \"a\": \"7\"}",
                    "a: expected an integer, found a string",
                    {{"Points", 400}}},
        CorruptCase{"AFloatValue",
                    "{\"a\": 1.5, \"UnlockedLevel\": 3}",
                    "a: expected an integer, found a number",
                    {{"UnlockedLevel", 3}}},
        CorruptCase{"AnIntegerAboveInt32",
                    "{\"a\": 2147483648, \"Points\": 2147483647}",
                    "a: expected a 32-bit integer",
                    {{"Points", 2147483647}}},
        CorruptCase{"AnIntegerBelowInt32",
                    "{\"a\": -2147483649, \"b\": -2147483648}",
                    "a: expected a 32-bit integer",
                    {{"b", -2147483648}}},
        CorruptCase{"ANullValue", "{\"a\": null, \"b\": 0}", "a: expected an integer, found nothing", {{"b", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Found by fuzzing: a flush with nothing written left the dropped value on disk, so each start
// logged it again and kept one more copy aside.
TEST_F(FilePrefStoreTest, AFileWithADroppedValueIsWrittenCleanByTheNextFlushAndKeptAsideOnce) {
    writeText(prefsFile(), "{\"Points\": 400, \"a\": \"7\"}");
    // Nothing is written before this flush, so dropping a value on load must itself count as a
    // change to be saved.
    FilePrefStore(folder.path()).flush();
    ASSERT_EQ(errorLines().size(), 1u);
    FilePrefStore reopened(folder.path());
    EXPECT_EQ(reopened.read("Points"), 400);
    EXPECT_FALSE(reopened.has("a"));
    EXPECT_EQ(errorLines().size(), 1u) << "the flushed file is clean";
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json.bad-1"));
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.bad-2"));
}

TEST_F(FilePrefStoreTest, ABadFileNeverReplacesAnEarlierOneAndTheNewestFiveAreKept) {
    // This name has no number, so it stands outside the numbered series and must be neither
    // overwritten nor removed.
    writeText(folder / "prefs.json.bad", "from an older build");
    // Each store that opens moves one bad file aside, numbered 1 to 7. Number 6 pushes out 1 and
    // number 7 pushes out 2, leaving 3 to 7. Numbers go on rising and are not reused.
    for (int i = 1; i <= 7; ++i) {
        writeText(prefsFile(), "garbage " + std::to_string(i));
        FilePrefStore store(folder.path());
    }
    for (int i = 1; i <= 7; ++i) {
        std::filesystem::path aside = folder / ("prefs.json.bad-" + std::to_string(i));
        if (i <= 2) {
            EXPECT_FALSE(std::filesystem::exists(aside)) << aside;
        } else {
            EXPECT_EQ(readText(aside), "garbage " + std::to_string(i)) << aside;
        }
    }
    EXPECT_EQ(readText(folder / "prefs.json.bad"), "from an older build");
}

TEST_F(FilePrefStoreTest, ALeftoverTemporaryFileIsIgnoredAndReplaced) {
    writeText(prefsFile(), "{\"Points\": 400}");
    writeText(folder / "prefs.json.tmp", "{\"Points\": 4");  // a flush that died half-way
    FilePrefStore store(folder.path());
    // Values come from prefs.json alone; the unfinished temporary file must not be loaded or
    // reported.
    EXPECT_EQ(store.read("Points"), 400);
    store.write("Points", 600);
    store.flush();
    EXPECT_EQ(FilePrefStore(folder.path()).read("Points"), 600);
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.tmp"));
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(FilePrefStoreTest, AFlushWithNothingChangedLeavesTheDiskAlone) {
    FilePrefStore store(folder.path());
    store.write("Points", 400);
    store.flush();
    // With the file deleted behind the store's back, any flush that really writes gives itself
    // away by bringing it back.
    std::filesystem::remove(prefsFile());
    store.flush();
    store.write("Points", 400);  // the same value again is no change
    store.flush();
    EXPECT_FALSE(std::filesystem::exists(prefsFile()));
    // A changed value must make the flush write again, even though the file has vanished
    // meanwhile.
    store.write("Points", 600);
    store.flush();
    EXPECT_EQ(FilePrefStore(folder.path()).read("Points"), 600);
}

TEST_F(FilePrefStoreTest, AFailedFlushIsLoggedAndTheNextFlushWritesTheValues) {
    std::filesystem::path gone = folder / "gone";
    std::filesystem::create_directory(gone);
    FilePrefStore store(gone);
    store.write("Points", 400);
    // Without its folder the temporary file can't be created, which makes the flush fail at its
    // first step on disk.
    std::filesystem::remove(gone);

    store.flush();
    auto errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((gone / "prefs.json.tmp").string()), std::string::npos) << errors[0];

    std::filesystem::create_directory(gone);
    // No value was written since the failure, so the store must have kept the earlier one as
    // pending.
    store.flush();
    EXPECT_EQ(FilePrefStore(gone).read("Points"), 400);
}

TEST_F(FilePrefStoreTest, AnUnreadableFileIsMovedAsideSoTheFirstFlushCannotReplaceIt) {
    // A folder in place of the file fails to read for any user, whereas removed permissions would
    // not stop root.
    std::filesystem::create_directory(prefsFile());  // reading a folder fails
    writeText(prefsFile() / "inside", "kept");
    FilePrefStore store(folder.path());
    EXPECT_FALSE(store.has("Points"));
    EXPECT_EQ(errorLines().size(), 1u);
    // The folder is moved as a whole, so the file inside it comes along unchanged.
    EXPECT_EQ(readText(folder / "prefs.json.bad-1" / "inside"), "kept");
    store.write("Points", 400);
    store.flush();
    EXPECT_EQ(FilePrefStore(folder.path()).read("Points"), 400);
}

}  // namespace
}  // namespace eng::test
