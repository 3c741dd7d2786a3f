/*
 * Checks the device object: a persistent id, the keep-awake flag, the screen size and network
 * reachability. The id lives in a file in the data folder, so devices on one folder agree and a
 * damaged file is replaced. The other values are driven through setters or the shared settings,
 * and the trace shows which changes were reported.
 */
#include "PlatformTestSupport.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"

#include <regex>

namespace eng::test {
namespace {

class DeviceTest : public PlatformTest {
protected:
    TempFolder temp;
    // Needs temp to be constructed first, so keep the members in this order.
    DataFolder folder{temp.path()};
    Settings settings;
};

TEST_F(DeviceTest, TheIdIsAUuidKeptInTheDataFolder) {
    Device device(folder, settings);
    // This is the form of a random, version 4 UUID: the third group starts with 4, the fourth with
    // 8, 9, a or b, and letters are lower case.
    EXPECT_TRUE(std::regex_match(device.id(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << device.id();
    EXPECT_EQ(readText(folder.file("device_id")), device.id() + "\n");
    EXPECT_TRUE(warningLines().empty());
}

TEST_F(DeviceTest, TheIdIsTheSameForTwoDevicesOnOneFolder) {
    std::string first = Device(folder, settings).id();
    EXPECT_EQ(Device(folder, settings).id(), first);
    TempFolder other;
    EXPECT_NE(Device(DataFolder(other.path()), settings).id(), first);
}

TEST_F(DeviceTest, AnEmptyOrCorruptIdFileIsReplacedWithAWarning) {
    for (const char* text : {"", "not-an-id\n", "\x01\x02\x03"}) {
        // Warnings are counted per round, so those of the round before have to go.
        trace.clearCaptured();
        writeText(folder.file("device_id"), text);
        Device device(folder, settings);
        EXPECT_EQ(device.id().size(), 36u);
        EXPECT_EQ(warningLines().size(), 1u) << text;
        // The second device must read back the replacement id, so the warning count stays at 1.
        EXPECT_EQ(Device(folder, settings).id(), device.id());
        EXPECT_EQ(warningLines().size(), 1u);
    }
}

TEST_F(DeviceTest, KeepAwakeIsTracedAndHookedOnlyWhenItChanges) {
    Device device(folder, settings);
    device.setTrace(&trace);
    std::vector<bool> hooked;
    device.setKeepAwakeHook([&](bool on) { hooked.push_back(on); });
    EXPECT_FALSE(device.keepAwake());
    device.setKeepAwake(true);
    // Setting the value it already has is no change, so three calls give two hook calls and two
    // trace events.
    device.setKeepAwake(true);
    device.setKeepAwake(false);
    EXPECT_FALSE(device.keepAwake());
    EXPECT_EQ(hooked, (std::vector<bool>{true, false}));
    auto events = trace.capturedOfType("keep_awake");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["value"], true);
    EXPECT_EQ(events[1]["value"], false);
}

TEST_F(DeviceTest, ScreenSizeStartsAt1280x720AndTheFrontEndSetsIt) {
    Device device(folder, settings);
    EXPECT_EQ(device.screenSize().width, 1280);
    EXPECT_EQ(device.screenSize().height, 720);
    device.setScreenSize(1080, 1920);
    EXPECT_EQ(device.screenSize().width, 1080);
    EXPECT_EQ(device.screenSize().height, 1920);
}

TEST_F(DeviceTest, NetworkReachabilityComesFromTheSettings) {
    Device device(folder, settings);
    EXPECT_TRUE(device.networkReachable());
    // Loaded after the device was built: the device has to look at the settings when asked, not
    // keep a value from construction.
    settings.loadString(R"({"networkReachable": false})");
    EXPECT_FALSE(device.networkReachable());
}

}  // namespace
}  // namespace eng::test
