/*
 * Checks which URLs an opener accepts and how the desktop opener runs an external program for
 * them. The fake opener covers the scheme rules, an injected launcher shows the argument list, and
 * small shell scripts in temporary directories take the real fork and exec path. Log lines and
 * open_url events both land in the fixture's in-memory trace, which is where the tests count
 * errors and read back URLs. Opening only starts the child process; later poll() calls reap it and
 * report its failure.
 */
#include "engine/net/DesktopUrlOpener.h"
#include "engine/net/FakeUrlOpener.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

using namespace eng;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> kGoodUrls = {
    "http://example.com/",
    "https://play.google.com/store/apps/details?id=com.example.familyday",
    "market://details?id=com.example.familyday",
    "amzn://apps/android?p=com.example.familyday",
};

const std::vector<std::string> kBadUrls = {
    "file:///etc/passwd",
    "javascript:alert(1)",
    "",
    "; rm -rf ~",
    "ftp://example.com/file",
    "https://",
    "http:/example.com",
    "httpx://example.com",
    "intent://details#Intent;end",
    " https://example.com",
    "https://example.com/a b",
    "https://example.com/\n--help",
    "mailto:someone@example.com",
};

class UrlOpenerTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the trace already exists here.
    UrlOpenerTest() { trace.captureInMemory(true); }
    void SetUp() override { Log::setQuiet(true); }

    std::vector<std::string> tracedUrls() const {
        std::vector<std::string> urls;
        for (const auto& event : trace.capturedOfType("open_url")) urls.push_back(event["url"]);
        return urls;
    }
    int logLines(const std::string& level) const {
        int count = 0;
        // The comparison yields 0 or 1, so the sum is the number of log events at that level.
        for (const auto& event : trace.capturedOfType("log")) count += event["level"] == level;
        return count;
    }

    Trace trace;
    // Declared after the trace it refers to, so it is built later and destroyed earlier.
    Log::ToTrace logToTrace{trace};
};

}  // namespace

TEST_F(UrlOpenerTest, RefusesEveryOtherSchemeWithAnErrorLineAndOpensNothing) {
    FakeUrlOpener opener;
    opener.setTrace(&trace);
    for (const std::string& url : kBadUrls) {
        // Starting each URL from an empty trace makes the count below mean one error for this URL,
        // not a running total.
        trace.clearCaptured();
        EXPECT_FALSE(opener.open(url)) << url;
        EXPECT_EQ(logLines("error"), 1) << url;
        EXPECT_TRUE(tracedUrls().empty()) << url;
    }
    EXPECT_TRUE(opener.opened().empty());
}

TEST_F(UrlOpenerTest, OpensHttpHttpsAndTheTwoStoreSchemesAndTracesEach) {
    FakeUrlOpener opener;
    opener.setTrace(&trace);
    for (const std::string& url : kGoodUrls) EXPECT_TRUE(opener.open(url)) << url;
    EXPECT_EQ(opener.opened(), kGoodUrls);
    EXPECT_EQ(tracedUrls(), kGoodUrls);
    EXPECT_EQ(logLines("error"), 0);
}

TEST_F(UrlOpenerTest, SchemesMatchInAnyLetterCase) {
    EXPECT_TRUE(UrlOpener::isAllowed("HTTPS://example.com"));
    EXPECT_TRUE(UrlOpener::isAllowed("Market://details?id=x"));
}

TEST_F(UrlOpenerTest, TheDesktopOpenerHandsXdgOpenTheUrlAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // Standing in for the process launch, the lambda records the argument list and returns 0,
    // which open() takes as a successful start.
    DesktopUrlOpener opener("xdg-open", [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return 0;
    });
    EXPECT_TRUE(opener.open("https://example.com/?a=1&b=$(id)"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    // Two calls but one launch: the file URL was turned down before it reached the launcher.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/?a=1&b=$(id)"}));
}

TEST_F(UrlOpenerTest, AMissingXdgOpenIsAWarningNotACrash) {
    DesktopUrlOpener opener("familyday-no-such-url-opener");
    opener.setTrace(&trace);
    EXPECT_FALSE(opener.open("https://example.com/"));
    EXPECT_EQ(logLines("warning"), 1);
    // The URL is traced even though no program could be started, so an open_url event means an
    // accepted request and not a page that opened.
    EXPECT_EQ(tracedUrls(), std::vector<std::string>{"https://example.com/"});
}

// Runs the real fork and exec path with a stand-in for xdg-open, never a browser.
TEST_F(UrlOpenerTest, TheSpawnPassesTheUrlWithoutAShellClosesTheGamesFilesAndPollReapsIt) {
    // mkdtemp writes the unique name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dirTemplate[] = "/tmp/familyday-url-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    std::string script = dir + "/fake-xdg-open";
    {
        // The inner scope closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream out(script);
        // The script looks itself up under /proc to see whether descriptor 50 was inherited. It
        // writes to a temporary name and then renames it, so the waiting loop below finds either
        // no result or a complete one.
        out << "#!/bin/sh\n"
               "if [ -e /proc/$$/fd/50 ]; then state=leaked; else state=closed; fi\n"
               "printf '%s\\n%s\\n' \"$1\" \"$state\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    int gameFile = open((dir + "/game-file").c_str(), O_CREAT | O_WRONLY, 0644);  // no O_CLOEXEC
    ASSERT_GE(gameFile, 0);
    // A fixed number lets the script know which descriptor to look for. The copy made by dup2 does
    // not carry close-on-exec, so it would survive exec unless the opener closes it.
    ASSERT_EQ(dup2(gameFile, 50), 50);

    // A shell would run the parts in $() and backticks and split the line at the semicolon; passed
    // as one argument, the text comes back unchanged.
    const std::string url = "https://example.com/?a=1&b=$(id);echo`x`";
    DesktopUrlOpener opener(script);
    opener.setTrace(&trace);
    EXPECT_TRUE(opener.open(url));

    std::string written;
    for (int i = 0; i < 5000 && written.empty(); ++i) {
        std::ifstream in(script + ".out");
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            written = text.str();
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(written, url + "\nclosed\n");

    for (int i = 0; i < 5000 && opener.running() > 0; ++i) {
        opener.poll();
        // The sleep is skipped once the child is reaped, so the loop ends without a further wait.
        if (opener.running() > 0) std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(opener.running(), 0u);
    int status = 0;
    errno = 0;
    // With WNOHANG a running child would give 0 and an unreaped one its pid. Only a process
    // without children gets -1 with ECHILD, hence errno is cleared first.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a child is still ours to reap";
    EXPECT_EQ(errno, ECHILD);

    close(50);
    close(gameFile);
    std::string cleanup = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

// An opener that starts and then fails (xdg-open finds no browser) is reported by a later poll(),
// once, to the caller of open(); one that succeeds reports nothing.
TEST_F(UrlOpenerTest, AnOpenerThatStartsAndExitsNonZeroIsReportedByPollToTheCaller) {
    struct Case {
        const char* body;
        int failures;
    };
    // The third script kills itself, so it ends by a signal and has no exit code; that must count
    // as a failure just like "exit 1".
    for (const Case& c : {Case{"exit 1", 1}, Case{"exit 0", 0}, Case{"kill -9 $$", 1}}) {
        SCOPED_TRACE(c.body);
        char dirTemplate[] = "/tmp/familyday-url-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        std::string dir = dirTemplate;
        std::string script = dir + "/fake-xdg-open";
        {
            std::ofstream out(script);
            out << "#!/bin/sh\n" << c.body << "\n";
        }
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);

        DesktopUrlOpener opener(script);
        int failures = 0;
        EXPECT_TRUE(opener.open("https://example.com/", [&] { ++failures; }));
        for (int i = 0; i < 5000 && opener.running() > 0; ++i) {
            opener.poll();
            if (opener.running() > 0) std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(opener.running(), 0u);
        // One more poll after the child is gone shows that the failure is not reported twice.
        opener.poll();
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(logLines("error"), c.failures);
        // The fixture's trace outlives each case, so an error left here would be counted in the
        // next one.
        trace.clearCaptured();

        std::string cleanup = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cleanup.c_str()), 0);
    }
}
