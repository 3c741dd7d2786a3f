#pragma once
#include "engine/core/Ref.h"
#include "game/episode2/Actions.h"
#include "game/episode2/EventList.h"

#include <string>
#include <vector>

namespace eng {
class Animator;
class Object;
}  // namespace eng

// One conversation. The three lists need not be as long as each other: a missing gesture is
// Thinking, a missing event is nothing.
struct Dialogue {
    std::string name;                      // the speaker, shown above the line
    eng::Ref<eng::Animator> Actor;         // optional; offers "Action" and "ActionType"
    eng::Ref<eng::Object> Focus;           // required: a dialogue without it does not start
    bool singleAction = false;             // opening and closing leave the actor's "Action" alone
    std::vector<Actions> ActionAnimation;  // the gesture per sentence
    std::vector<EventList> TriggerEvents;  // fired one per step through the sentences
    std::vector<std::string> sentences;
};
