#include "content/GameBehaviours.h"

#include "game/episode1/ActionKeys.h"
#include "game/episode1/ArrowLookAt.h"
#include "game/episode1/CarConditioner.h"
#include "game/episode1/CarMove.h"
#include "game/episode1/FollowAi.h"
#include "game/episode1/FollowCamera.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerConditioner.h"
#include "game/episode1/PlayerTurn.h"
#include "game/episode1/Trail.h"
#include "game/episode1/TranslateObject.h"
#include "game/episode1/Typing.h"
#include "game/episode1/addsonthis.h"
#include "game/shell/CharacterCustomization.h"
#include "game/shell/GoAwayAtEscapeKey.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/LevelSelectionEP2.h"
#include "game/shell/MainMenu.h"
#include "game/shell/ModeSelection.h"
#include "game/shell/NativeAdsController.h"
#include "game/shell/load.h"
#include "game/shell/splash.h"

namespace {
template <class T>
auto add(eng::BehaviourRegistry& r) {
    return r.add<T>(eng::classInfoOf<T>().name);
}

eng::BehaviourRegistry registerAll() {
    eng::BehaviourRegistry r;
    add<ActionKeys>(r);
    add<ArrowLookAt>(r);
    add<CarConditioner>(r);
    add<CarMove>(r);
    add<FollowAi>(r);
    add<FollowCamera>(r)
        .field("margin", &FollowCamera::margin)
        .field("steps", &FollowCamera::steps)
        .field("pullIn", &FollowCamera::pullIn)
        .field("easeOut", &FollowCamera::easeOut);
    add<GameManager>(r);
    add<Move>(r);
    add<PlayerConditioner>(r);
    add<PlayerTurn>(r);
    add<Trail>(r).field("MainColor", &Trail::MainColor).field("Speed", &Trail::Speed).field("NextRound", &Trail::NextRound);
    add<TranslateObject>(r);
    add<Typing>(r).field("typingSpeed", &Typing::typingSpeed);
    add<addsonthis>(r);
    add<CharacterCustomization>(r);
    add<GoAwayAtEscapeKey>(r);
    add<LevelSelection>(r);
    add<LevelSelectionEP2>(r);
    add<MainMenu>(r);
    add<ModeSelection>(r);
    add<NativeAdsController>(r);
    add<load>(r);
    add<splash>(r);
    return r;
}
}  // namespace

const eng::BehaviourRegistry& gameBehaviours() {
    // Filled once and only read after: a table of factories, not a service.
    static const eng::BehaviourRegistry registry = registerAll();
    return registry;
}
