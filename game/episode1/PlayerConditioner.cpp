/*
 * Dresses the player from the stored outfit at creation, then turns trigger contacts into button
 * prompts. Entering a tagged trigger shows the matching GameManager button and records the object
 * in CollInfo as the current step; leaving hides the button again. An "EndPoint" needs no button
 * and completes the level on contact.
 */
#include "game/episode1/PlayerConditioner.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/SceneLookup.h"

namespace {
constexpr const char* who = "PlayerConditioner";

void show(const eng::Ref<eng::Object>& o, bool active) { ep1::setActive(o.get(), active); }

// The item number is used directly as the child index. A null root gets a substitute name, since
// asking it for its own would dereference null.
void wear(const eng::Ref<eng::Object>& root, int item) {
    ep1::setActive(ep1::childAt(root.get(), item, who, root ? root->name() : "an outfit root"), true);
}
}  // namespace

void PlayerConditioner::onCreated() {
    instance = this;
    eng::PrefStore& store = services().store();
    shirtno = store.read(ProgressKeys::ShirtNo);
    pentno = store.read(ProgressKeys::PentNo);
    hairno = store.read(ProgressKeys::HairNo);
    shoeno = store.read(ProgressKeys::ShoeNo);
    // Hat 0 is a real item, so the number cannot express "no hat". The presence of the key does,
    // and without it no hat is shown.
    bool hat = store.has(ProgressKeys::HatNo);
    if (hat) hatno = store.read(ProgressKeys::HatNo);
    // The scene keeps every item inactive, so nothing needs hiding first.
    wear(Shirts, shirtno);
    wear(Pents, pentno);
    wear(Hair, hairno);
    if (hat) wear(Hats, hatno);
    // One stored number dresses both feet, which keeps the pair matching as long as both roots
    // list their shoes in the same order.
    wear(Shoes1, shoeno);
    wear(Shoes2, shoeno);
}

void PlayerConditioner::onTriggerEnter(eng::Collider& other) {
    GameManager* gm = GameManager::instance.get();
    // A decided or abandoned attempt offers no more steps.
    if (!gm || !gm->inPlay()) return;
    eng::Object& step = other.object();
    const std::string& tag = step.tag();
    if (tag == "Action") {
        show(gm->ActionBtn, true);
        CollInfo = &step;
    } else if (tag == "EnterPoint") {
        show(gm->DriveBtn, true);
        CollInfo = &step;
    } else if (tag == "ActionContinue") {
        show(gm->ActionContinueBtn, true);
        // The walking tutorial in Move shows this same balloon, so its text is set again on each
        // entry.
        show(gm->Baloon2, true);
        if (eng::Object* label = ep1::childAt(gm->Baloon2.get(), 0, who, "Baloon2"))
            if (auto* text = label->getComponent<eng::Text>()) text->setText("Press and Hold");
        CollInfo = &step;
    } else if (tag == "EndPoint") {
        gm->LevelCompletefunction();
    }
}

void PlayerConditioner::onTriggerExit(eng::Collider& other) {
    GameManager* gm = GameManager::instance.get();
    // Unlike entering, leaving does not ask inPlay: a button still showing when the level is
    // decided is hidden once she steps out.
    if (!gm) return;
    eng::Object& step = other.object();
    const std::string& tag = step.tag();
    if (tag == "Action") {
        // The step stays chosen: a button shown again by another trigger acts on the newer one.
        show(gm->ActionBtn, false);
    } else if (tag == "EnterPoint") {
        show(gm->DriveBtn, false);
        // Leaving counts as a touch here, so the step stays recorded after its button is gone.
        CollInfo = &step;
    } else if (tag == "ActionContinue") {
        show(gm->ActionContinueBtn, false);
        show(gm->Baloon2, false);
        CollInfo = &step;
    }
}

void PlayerConditioner::describe(eng::ClassInfo& c) { c.name = "PlayerConditioner"; }
