/*
 * Turns names into behaviours on objects, using the factories and field readers that add() and
 * field() stored. Creating by plain name logs an unknown name and returns null, while attaching
 * from data throws a DataError at the path of the offending node.
 */
#include "engine/data/BehaviourRegistry.h"

#include "engine/core/Log.h"

namespace eng {

std::vector<std::string> BehaviourRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, kind] : kinds_) out.push_back(name);
    return out;
}

Behaviour* BehaviourRegistry::create(const std::string& name, Object& object) const {
    auto it = kinds_.find(name);
    if (it == kinds_.end()) {
        Log::error("Behaviours: no behaviour is registered as '" + name + "'; '" + object.name() + "' goes without it");
        return nullptr;
    }
    return it->second.make(object);
}

const BehaviourRegistry::Kind& BehaviourRegistry::kindFor(const DataNode& name) const {
    std::string wanted = name.asString();
    auto it = kinds_.find(wanted);
    if (it == kinds_.end()) {
        std::string known;
        for (const auto& [n, kind] : kinds_) known += (known.empty() ? "" : ", ") + n;
        name.fail("the name of a registered behaviour (no '" + wanted + "'; known: " + known + ")");
    }
    return it->second;
}

Behaviour* BehaviourRegistry::attach(Object& object, const DataNode& entry) const {
    if (entry.isString()) return kindFor(entry).make(object);
    if (!entry.isObject()) entry.fail("a behaviour's name or {\"type\": name, field: value, ...}");
    const Kind& kind = kindFor(entry["type"]);
    std::vector<Setter> setters;
    for (const auto& [field, value] : entry.members()) {
        if (field == "type") continue;
        auto it = kind.fields.find(field);
        if (it == kind.fields.end()) {
            std::string known;
            for (const auto& [n, read] : kind.fields) known += (known.empty() ? "" : ", ") + n;
            value.fail("no field \"" + field + "\" here (fields data can set: " + (known.empty() ? "none" : known) +
                       ")");
        }
        // The reader checks and converts the value now and returns a setter to run later, so a
        // wrong type throws before make() has touched the object.
        setters.push_back(it->second(value));
    }
    Behaviour* b = kind.make(object);
    // Runs after make() has returned, so the values from data replace the behaviour's own
    // defaults.
    for (const Setter& set : setters) set(*b);
    return b;
}

// A bad entry throws and ends the loop; behaviours from earlier entries stay on the object.
void BehaviourRegistry::attachAll(Object& object, const DataNode& list) const {
    for (const DataNode& entry : list.items()) attach(object, entry);
}

}  // namespace eng
