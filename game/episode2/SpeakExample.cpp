#include "game/episode2/SpeakExample.h"

#include "engine/core/Engine.h"
#include "engine/speech/Speech.h"
#include "engine/ui/Text.h"

void SpeakExample::onStarted() {
    const std::string& who = object().name();
    if (who == "Mom") voiceName = "Zira";
    else if (who == "Father" || who == "Dr") voiceName = "Microsoft David Desktop";
    txt = object().getComponent<eng::Text>();
    if (speech && txt) speech->speak(speech->findVoice(voiceName), txt->text());
}
