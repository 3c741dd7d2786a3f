/*
 * Matches a named operation against text and calls it on its target; the short call passes the
 * stored argument to the longer one, so both share the same checks for an unbound or vanished
 * target.
 */
#include "engine/ui/OperationBinding.h"

#include "engine/core/Log.h"

namespace eng {

bool OperationBinding::matches(const std::string& op, const std::string& arg) const {
    return bound() && operation == op && describeArg(argument) == arg;
}

void OperationBinding::call(const std::string& owner) const { call(owner, argument); }

void OperationBinding::call(const std::string& owner, const OpArg& arg) const {
    if (!bound()) return;
    Behaviour* b = target.get();
    if (!b) {
        Log::error(owner + ": the behaviour bound to '" + operation + "' is gone; not called");
        return;
    }
    b->call(operation, arg);
}

}  // namespace eng
