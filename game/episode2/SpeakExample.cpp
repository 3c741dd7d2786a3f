/*
 * Chooses a voice from the object's name, then hands the label's text to the speech engine once,
 * at start. The line is traced even when nothing can speak it.
 */
#include "game/episode2/SpeakExample.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/speech/Speech.h"
#include "engine/ui/Text.h"

void SpeakExample::onStarted() {
    const std::string& who = object().name();
    if (who == "Mom")
        voiceName = "Zira";
    else if (who == "Father" || who == "Dr")
        voiceName = "Microsoft David Desktop";
    txt = object().getComponent<eng::Text>();
    if (!txt) {
        eng::Log::error("SpeakExample on '" + who + "': no text label on the object; nothing to say");
        return;
    }
    // A speech engine set on the component wins over the engine-wide one.
    eng::Speech* s = speech ? speech : services().speech();
    services().trace().emit("speak", {{"voice", voiceName}, {"text", txt->text()}, {"silent", s == nullptr}});
    if (s) s->speak(s->findVoice(voiceName), txt->text());
}
