/*
 * Plays the clip at start when TurnFanOn is set; an object without a clip player gets an error in
 * the log instead.
 */
#include "game/effects/PlayCeilingFanAnimation.h"
#include "engine/core/Engine.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"

void PlayCeilingFanAnimation::onStarted() {
    if (!TurnFanOn) return;
    auto* player = object().getComponent<eng::ClipPlayer>();
    if (!player) {
        eng::Log::error("PlayCeilingFanAnimation on '" + object().name() + "': no clip player to play \"" + clipName +
                        "\"");
        return;
    }
    player->play(clipName);
}
