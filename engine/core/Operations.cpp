/*
 * Stores a class's named operations and looks them up, with helpers that name an argument's type
 * and print its value. Plain operations and routines live in separate maps, so a caller searches
 * each by its own find, which returns null for an unknown name.
 */
#include "engine/core/Operations.h"

#include "engine/core/Object.h"

#include <cstdio>

namespace eng {

const char* signatureName(OpSignature s) {
    switch (s) {
        case OpSignature::None: return "()";
        case OpSignature::Int: return "(int)";
        case OpSignature::Float: return "(float)";
        case OpSignature::Bool: return "(bool)";
        case OpSignature::String: return "(string)";
        case OpSignature::Object: return "(object)";
    }
    return "(?)";
}

// Relies on OpSignature listing its values in the same order as the alternatives of OpArg: an int
// is alternative 1 and Int is 1. Change both together.
OpSignature signatureOf(const OpArg& arg) { return static_cast<OpSignature>(arg.index()); }

std::string describeArg(const OpArg& arg) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(float v) const {
            // %g drops trailing zeros, giving "0.5" where std::to_string gives "0.500000".
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", v);
            return buf;
        }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const Ref<Object>& v) const { return v ? v->name() : "null"; }
    };
    return std::visit(Visitor{}, arg);
}

const OperationTable::Entry* OperationTable::find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

const OperationTable::RoutineEntry* OperationTable::findRoutine(const std::string& name) const {
    auto it = routines_.find(name);
    return it == routines_.end() ? nullptr : &it->second;
}

void OperationTable::put(const std::string& name, OpSignature sig, std::function<void(Behaviour&, const OpArg&)> fn) {
    // Adding a name again replaces the earlier entry, even one with another signature.
    entries_[name] = Entry{sig, std::move(fn)};
}

}  // namespace eng
