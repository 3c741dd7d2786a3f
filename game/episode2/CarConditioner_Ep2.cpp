/*
 * Handles the car driving into a trigger tagged "Park". The car is halted first, whatever the
 * place, and then the place's name decides which step of the episode follows. Story steps go
 * through the episode manager, which also supplies the level number and the player.
 */
#include "game/episode2/CarConditioner_Ep2.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Collider.h"
#include "game/episode2/Episode2_Manager.h"
#include "game/episode2/Player_Ep2_Conditioner.h"
#include "game/episode2/SceneObjects.h"

void CarConditioner_Ep2::describe(eng::ClassInfo& c) {
    c.name = "CarConditioner_Ep2";
    c.operations.add("CarBabiesFalse", &CarConditioner_Ep2::CarBabiesFalse);
}

void CarConditioner_Ep2::CarBabiesFalse() { ep2::setActive(carBabies, false); }

void CarConditioner_Ep2::stop() {
    if (auto* controller = object().getComponent<eng::CarController>()) {
        controller->setAcceptInput(false);
        controller->setVelocityZero();
    }
}

void CarConditioner_Ep2::onTriggerEnter(eng::Collider& other) {
    eng::Object& place = other.object();
    if (place.tag() != "Park") return;
    // Stopping comes before the manager lookup, so the car halts even in a scene without a
    // manager.
    stop();
    Episode2_Manager* gm = Episode2_Manager::instance.get();
    if (!gm) {
        eng::Log::error("CarConditioner_Ep2: no Episode2_Manager in the scene; the car stopped at '" + place.name() +
                        "'");
        return;
    }
    const std::string& name = place.name();
    if (name == "Hospital_Lvl1") {
        gm->playCutscene(Cutscene::EnteringHospital);
    } else if (name == "Home") {
        gm->LevelCompletefunction();
    } else if (name == "Stop") {
        gm->playCutscene(Cutscene::ExitCar_Player);
        place.setActive(false);
        ep2::setActive(carEnterPoint, false);
        // Beyond the exit cutscene, the index decides what appears: 3 activates child 5, 7 and 8
        // activate child 3 and the pram, and other levels add nothing.
        const int level = gm->currentLvl;
        if (level == 3) ep2::setActive(gm->levelChild(5), true);
        if (level == 7 || level == 8) {
            ep2::setActive(gm->levelChild(3), true);
            Player_Ep2_Conditioner* ph = gm->player ? gm->player->getComponent<Player_Ep2_Conditioner>() : nullptr;
            if (ph) ep2::setActive(ph->pram, true);
            if (auto* anim = gm->player ? gm->player->getComponent<eng::Animator>() : nullptr)
                anim->setBool("isWalker", true);
            // Level 8 takes the pram branch too, so this runs after the pram has been activated.
            if (level == 8) gm->PramBabies_Sad();
        }
    }
}
