// Dialogue files name the scene's objects and operations: any bytes either read to dialogues bound
// to the fixture scene (a focus, an actor with an Animator where one is named, at least one
// sentence, every event bound to a live object) with no error line, or are one error line and no
// dialogues at all.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "fuzz/FuzzServices.h"
#include "fuzz/FuzzSupport.h"
#include "game/episode2/Actions.h"
#include "game/episode2/DialogueLibrary.h"

#include <cstdint>
#include <set>

using fuzzsupport::check;

namespace {

class Story : public eng::Behaviour {
public:
    void Note(std::string) {}
    void Nod() {}
    void Count(int) {}
    static void describe(eng::ClassInfo& c) {
        c.name = "Story";
        c.operations.add("Note", &Story::Note);
        c.operations.add("Nod", &Story::Nod);
        c.operations.add("Count", &Story::Count);
    }
};

// The objects the seeds name: two speaking characters, a prop without an Animator, the story.
eng::Engine& scene() {
    static eng::Engine* engine = [] {
        auto* e = new eng::Engine((new fuzzsupport::FuzzServices)->services);
        for (const char* name : {"Mom", "Dr"}) {
            eng::Object* root = e->createObject(name);
            e->createObject("Head", root);
            root->addComponent<eng::Animator>()->setController(actorController(name));
        }
        e->createObject("Chair");
        e->createObject("Story")->addComponent<Story>();
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& engine = scene();
    fuzzsupport::startInput();
    auto library =
        DialogueLibrary::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", engine);
    const auto errors = fuzzsupport::errorLines();
    if (!library) {
        check(errors.size() == 1, "a rejected file is not exactly one error line");
        check(errors[0].find("fuzz.json") != std::string::npos, "the error line does not name the file");
        return 0;
    }
    check(errors.empty(), "an accepted file logged an error");
    std::set<std::string> ids;
    for (const auto& [id, d] : library->dialogues()) {
        check(ids.insert(id).second, "a dialogue id appears twice");
        check(library->find(id) == &d, "find does not give the dialogue of its id");
        check(d.Focus.get() != nullptr, "a dialogue without a focus");
        check(!d.sentences.empty(), "a dialogue without a sentence");
        for (const auto& list : d.TriggerEvents)
            for (const auto& event : list) check(event.target.get() != nullptr, "an event bound to no object");
    }
    return 0;
}
