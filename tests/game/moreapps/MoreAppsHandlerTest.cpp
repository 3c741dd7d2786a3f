/*
 * Runs the more-apps page against a loopback HTTP server and checks what a download leaves behind:
 * the cached descriptor, the icon files, the rows on screen and the log. A case first sets up
 * files, settings and server answers, then calls start(), which runs the page, and then reads the
 * results; anything arranged after start() would come too late for the download. The parameterised
 * suites vary one input at a time: the descriptor's version, a failing descriptor, a bad icon, a
 * title. Two tests near the end call the handler's static parser and id check directly, with no
 * server involved.
 */
#include "MoreAppsFixture.h"

namespace moreapps_test {
namespace {

TEST_F(MoreAppsTest, FirstLoadCachesTheDescriptorAndShowsTheApp) {
    server.answer("/icon0.png", {200, pngBytes(64, 64)});
    const std::string body = list({app("Baby Care", server.url("/icon0.png"), "com.quorvel.babycare")});
    descriptor(body);
    start();
    EXPECT_TRUE(logged("info", "MoreAppsPage: Descriptor downloaded"));
    EXPECT_TRUE(logged("info", "MoreAppsPage: First time file load"));
    // The cache must match the served text byte for byte, which is why the body is kept in a
    // variable and not rebuilt here.
    EXPECT_EQ(contents(cacheFile()), body);
    EXPECT_EQ(contents(iconFile(0)), pngBytes(64, 64));
    EXPECT_EQ(rowTitles(), std::vector<std::string>{"Baby Care"});
    // The title arrives here with its space written as a plus sign, while the row shows it as it
    // was in the descriptor.
    EXPECT_EQ(screens(), std::vector<std::string>{"Baby+Care"});
    EXPECT_EQ(page()->_currentDesc->Items[0].Id, "com.quorvel.babycare");
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(logLines("error").empty()) << logLines("error").front();
}

TEST_F(MoreAppsTest, AnUpdateReplacesStaleIconsAndTheCache) {
    // An existing cache file is what makes this run an update and not a first load. Each temporary
    // stream closes at the end of its statement, so the text is on disk before start().
    std::ofstream(cacheFile()) << "old";
    std::ofstream(iconFile(0)) << "stale";
    std::ofstream(iconFile(1)) << "stale";
    // The two icons differ in size so that the bytes on disk tell which app they belong to: 8 x 8
    // for A, 16 x 16 for B.
    server.answer("/a.png", {200, pngBytes(8, 8)});
    server.answer("/b.png", {200, pngBytes(16, 16)});
    const std::string body =
        list({app("A", server.url("/a.png"), "com.a"), app("B", server.url("/b.png"), "com.b")}, 3);
    descriptor(body);
    start();
    EXPECT_FALSE(logged("info", "MoreAppsPage: First time file load"));
    EXPECT_EQ(contents(cacheFile()), body);
    // The placed app's icon is downloaded again; the other one's stale file is gone.
    int placed = page()->_currentDesc->Items[0].Id == BundleIdList::instance->urls.at(0) ? 0 : 1;
    // The test does not assume which of the two apps is placed. If com.b was, placed is 1: icon
    // file 1 must hold the 16 x 16 picture and icon file 0, stale since before the run, must no
    // longer exist.
    EXPECT_EQ(contents(iconFile(placed)), pngBytes(placed == 0 ? 8 : 16, placed == 0 ? 8 : 16));
    EXPECT_FALSE(fs::exists(iconFile(1 - placed)));
}

// One combination of cache and version: whether a cache file exists before the start, the version
// the server sends, and whether the page takes the download.
struct VersionCase {
    const char* name;
    bool cached;
    int version;
    bool applied;
};
class DescriptorVersion : public MoreAppsTest, public testing::WithParamInterface<VersionCase> {};

TEST_P(DescriptorVersion, DecidesWhetherTheDownloadIsApplied) {
    const VersionCase& c = GetParam();
    if (c.cached) std::ofstream(cacheFile()) << "cached";
    server.answer("/i.png", {200, pngBytes(4, 4)});
    const std::string body = list({app("Zoo", server.url("/i.png"), "com.zoo")}, c.version);
    descriptor(body);
    start();
    EXPECT_EQ(page()->_currentDesc.has_value(), c.applied);
    // A refused download must leave the old text in place. "cached" is a valid expectation for the
    // refused case because that case wrote the file beforehand.
    EXPECT_EQ(contents(cacheFile()), c.applied ? body : "cached");
    EXPECT_EQ(rowTitles().size(), c.applied ? 1u : 0u);
    // The "not new" line belongs to a refusal over an existing cache. Version 0 without a cache is
    // applied, so the line must be absent there.
    EXPECT_EQ(logged("info", "MoreAppsPage: Downloaded version is not new."), c.cached && !c.applied);
}

// Version 0 loses to an existing cache but is accepted when there is none. Version 1 is applied
// over a cache whose content is the bare word "cached", so the outcome does not depend on reading
// a version out of that file.
INSTANTIATE_TEST_SUITE_P(MoreApps, DescriptorVersion,
                         testing::Values(VersionCase{"ZeroOverACache", true, 0, false},
                                         VersionCase{"ZeroWithoutACache", false, 0, true},
                                         VersionCase{"OneOverACacheAgain", true, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A way for the descriptor download to go wrong. arrange runs after the cache is written and
// before start(), and gets both the fixture and the server so that it can change the settings as
// well as the answers.
struct FailureCase {
    const char* name;
    std::function<void(MoreAppsTest&, LoopbackServer&)> arrange;
    std::vector<std::string> errors;  // the page's error lines, in order
};
class DescriptorFailure : public MoreAppsTest, public testing::WithParamInterface<FailureCase> {
protected:
    void descriptorText(const std::string& body) { descriptor(body); }
};

// Whatever the download brings, the cache and the page stay as they were.
TEST_P(DescriptorFailure, LeavesTheCacheAndThePageAlone) {
    const FailureCase& c = GetParam();
    std::ofstream(cacheFile()) << "cached";
    c.arrange(*this, server);
    start();
    std::vector<std::string> pageErrors;
    // Only lines with the page's own prefix are collected, so an error logged by another component
    // cannot shift the indexes compared below.
    for (const auto& line : logLines("error"))
        if (line.starts_with("MoreAppsPage: ")) pageErrors.push_back(line);
    // The sizes must match before the loop, which uses one index for both lists. The entries are
    // compared as prefixes, so a case may leave out the variable end of a message.
    ASSERT_EQ(pageErrors.size(), c.errors.size()) << (pageErrors.empty() ? "" : pageErrors[0]);
    for (size_t i = 0; i < c.errors.size(); ++i) EXPECT_TRUE(pageErrors[i].starts_with(c.errors[i])) << pageErrors[i];
    EXPECT_EQ(contents(cacheFile()), "cached");
    EXPECT_FALSE(page()->_currentDesc);
    EXPECT_TRUE(rowTitles().empty());
}

// A descriptor that cannot be parsed gives two lines in this order: the parse error itself, then
// the page's report that the downloaded file was unusable.
const std::vector<std::string> parseErrors = {"MoreAppsPage: Json parse error",
                                              "MoreAppsPage: Error parsing downloaded descriptor file"};
INSTANTIATE_TEST_SUITE_P(
    MoreApps, DescriptorFailure,
    testing::Values(
        FailureCase{"MalformedJson",
                    [](MoreAppsTest&, LoopbackServer& s) {
                        s.answer("/apps.json", {200, "{\"Version\": 1, "});
                    },
                    parseErrors},
        FailureCase{"OnlyTheOtherPlatformsList",
                    [](MoreAppsTest&, LoopbackServer& s) {
                        // This is well-formed JSON with a version, but the Android list is absent.
                        // A missing list is a parse failure, unlike an empty one, which
                        // AnEmptyListClearsThePage accepts.
                        s.answer("/apps.json", {200, R"({"Version": 1, "AppsList-iOS": []})"});
                    },
                    parseErrors},
        FailureCase{
            "AWrongTypedField",
            [](MoreAppsTest&, LoopbackServer& s) {
                s.answer("/apps.json",
                         {200, R"({"Version": 1, "AppsList-Android": [{"AppTitle": 5, "IconUrl": "", "Id": "a"}]})"});
            },
            parseErrors},
        FailureCase{"NotFound", [](MoreAppsTest&, LoopbackServer&) {}, {"MoreAppsPage: WWW error: HTTP 404"}},
        FailureCase{"ClosedPort",
                    [](MoreAppsTest& t, LoopbackServer&) {
                        // The connection itself is meant to fail here, so there is no HTTP status
                        // to report, and the expected text stops after the common prefix.
                        t.useSettings(R"({"moreAppsConfigUrl": "http://127.0.0.1:9/apps.json"})");
                    },
                    {"MoreAppsPage: WWW error: "}},
        FailureCase{"FiftyMegabytes",
                    [](MoreAppsTest&, LoopbackServer& s) {
                        // 50u << 20 is 52,428,800 bytes, far over the limit of 1,048,576 named in
                        // the error. The status is 200, so the size alone causes the refusal.
                        s.answer("/apps.json", {200, std::string(50u << 20, ' ')});
                    },
                    {"MoreAppsPage: WWW error: the response body is larger than 1048576 bytes"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoreAppsTest, AnEmptyListClearsThePage) {
    descriptor(list({}));
    start();
    // An empty list is a valid descriptor: it is stored with a count of 0 and no error, so "no
    // apps" stays distinct from "no descriptor".
    ASSERT_TRUE(page()->_currentDesc);
    EXPECT_EQ(page()->_currentDesc->AppsCount, 0);
    EXPECT_TRUE(rowTitles().empty());
    EXPECT_TRUE(logLines("error").empty());
}

// The icon is untrusted too: anything that is not a decodable PNG of a sane size over http(s)
// leaves the row without an icon and the cached file as it was.
struct IconCase {
    const char* name;
    std::string url;  // path on the server, or a full URL
    LoopbackServer::Answer answer;
};
class BadIcon : public MoreAppsTest, public testing::WithParamInterface<IconCase> {};

TEST_P(BadIcon, IsNotWrittenAndTheRowShowsNoIcon) {
    const IconCase& c = GetParam();
    std::ofstream(iconFile(0)) << "good";  // from an earlier run
    // A leading slash marks a path that the server has to answer; any other value is put into the
    // descriptor unchanged, and its answer field is not used.
    std::string url = c.url.starts_with("/") ? server.url(c.url) : c.url;
    if (c.url.starts_with("/")) server.answer(c.url, c.answer);
    descriptor(list({app("Farm", url, "com.farm")}));
    start();
    // The spelling of the logged word is part of the match, so a change to the message in the page
    // has to be made here too.
    EXPECT_TRUE(logged("error", "MoreAppsPage: Failded to load image"));
    EXPECT_EQ(rowTitles(), std::vector<std::string>{"Farm"});
    EXPECT_EQ(contents(iconFile(0)), "good");
    // The older file survives on disk, yet the row does not fall back to it: the sprite stays
    // empty.
    EXPECT_TRUE(page()->iconSprite(0).isNone());
}

// A row whose icon cannot be had still reads as an app: a drawn tile with the name's first letter;
// a row with its icon shows the icon alone.
struct InitialCase {
    const char* name;
    std::string title, initial;  // initial empty: the icon loads and no letter is drawn
};
class RowIcon : public MoreAppsTest, public testing::WithParamInterface<InitialCase> {};

TEST_P(RowIcon, WithoutItsPictureShowsTheNamesFirstLetter) {
    const InitialCase& c = GetParam();
    // An empty initial means the icon must load, so a real PNG is served; otherwise a 404 forces
    // the row to draw its letter.
    server.answer("/icon0.png",
                  c.initial.empty() ? LoopbackServer::Answer{200, pngBytes(64, 64)} : LoopbackServer::Answer{404, ""});
    descriptor(list({app(c.title, server.url("/icon0.png"), "com.farm")}));
    start();
    eng::ListView* view = page()->list.get();
    ASSERT_TRUE(view && view->rowCount() == 1 && view->row(0));
    eng::Object* icon = view->row(0)->findChild("Icon");
    ASSERT_NE(icon, nullptr);
    eng::Object* letter = icon->findChild("Initial");
    if (c.initial.empty()) {
        EXPECT_EQ(letter, nullptr);
        return;
    }
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getComponent<eng::Text>()->text(), c.initial);
}

// The letter is the first one that is not a space, in upper case for "farm days", and "?" when the
// title has none. The accented case needs a whole character, since its letter takes two bytes in
// UTF-8 and cutting after one byte would break it.
INSTANTIATE_TEST_SUITE_P(Names, RowIcon,
                         testing::Values(InitialCase{"Lowercase", "farm days", "F"},
                                         InitialCase{"LeadingSpaces", "  baby care", "B"},
                                         InitialCase{"NotAscii", "\u00e9clair bakery", "\u00e9"},
                                         InitialCase{"OnlySpaces", "   ", "?"}, InitialCase{"WithItsIcon", "Farm", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A PNG header that claims 30000 x 30000 pixels and nothing behind it.
std::string hugePngHeader() {
    std::string png = pngBytes(1, 1);
    // Writes a 32-bit number with the high byte first, as PNG stores them: 30000 is 0x7530 and
    // becomes the bytes 00 00 75 30.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
    };
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, which puts the width at offset 16 and the height at 20.
    put(16, 30000);
    put(20, 30000);
    return png;
}

INSTANTIATE_TEST_SUITE_P(MoreApps, BadIcon,
                         testing::Values(IconCase{"Missing", "/none.png", {404, ""}},
                                         IconCase{"NotAPng", "/junk.png", {200, "<html>hello</html>"}},
                                         IconCase{"ClaimsThirtyThousandPixels", "/huge.png", {200, hugePngHeader()}},
                                         IconCase{"OverTwoMegabytes", "/big.png", {200, std::string(3u << 20, 'x')}},
                                         IconCase{"AFileUrl", "file:///etc/passwd", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoreAppsTest, ParsesStrictlyAndIgnoresOtherKeys) {
    auto d = MoreAppsHandler::parseResponse(
        R"({"Version": 2, "Extra": true, "AppsList-Android": [{"AppTitle": "T", "IconUrl": "http://x/i.png", "Id": "a.b", "Rating": 5}]})");
    ASSERT_TRUE(d);
    // The second field, 1, is the number of apps. No such key is in the text, so the parser has to
    // derive it from the list.
    EXPECT_EQ(*d, (MoreAppsDescriptor{2, 1, {{"T", "http://x/i.png", "a.b"}}}));
    // Each text breaks one requirement: no version, a version given as a string, an app without
    // its IconUrl, an array at the top level, and no text at all.
    for (const char* bad : {R"({"AppsList-Android": []})", R"({"Version": "1", "AppsList-Android": []})",
                            R"({"Version": 1, "AppsList-Android": [{"AppTitle": "T", "Id": "a"}]})", "[]", ""})
        EXPECT_FALSE(MoreAppsHandler::parseResponse(bad)) << bad;
}

TEST(MoreAppsIds, OnlyPlainPackageNamesGoIntoAStoreLink) {
    for (const char* ok : {"com.quorvel.babycare", "a_b.C9"})
        EXPECT_TRUE(MoreAppsHandler::isPlainPackageName(ok)) << ok;
    // The id ends up inside a link's query, where characters such as & or ? would change the
    // link's meaning. Letters outside ASCII are refused as well, and so is the empty id.
    for (const char* bad : {"", "com.a&x=1", "com.a/../b", "com a", "com.a?id=b", "com.\xc3\xa9"})
        EXPECT_FALSE(MoreAppsHandler::isPlainPackageName(bad)) << bad;
}

}  // namespace
}  // namespace moreapps_test
