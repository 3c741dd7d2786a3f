#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <variant>

namespace eng {

class Behaviour;

// The argument of a named operation: none, int, float, bool, string or an object.
using OpArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;

enum class OpSignature { None, Int, Float, Bool, String, Object };

const char* signatureName(OpSignature s);
OpSignature signatureOf(const OpArg& arg);
std::string describeArg(const OpArg& arg);  // "", "3", "0.5", "true", "text", an object's name

// The public operations of one behaviour class, by exact name. Buttons, delayed calls, routines
// by name, timeline signals and dialogue events all call through this table.
class OperationTable {
public:
    struct Entry {
        OpSignature signature;
        std::function<void(Behaviour&, const OpArg&)> call;
    };

    template <class T>
    void add(const std::string& name, void (T::*m)()) {
        put(name, OpSignature::None, [m](Behaviour& b, const OpArg&) { (static_cast<T&>(b).*m)(); });
    }
    template <class T>
    void add(const std::string& name, void (T::*m)(int)) {
        put(name, OpSignature::Int, [m](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*m)(std::get<int>(a)); });
    }
    template <class T>
    void add(const std::string& name, void (T::*m)(float)) {
        put(name, OpSignature::Float,
            [m](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*m)(std::get<float>(a)); });
    }
    template <class T>
    void add(const std::string& name, void (T::*m)(bool)) {
        put(name, OpSignature::Bool, [m](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*m)(std::get<bool>(a)); });
    }
    template <class T>
    void add(const std::string& name, void (T::*m)(std::string)) {
        put(name, OpSignature::String,
            [m](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*m)(std::get<std::string>(a)); });
    }
    template <class T>
    void add(const std::string& name, void (T::*m)(Ref<Object>)) {
        put(name, OpSignature::Object,
            [m](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*m)(std::get<Ref<Object>>(a)); });
    }

    // Operations that are routines: calling them by name starts the routine on the behaviour.
    struct RoutineEntry {
        OpSignature signature;
        std::function<Routine(Behaviour&, const OpArg&)> start;
    };
    template <class T>
    void add(const std::string& name, Routine (T::*m)()) {
        routines_[name] = {OpSignature::None, [m](Behaviour& b, const OpArg&) { return (static_cast<T&>(b).*m)(); }};
    }
    template <class T>
    void add(const std::string& name, Routine (T::*m)(std::string)) {
        routines_[name] = {OpSignature::String, [m](Behaviour& b, const OpArg& a) {
                               return (static_cast<T&>(b).*m)(std::get<std::string>(a));
                           }};
    }
    template <class T>
    void add(const std::string& name, Routine (T::*m)(int)) {
        routines_[name] = {OpSignature::Int,
                           [m](Behaviour& b, const OpArg& a) { return (static_cast<T&>(b).*m)(std::get<int>(a)); }};
    }

    const Entry* find(const std::string& name) const;
    const RoutineEntry* findRoutine(const std::string& name) const;

private:
    void put(const std::string& name, OpSignature sig, std::function<void(Behaviour&, const OpArg&)> fn);
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, RoutineEntry> routines_;
};

// What the engine knows of a behaviour class: its name and its operations.
struct ClassInfo {
    std::string name;
    OperationTable operations;
};

// Builds a class's info once. A behaviour class declares its operations with
//   static void describe(ClassInfo& c) { c.name = "splash"; c.operations.add("wait", &splash::wait); }
template <class T>
const ClassInfo& classInfoOf() {
    static const ClassInfo info = [] {
        ClassInfo c;
        if constexpr (requires(ClassInfo & ci) { T::describe(ci); }) T::describe(c);
        if (c.name.empty()) c.name = typeid(T).name();
        return c;
    }();
    return info;
}

}  // namespace eng
