#pragma once
#include "game/ads/AdSettings.h"
#include "tests/engine/standins/ads/StandInsFixture.h"
#include "tests/support/CaseName.h"

using testsupport::caseName;

// The stand-ins' fixture with every ad setting of the game declared.
class AdsTest : public StandInsTest {
protected:
    void declareSettings() override { declareAdSettings(settings()); }
};
