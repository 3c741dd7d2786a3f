/*
 * Checks where ad requests go: through AdFacade::current() to the facade last handed to use(), or,
 * while there is none, to a logged warning. A recording facade lists the calls that reach it, and
 * the engine's trace holds the warnings. The facade in use is class-wide, so the tests also cover
 * how it is let go, by passing null and by the end of the engine.
 */
#include "engine/core/Log.h"
#include "game/core/AdFacade.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Recorder : AdFacade {
    std::vector<std::string> asked;
    void Show_Ads() override { asked.push_back("Show_Ads"); }
    void Show_Rewarded_Ads() override { asked.push_back("Show_Rewarded_Ads"); }
    void Show_Rating() override { asked.push_back("Show_Rating"); }
    void More_Games() override { asked.push_back("More_Games"); }
    void Open_PrivacyPolicy() override { asked.push_back("Open_PrivacyPolicy"); }
};

// Asks for current() anew on each call, so the same function serves before and after use() changes
// the facade.
void askEverything() {
    AdFacade::current().Show_Ads();
    AdFacade::current().Show_Rewarded_Ads();
    AdFacade::current().Show_Rating();
    AdFacade::current().More_Games();
    AdFacade::current().Open_PrivacyPolicy();
}
}  // namespace

TEST(AdFacade, RequestsGoToTheFacadeInUseAndAreSkippedWithAWarningWithoutOne) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine engine;

    askEverything();
    auto warnings = engine.trace.capturedOfType("log");
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_NE(warnings[0]["text"].get<std::string>().find("AdFacade.Show_Ads"), std::string::npos);
    EXPECT_NE(warnings[4]["text"].get<std::string>().find("AdFacade.Open_PrivacyPolicy"), std::string::npos);

    Recorder recorder;
    AdFacade::use(&recorder);
    askEverything();
    EXPECT_EQ(recorder.asked, (std::vector<std::string>{"Show_Ads", "Show_Rewarded_Ads", "Show_Rating", "More_Games",
                                                        "Open_PrivacyPolicy"}));

    // Handing over null goes back to skipping, so a facade that ends is never called.
    AdFacade::use(nullptr);
    engine.trace.clearCaptured();
    AdFacade::current().Show_Ads();
    EXPECT_EQ(recorder.asked.size(), 5u);
    EXPECT_EQ(engine.trace.capturedOfType("log").size(), 1u);
}

TEST(AdFacade, AFacadeHandedToOneEngineIsNotCalledFromTheNext) {
    eng::Log::setQuiet(true);
    // Declared outside the block so that it outlives the first engine: only that engine's end can
    // have released it.
    Recorder recorder;
    {
        testsupport::TestEngine first;
        AdFacade::use(&recorder);
    }
    testsupport::TestEngine next;
    AdFacade::current().Show_Ads();
    EXPECT_TRUE(recorder.asked.empty());
    EXPECT_EQ(next.trace.capturedOfType("log").size(), 1u);
}
