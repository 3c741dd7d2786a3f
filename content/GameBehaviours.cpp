/*
 * Builds the table that lets scene data attach game behaviours by name and set chosen fields on
 * them. gameBehaviours() is the way in: its first call runs registerAll(), which registers class
 * after class through the add() helper and chains field() where data may set a member. The
 * finished registry then stays in a function-local static, and later calls hand back the same
 * const object. The behaviour headers are needed in full, since taking a pointer to a member
 * requires the complete class.
 */
#include "content/GameBehaviours.h"

#include "content/ui/ShowsWithParent.h"
#include "game/effects/BigImageController.h"
#include "game/effects/DestroyThis.h"
#include "game/effects/DestroyThisObject.h"
#include "game/effects/FPC_cross.h"
#include "game/effects/FpsDisplay.h"
#include "game/effects/InternetChecker.h"
#include "game/effects/LoadGifAnim.h"
#include "game/effects/MirrorReflection.h"
#include "game/effects/PlayCeilingFanAnimation.h"
#include "game/effects/PropsObject.h"
#include "game/effects/ReverseNormals.h"
#include "game/effects/RotateTornado.h"
#include "game/effects/SetFalse.h"
#include "game/effects/SmoothCameraAdvanced.h"
#include "game/effects/Things.h"
#include "game/effects/disable_em.h"
#include "game/effects/openable_door.h"
#include "game/effects/randomParticleRotation.h"
#include "game/effects/rotation.h"
#include "game/effects/spin.h"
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
#include "game/episode2/CarConditioner_Ep2.h"
#include "game/episode2/CheckBabies_Pajamas.h"
#include "game/episode2/DialogueBoxSlide.h"
#include "game/episode2/DialogueManager.h"
#include "game/episode2/DialogueTrigger.h"
#include "game/episode2/Episode2_Manager.h"
#include "game/episode2/Player_Ep2_Conditioner.h"
#include "game/episode2/SpeakExample.h"
#include "game/episode2/SpeakExample2.h"
#include "game/episode2/TimelineController.h"
#include "game/episode2/TimelineEvents.h"
#include "game/episode2/TimelineHandler.h"
#include "game/episode2/TimelineManager.h"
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
// Returns what the registry's own add returns, so that field() can be chained on it. Plain auto
// returns by value, never by reference, so the chain runs on a temporary that lives until the end
// of the statement.
template <class T>
auto add(eng::BehaviourRegistry& r) {
    // The key comes from the class info, not from a string typed here, so the name that data must
    // use follows whatever classInfoOf reports for T.
    return r.add<T>(eng::classInfoOf<T>().name);
}

// A new behaviour needs its header included above and a line here before data can attach it by
// name. A class without field() calls can still be attached, but offers data nothing to set.
eng::BehaviourRegistry registerAll() {
    eng::BehaviourRegistry r;
    add<BigImageController>(r);
    add<DestroyThis>(r);
    add<DestroyThisObject>(r);
    add<FPC_cross>(r);
    // The string is the name data uses and the member pointer is where the value belongs. Renaming
    // the member stops this compiling until the pointer is changed, but the string stays as it
    // was, so existing data keeps its spelling.
    add<FpsDisplay>(r).field("shown", &FpsDisplay::shown);
    add<InternetChecker>(r);
    add<LoadGifAnim>(r);
    add<MirrorReflection>(r)
        .field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights)
        .field("m_TextureSize", &MirrorReflection::m_TextureSize)
        .field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
        .field("zFarPlane", &MirrorReflection::zFarPlane);
    add<PlayCeilingFanAnimation>(r).field("TurnFanOn", &PlayCeilingFanAnimation::TurnFanOn);
    add<PropsObject>(r);
    add<ReverseNormals>(r);
    add<RotateTornado>(r).field("speed", &RotateTornado::speed);
    add<SetFalse>(r);
    add<ShowsWithParent>(r);
    add<SmoothCameraAdvanced>(r)
        .field("damping", &SmoothCameraAdvanced::damping)
        .field("rotationDamping", &SmoothCameraAdvanced::rotationDamping)
        .field("lookAtOffset", &SmoothCameraAdvanced::lookAtOffset);
    add<Things>(r);
    add<disable_em>(r);
    add<openable_door>(r)
        .field("smooth", &openable_door::smooth)
        .field("DoorOpenAngle", &openable_door::DoorOpenAngle)
        .field("DoorCloseAngle", &openable_door::DoorCloseAngle)
        .field("open", &openable_door::open);
    add<randomParticleRotation>(r)
        .field("x", &randomParticleRotation::x)
        .field("y", &randomParticleRotation::y)
        .field("z", &randomParticleRotation::z);
    add<rotation>(r)
        .field("xRotation", &rotation::xRotation)
        .field("yRotation", &rotation::yRotation)
        .field("zRotation", &rotation::zRotation);
    add<spin>(r).field("RotationSpeed", &spin::RotationSpeed);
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
    // No fields here: GamePlayScene wires its GameManager in code, giving it scene objects such as
    // Env, player and the Trails list.
    add<GameManager>(r);
    add<Move>(r);
    add<PlayerConditioner>(r);
    add<PlayerTurn>(r);
    // The trails that GamePlayScene builds get MainColor and NextRound in code instead. There
    // NextRound is half the dot count, held between 1 and the class default, so an empty stretch
    // gets 1.
    add<Trail>(r)
        .field("MainColor", &Trail::MainColor)
        .field("Speed", &Trail::Speed)
        .field("NextRound", &Trail::NextRound);
    add<TranslateObject>(r);
    add<Typing>(r).field("typingSpeed", &Typing::typingSpeed);
    add<addsonthis>(r);
    add<CarConditioner_Ep2>(r);
    add<CheckBabies_Pajamas>(r);
    add<DialogueBoxSlide>(r).field("slideSeconds", &DialogueBoxSlide::slideSeconds);
    add<DialogueManager>(r);
    add<DialogueTrigger>(r);
    add<Episode2_Manager>(r);
    add<Player_Ep2_Conditioner>(r);
    add<SpeakExample>(r);
    add<SpeakExample2>(r);
    add<TimelineController>(r);
    add<TimelineEvents>(r);
    add<TimelineHandler>(r);
    add<TimelineManager>(r);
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

// Initialising a local static is thread-safe in C++, so simultaneous first calls still fill the
// table once. The reference stays valid until static objects are destroyed at program exit.
const eng::BehaviourRegistry& gameBehaviours() {
    // Filled once and only read after: a table of factories, not a service.
    static const eng::BehaviourRegistry registry = registerAll();
    return registry;
}
