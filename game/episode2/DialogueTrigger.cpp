/*
 * Lets a scene event or button start the dialogue stored on this object by handing it to the
 * scene's manager.
 */
#include "game/episode2/DialogueTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/episode2/DialogueManager.h"

void DialogueTrigger::describe(eng::ClassInfo& c) {
    c.name = "DialogueTrigger";
    c.operations.add("TriggerDialogue", &DialogueTrigger::TriggerDialogue);
}

void DialogueTrigger::TriggerDialogue() {
    DialogueManager* manager = DialogueManager::Instance();
    if (!manager) {
        eng::Log::error("DialogueTrigger on '" + object().name() + "': no DialogueManager in the scene");
        return;
    }
    // The manager copies the lines into its queues, so this dialogue stays whole for another
    // start.
    manager->StartDialogue(dialogue);
}
