#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/data/DataReader.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

// Behaviour classes by name, so scene data can attach them. A class registers a factory under its
// name and may list fields that data can set; an entry in a scene file is either the name alone
// or {"type": name, field: value, ...}. Fields are read in full before the behaviour is added,
// so a bad field never leaves a half-set behaviour on the object.
class BehaviourRegistry {
    struct Kind;

public:
    template <class T>
    class Registration {
    public:
        // A field that data may set: float, int, bool, string, [x, y], [x, y, z] or [x, y, z, w].
        template <class V>
        Registration& field(const std::string& name, V T::*member);

    private:
        friend class BehaviourRegistry;
        explicit Registration(Kind& kind) : kind_(kind) {}
        Kind& kind_;
    };

    // Registers T under `name`; a second registration of a name replaces the first.
    template <class T>
    Registration<T> add(const std::string& name);

    bool has(const std::string& name) const { return kinds_.contains(name); }
    std::vector<std::string> names() const;

    // Adds the behaviour called `name` to `object`; an unknown name is one error line and null.
    Behaviour* create(const std::string& name, Object& object) const;
    // Adds the behaviour that `entry` of a data file describes. An unknown name, an unknown field
    // or a field of the wrong type throws a DataError at its path, and nothing is added.
    Behaviour* attach(Object& object, const DataNode& entry) const;
    // Every entry of the array `list`, in order.
    void attachAll(Object& object, const DataNode& list) const;

private:
    using Setter = std::function<void(Behaviour&)>;
    struct Kind {
        std::function<Behaviour*(Object&)> make;
        std::map<std::string, std::function<Setter(const DataNode&)>, std::less<>> fields;
    };
    template <class V>
    static V read(const DataNode& node);
    const Kind& kindFor(const DataNode& name) const;

    std::map<std::string, Kind, std::less<>> kinds_;
};

template <class V>
V BehaviourRegistry::read(const DataNode& node) {
    if constexpr (std::is_same_v<V, float>)
        return node.asFloat();
    else if constexpr (std::is_same_v<V, int>)
        return node.asInt();
    else if constexpr (std::is_same_v<V, bool>)
        return node.asBool();
    else if constexpr (std::is_same_v<V, std::string>)
        return node.asString();
    else if constexpr (std::is_same_v<V, glm::vec2>)
        return node.asVec2();
    else if constexpr (std::is_same_v<V, glm::vec3>)
        return node.asVec3();
    else if constexpr (std::is_same_v<V, glm::vec4>)
        return node.asVec4();
    else
        static_assert(sizeof(V) == 0, "a field of a type data cannot hold");
}

template <class T>
template <class V>
BehaviourRegistry::Registration<T>& BehaviourRegistry::Registration<T>::field(const std::string& name, V T::*member) {
    kind_.fields[name] = [member](const DataNode& node) -> Setter {
        V value = BehaviourRegistry::read<V>(node);
        return [member, value](Behaviour& b) { static_cast<T&>(b).*member = value; };
    };
    return *this;
}

template <class T>
BehaviourRegistry::Registration<T> BehaviourRegistry::add(const std::string& name) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    Kind& kind = kinds_[name];
    kind = Kind{[](Object& o) -> Behaviour* { return o.addComponent<T>(); }, {}};
    return Registration<T>(kind);
}

}  // namespace eng
