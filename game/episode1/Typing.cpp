/*
 * Reveals the stored level's mission text by appending letters to what the label already shows,
 * which is why the label is emptied before the routine starts.
 */
#include "game/episode1/Typing.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/GameManager.h"

void Typing::onStarted() {
    currentLevel = services().store().read(ProgressKeys::CurentLevel);
    txt = object().getComponent<eng::Text>();
    GameManager* gm = GameManager::instance.get();
    // The stored number indexes the task list directly, so it is checked first; out of range, the
    // story stays empty and the routine types nothing.
    if (gm && currentLevel >= 0 && currentLevel < static_cast<int>(gm->Tasks.size()))
        story = gm->Tasks[currentLevel];
    else
        eng::Log::error("Typing: no mission text for level " + std::to_string(currentLevel));
    if (txt) txt->setText("");
    startRoutine("PlayText");
}

eng::Routine Typing::PlayText() {
    for (char letter : story) {
        if (txt) txt->setText(txt->text() + letter);
        co_await eng::waitSeconds(typingSpeed);
    }
}

void Typing::describe(eng::ClassInfo& c) {
    c.name = "Typing";
    c.operations.add("PlayText", &Typing::PlayText);
}
