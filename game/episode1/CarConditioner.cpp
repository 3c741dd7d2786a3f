#include "game/episode1/CarConditioner.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/episode1/GameManager.h"

namespace {
// Only while the attempt is undecided: a left or finished level parks nothing.
eng::Image* parkFill() {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->inPlay() ? gm->ParkFill.get() : nullptr;
}
}  // namespace

void CarConditioner::onTriggerEnter(eng::Collider& other) {
    if (other.object().tag() != "ParkPoint") return;
    if (eng::Image* fill = parkFill()) fill->object().setActive(true);
}

void CarConditioner::onTriggerStay(eng::Collider& other) {
    if (other.object().tag() != "ParkPoint") return;
    eng::Image* fill = parkFill();
    if (!fill) return;
    float before = fill->fillAmount();
    fill->setFillAmount(before + fillPerSecond * static_cast<float>(eng::Time::fixedDeltaTime));
    // Once per fill: the bar stays full while the car stays in the zone.
    if (before < 1 && fill->fillAmount() >= 1) {
        for (const auto& listener : parked) listener();
        GameManager* gm = GameManager::instance.get();
        if (gm && gm->inPlay()) gm->LevelCompletefunction();
    }
}

void CarConditioner::onTriggerExit(eng::Collider& other) {
    if (other.object().tag() != "ParkPoint") return;
    if (eng::Image* fill = parkFill()) {
        fill->object().setActive(false);
        fill->setFillAmount(0);
    }
}

void CarConditioner::describe(eng::ClassInfo& c) { c.name = "CarConditioner"; }
