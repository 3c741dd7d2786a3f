/*
 * Reads a scene's dialogues from data and binds them to live objects, so the scene must already
 * hold the objects they name. Each entry is checked field by field, and the first mistake ends the
 * whole read with an exception. The parse and load entry points wrap the same reader and give an
 * empty result instead. Afterwards dialogues are looked up by id.
 */
#include "game/episode2/DialogueLibrary.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/data/DataReader.h"
#include "engine/timeline/Timeline.h"

namespace {

eng::Object& objectAt(const eng::DataNode& node, eng::Engine& engine) {
    std::string name = node.asString();
    eng::Object* o = eng::Timeline::findInScene(engine, name);
    // This relies on fail throwing, since the next line dereferences the pointer.
    if (!o) node.fail("the name or path of a scene object; there is no '" + name + "'");
    return *o;
}

Dialogue readDialogue(const eng::DataNode& d, eng::Engine& engine) {
    d.allowOnly({"name", "actor", "focus", "singleAction", "actions", "events", "sentences"});
    Dialogue out;
    out.name = d["name"].asString();
    if (auto actor = d.find("actor")) {
        // An actor may be left out, but one that is named must have an Animator, so a wrong name
        // shows up at load and not as a missing gesture in play.
        out.Actor = objectAt(*actor, engine).getComponent<eng::Animator>();
        if (!out.Actor) actor->fail("an object with an Animator; '" + actor->asString() + "' has none");
    }
    out.Focus = &objectAt(d["focus"], engine);
    out.singleAction = d.boolOr("singleAction", false);
    if (auto actions = d.find("actions"))
        for (const eng::DataNode& a : actions->items()) {
            Actions action;
            if (!actionFromName(a.asString(), action)) a.fail("a gesture name (Thinking, Shout, ... HavingMeeting)");
            out.ActionAnimation.push_back(action);
        }
    if (auto events = d.find("events"))
        for (const eng::DataNode& list : events->items()) {
            EventList calls;
            for (const eng::DataNode& e : list.items()) {
                e.allowOnly({"object", "operation", "argument"});
                auto arg = e.find("argument");
                // A call without an argument is bound with a null JSON value.
                eng::Timeline::Signal s =
                    eng::Timeline::bindOperation(engine, e.file(), e.path(), e["object"].asString(),
                                                 e["operation"].asString(), arg ? arg->json() : nlohmann::json());
                calls.push_back({s.target, e["operation"].asString(), s.argument});
            }
            // Empty lists are kept because each one uses up a step. With two sentences and events
            // [[], [X]], the first press shows sentence two and fires nothing; the second closes
            // the box and fires X.
            out.TriggerEvents.push_back(std::move(calls));
        }
    for (const eng::DataNode& s : d["sentences"].items()) out.sentences.push_back(s.asString());
    if (out.sentences.empty()) d["sentences"].fail("at least one sentence");
    return out;
}

}  // namespace

DialogueLibrary DialogueLibrary::read(const eng::DataNode& root, eng::Engine& engine) {
    root.allowOnly({"dialogues"});
    DialogueLibrary lib;
    eng::DataNode all = root["dialogues"];
    if (!all.isObject()) all.fail("an object of dialogues by id");
    // An exception from any entry discards the ones already read, so a library is never returned
    // half filled.
    for (auto& [id, d] : all.members()) lib.dialogues_.emplace_back(id, readDialogue(d, engine));
    return lib;
}

std::optional<DialogueLibrary> DialogueLibrary::parse(std::string_view text, const std::string& file,
                                                      eng::Engine& engine) {
    return eng::readData<DialogueLibrary>(text, file,
                                          [&engine](const eng::DataNode& root) { return read(root, engine); });
}

std::optional<DialogueLibrary> DialogueLibrary::load(const std::filesystem::path& file, eng::Engine& engine) {
    return eng::readDataFile<DialogueLibrary>(file,
                                              [&engine](const eng::DataNode& root) { return read(root, engine); });
}

// The pointer leads into the library's own vector, so it must not be used after the library is
// gone.
const Dialogue* DialogueLibrary::find(const std::string& id) const {
    for (const auto& [name, d] : dialogues_)
        if (name == id) return &d;
    return nullptr;
}
