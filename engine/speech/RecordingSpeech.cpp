/*
 * Keeps every sentence in call order with the voice string as passed; name lookup goes straight to
 * EspeakSpeech::voiceFor.
 */
#include "engine/speech/RecordingSpeech.h"

#include "engine/speech/EspeakSpeech.h"

namespace eng {

std::string RecordingSpeech::findVoice(const std::string& name) { return EspeakSpeech::voiceFor(name); }

void RecordingSpeech::speak(const std::string& voice, const std::string& text) { spoken_.push_back({voice, text}); }

}  // namespace eng
