/*
 * Ties each gesture to a name and a pose through one table, indexed by the gesture's integer
 * value. Data files reach it by name, and animator controllers get one state per row, matched on
 * that same value.
 */
#include "game/episode2/Actions.h"

#include "engine/anim/AnimatorController.h"

namespace {
struct Entry {
    const char* name;
    eng::Pose pose;
};
// Rows must stay in enum order, as the row number is the value: row 4 is Happy, shown by the Cheer
// pose.
constexpr Entry entries[ActionsCount] = {
    {"Thinking", eng::Pose::Think},     {"Shout", eng::Pose::Shout}, {"Place", eng::Pose::Place},
    {"Dizzy", eng::Pose::Dizzy},        {"Happy", eng::Pose::Cheer}, {"Sitting", eng::Pose::Sit},
    {"Carrying", eng::Pose::CarryBaby}, {"Convo", eng::Pose::Talk},  {"Giving", eng::Pose::Give},
    {"Brushing", eng::Pose::Brush},     {"Eating", eng::Pose::Eat},  {"Driving", eng::Pose::Drive},
    {"HavingMeeting", eng::Pose::Meet},
};
bool valid(Actions a) { return static_cast<int>(a) >= 0 && static_cast<int>(a) < ActionsCount; }
}  // namespace

const char* actionName(Actions action) { return valid(action) ? entries[static_cast<int>(action)].name : "?"; }

bool actionFromName(const std::string& name, Actions& out) {
    for (int i = 0; i < ActionsCount; ++i)
        if (name == entries[i].name) {
            // The match is exact and case-sensitive; when nothing matches, out is left as it was.
            out = static_cast<Actions>(i);
            return true;
        }
    return false;
}

eng::Pose gesturePose(Actions action) {
    return valid(action) ? entries[static_cast<int>(action)].pose : eng::Pose::Think;
}

void addActionGestures(eng::AnimatorController& controller) {
    using T = eng::AnimCondition::Test;
    for (int i = 0; i < ActionsCount; ++i)
        controller.add(entries[i].pose, {{"Action", T::True}, {"ActionType", T::Equals, static_cast<float>(i)}});
}

std::shared_ptr<eng::AnimatorController> actorController(const std::string& name) {
    auto c = std::make_shared<eng::AnimatorController>(name);
    // Gestures go in ahead of walking so that they win while both conditions hold.
    addActionGestures(*c);
    c->add(eng::Pose::Walk, {{"Walk", eng::AnimCondition::Test::True}});
    return c;
}
