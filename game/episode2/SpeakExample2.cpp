/*
 * Reads a label aloud in two steps: onStarted schedules Speak by its name, and Speak checks the
 * panel before passing on to SpeakNow. The scheduled name is the one describe registers, so the
 * two have to stay equal.
 */
#include "game/episode2/SpeakExample2.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/speech/Speech.h"
#include "engine/ui/Text.h"

void SpeakExample2::describe(eng::ClassInfo& c) {
    c.name = "SpeakExample2";
    c.operations.add("Speak", &SpeakExample2::Speak);
    c.operations.add("SpeakNow", &SpeakExample2::SpeakNow);
}

void SpeakExample2::onStarted() {
    voiceName = "Zira";
    txt = object().getComponent<eng::Text>();
    if (!txt) {
        eng::Log::error("SpeakExample2 on '" + object().name() + "': no text label on the object; nothing to say");
        return;
    }
    invoke("Speak", delaySeconds);
}

// The panel is judged when the delay has run out, not at start. A label with no grandparent stays
// unread.
void SpeakExample2::Speak() {
    eng::Text* label = txt.get();
    eng::Object* parent = label ? label->object().parent() : nullptr;
    eng::Object* grandparent = parent ? parent->parent() : nullptr;
    if (grandparent && grandparent->activeInHierarchy()) SpeakNow();
}

void SpeakExample2::SpeakNow() {
    eng::Text* label = txt.get();
    if (!label) return;
    eng::Speech* s = speech ? speech : services().speech();
    services().trace().emit("speak", {{"voice", voiceName}, {"text", label->text()}, {"silent", s == nullptr}});
    if (s) s->speak(s->findVoice(voiceName), label->text());
}
