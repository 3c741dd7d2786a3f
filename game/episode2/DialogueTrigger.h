#pragma once
#include "engine/core/Behaviour.h"
#include "game/episode2/Dialogue.h"

// Starts its conversation in the scene's dialogue box when a button or a cutscene event asks.
class DialogueTrigger : public eng::Behaviour {
public:
    Dialogue dialogue;

    void TriggerDialogue();

    static void describe(eng::ClassInfo& c);
};
