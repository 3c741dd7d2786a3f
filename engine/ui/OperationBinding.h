#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Operations.h"

#include <string>

namespace eng {

// A named operation of a behaviour with an optional argument: what a button calls when clicked.
struct OperationBinding {
    Ref<Behaviour> target;
    std::string operation;  // empty: nothing bound
    OpArg argument;

    bool bound() const { return !operation.empty(); }
    // Same operation, and the argument reads the same (describeArg) as `arg`.
    bool matches(const std::string& op, const std::string& arg) const;
    // Calls it; a vanished target is one error line naming `owner` and the operation.
    void call(const std::string& owner) const;
    void call(const std::string& owner, const OpArg& arg) const;  // with this argument instead
};

}  // namespace eng
