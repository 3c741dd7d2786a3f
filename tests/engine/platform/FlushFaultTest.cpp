#include "PlatformTestSupport.h"
#include "engine/platform/FilePrefStore.h"
#include "tests/support/FaultyFileWriter.h"

#include <nlohmann/json.hpp>

namespace eng::test {
namespace {
using testsupport::FaultyFileWriter;

class FlushFaultTest : public PlatformTest {
protected:
    std::vector<bool> flushesSaved() const {
        std::vector<bool> out;
        for (const auto& e : trace.capturedOfType("pref_flush")) out.push_back(e["saved"]);
        return out;
    }
    TempFolder folder;
};

// The disk is tried at every flush, but a failure of one kind is one error line until a flush
// succeeds; then an info line says so, and the next failure is said again.
TEST_F(FlushFaultTest, AFailureIsSaidOnceUntilAFlushReachesTheDisk) {
    FaultyFileWriter writer(FaultyFileWriter::Fault::NoSpace);
    FilePrefStore store(folder.path(), writer);
    store.setTrace(&trace);
    for (int points : {400, 600, 800}) {
        store.write("Points", points);
        store.flush();
    }
    EXPECT_EQ(writer.faultsMet(), 3);
    EXPECT_FALSE(store.saving());
    EXPECT_EQ(errorLines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.tmp"));

    writer.healed = true;
    store.flush();  // nothing new was written: the pending values still go out
    EXPECT_TRUE(store.saving());
    EXPECT_EQ(FilePrefStore(folder.path()).read("Points"), 800);
    ASSERT_EQ(logLines("info").size(), 1u);
    EXPECT_NE(logLines("info")[0].find("saved again"), std::string::npos) << logLines("info")[0];

    writer.healed = false;
    store.write("Points", 1000);
    store.flush();
    store.flush();
    EXPECT_EQ(errorLines().size(), 2u);
    EXPECT_EQ(flushesSaved(), (std::vector<bool>{false, false, false, true, false, false}));
}

// A write may take fewer bytes than asked without failing; the file must still land whole.
TEST_F(FlushFaultTest, WritesThatTakeAFewBytesAtATimeLandWhole) {
    FaultyFileWriter writer(FaultyFileWriter::Fault::WritesInDribs);
    FilePrefStore store(folder.path(), writer);
    for (int i = 0; i < 40; ++i) store.write("key" + std::to_string(i), i * 1001);
    store.flush();
    EXPECT_TRUE(store.saving());
    FilePrefStore reopened(folder.path());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(reopened.read("key" + std::to_string(i)), i * 1001);
    EXPECT_TRUE(errorLines().empty());
}

// A file the store could not read stays where it is until a copy of it is kept, however often the
// game flushes meanwhile; then the flush goes ahead.
TEST_F(FlushFaultTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverReplaced) {
    writeText(folder / "prefs.json", "{\"Points\": 40");
    FaultyFileWriter writer(FaultyFileWriter::Fault::AsideFails);
    FilePrefStore store(folder.path(), writer);
    EXPECT_FALSE(store.has("Points"));
    for (int points : {200, 400}) {
        store.write("Points", points);
        store.flush();
    }
    EXPECT_FALSE(store.saving());
    EXPECT_EQ(readText(folder / "prefs.json"), "{\"Points\": 40");
    EXPECT_EQ(errorLines().size(), 2u) << "the unusable file, then one line for the flushes that cannot replace it";

    writer.healed = true;
    store.flush();
    EXPECT_TRUE(store.saving());
    EXPECT_EQ(readText(folder / "prefs.json.bad-1"), "{\"Points\": 40");
    EXPECT_EQ(FilePrefStore(folder.path()).read("Points"), 400);
}

}  // namespace
}  // namespace eng::test
