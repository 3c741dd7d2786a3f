/*
 * Reacts to the trigger volumes the player walks into. Volumes tagged "Trigger" only arm the
 * action button and are remembered in colObj, from which Episode2_Manager::ActionBtnFunc later
 * takes its step. Volumes with one of the "Reach" names act at once and switch themselves off, so
 * each fires once until something activates it again.
 */
#include "game/episode2/Player_Ep2_Conditioner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/episode2/CarConditioner_Ep2.h"
#include "game/episode2/Episode2_Manager.h"
#include "game/episode2/SceneObjects.h"

void Player_Ep2_Conditioner::describe(eng::ClassInfo& c) { c.name = "Player_Ep2_Conditioner"; }

void Player_Ep2_Conditioner::onTriggerEnter(eng::Collider& other) {
    Episode2_Manager* gm = Episode2_Manager::instance.get();
    eng::Object& place = other.object();
    if (!gm) {
        eng::Log::error("Player_Ep2_Conditioner: no Episode2_Manager in the scene; '" + place.name() + "' is ignored");
        return;
    }
    // The tag and the name are tested separately, so one object can both arm the button and act as
    // a place reached.
    if (place.tag() == "Trigger") {
        ep2::setActive(gm->ActionBtn, true);
        colObj = &other;
    }
    const std::string& name = place.name();
    auto say = [gm](const char* text) {
        if (gm->MissionBrief) gm->MissionBrief->setText(text);
    };
    if (name == "ReachCar") {
        eng::Object* car = gm->PlayerCar.get();
        CarConditioner_Ep2* seat = car ? car->getComponent<CarConditioner_Ep2>() : nullptr;
        if (seat) ep2::setActive(seat->carBabies, true);
        gm->playCutscene(Cutscene::FadeCar);
        if (auto* controller = car ? car->getComponent<eng::CarController>() : nullptr)
            controller->setAcceptInput(true);
        // The first arrival finds reach at 0 and only counts it; from the second on, level child 7
        // opens.
        if (reach >= 1) ep2::setActive(gm->levelChild(7), true);
        reach = reach + 1;
        place.setActive(false);
    } else if (name == "ReachPark") {
        ep2::setActive(gm->levelChild(4), true);
        place.setActive(false);
        say("Enter the park and take your babies near the play Ground.");
    } else if (name == "ReachPark2") {
        gm->playCutscene(Cutscene::Park_Stuff);
        place.setActive(false);
        say("Return home back with Babies.");
    } else if (name == "ReachHospital") {
        gm->playCutscene(Cutscene::DrCheckUp_Lvl9);
        place.setActive(false);
    }
}
