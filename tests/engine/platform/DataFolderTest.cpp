/*
 * Checks how the data folder's path is chosen and when it is created on disk. Tests point the
 * environment variables at a temporary folder, so the real home folder is not used, and restore
 * them on leaving the scope. An explicit path beats XDG_DATA_HOME, which beats HOME, and a
 * relative XDG_DATA_HOME counts as unset.
 */
#include "PlatformTestSupport.h"
#include "engine/platform/DataFolder.h"

#include <optional>

namespace eng::test {
namespace {

// Sets an environment variable for the length of a test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, since the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a bare pointer until the destructor runs, so pass a string literal or something that
    // outlives this object.
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public PlatformTest {
protected:
    TempFolder temp;
};

TEST_F(DataFolderTest, UsesXdgDataHome) {
    ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").c_str());
    EXPECT_EQ(DataFolder().path(), temp / "xdg" / "familyday");
}

TEST_F(DataFolderTest, FallsBackToLocalShareInHome) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", temp.path().c_str());
    EXPECT_EQ(DataFolder::defaultPath(), temp / ".local" / "share" / "familyday");
}

TEST_F(DataFolderTest, IgnoresARelativeXdgDataHome) {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
    ScopedEnv home("HOME", temp.path().c_str());
    EXPECT_EQ(DataFolder::defaultPath(), temp / ".local" / "share" / "familyday");
}

TEST_F(DataFolderTest, TheOverrideWinsAndIsCreatedWithItsParentsOnFirstUse) {
    ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").c_str());
    DataFolder folder(temp / "a" / "b" / "data");
    // Constructing the object touches nothing on disk; the call to file() below creates the whole
    // chain.
    EXPECT_FALSE(std::filesystem::exists(temp / "a"));
    EXPECT_EQ(folder.file("prefs.json"), temp / "a" / "b" / "data" / "prefs.json");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "a" / "b" / "data"));
    EXPECT_FALSE(std::filesystem::exists(temp / "xdg"));
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsOneError) {
    writeText(temp / "file", "");
    DataFolder folder(temp / "file" / "data");
    // The parent is a regular file, so creation fails. Both calls need the folder, yet the failure
    // is logged once.
    folder.path();
    folder.file("x");
    EXPECT_EQ(errorLines().size(), 1u);
}

}  // namespace
}  // namespace eng::test
