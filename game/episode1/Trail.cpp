#include "game/episode1/Trail.h"

#include "engine/core/Engine.h"
#include "engine/graphics/SpriteRenderer.h"

void Trail::onStarted() {
    Pair.clear();
    for (eng::SpriteRenderer* marker : object().getComponentsInChildren<eng::SpriteRenderer>()) Pair.push_back(marker);
    startRoutine(wave(true));
}

eng::Routine Trail::wave(bool alphaWave) {
    for (int i = 0; i < static_cast<int>(Pair.size()); ++i) {
        // The next wave starts here and runs beside this one: the chase along the trail.
        if (i == NextRound) startRoutine(wave(!alphaWave));
        if (eng::SpriteRenderer* marker = Pair[i].get()) marker->color = alphaWave ? Alpha : MainColor;
        co_await eng::waitSeconds(Speed);
    }
}

void Trail::describe(eng::ClassInfo& c) { c.name = "Trail"; }
