/*
 * Gives a behaviour its calls by name and forwards its timers and routines to the engine, which
 * keeps their state. A name is looked up in the class's operation table, the argument's signature
 * is checked, and then the operation runs or its coroutine goes to the engine. Failed lookups and
 * mismatches end in a log line and a false or empty result.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
// Signatures must be equal; no conversion is tried. Callers test this before running anything, so
// a mismatch has no effect beyond the log line.
bool argumentFits(OpSignature wanted, const OpArg& arg, const std::string& cls, const std::string& op) {
    if (signatureOf(arg) == wanted) return true;
    Log::error(cls + "." + op + signatureName(wanted) + " was called with the argument " +
               signatureName(signatureOf(arg)) + " '" + describeArg(arg) + "'; not called");
    return false;
}
}  // namespace

void Behaviour::setEnabled(bool e) { engine().setBehaviourEnabled(*this, e); }

bool Behaviour::hasOperation(const std::string& operation) const {
    return info_->operations.find(operation) || info_->operations.findRoutine(operation);
}

bool Behaviour::call(const std::string& operation, const OpArg& arg) {
    // Plain operations are looked up before routines, so a name found in both runs as the plain
    // one here, while startRoutine by name looks at routines alone.
    if (const auto* e = info_->operations.find(operation)) {
        if (!argumentFits(e->signature, arg, className(), operation)) return false;
        e->call(*this, arg);
        return true;
    }
    if (const auto* r = info_->operations.findRoutine(operation)) {
        if (!argumentFits(r->signature, arg, className(), operation)) return false;
        engine().startRoutine(*this, r->start(*this, arg));
        return true;
    }
    Log::error(className() + " on '" + object().name() + "' has no operation named '" + operation + "'");
    return false;
}

void Behaviour::invoke(const std::string& operation, double delaySeconds) {
    // A negative repeat marks a single call; zero would already count as repeating.
    engine().addInvoke(*this, operation, delaySeconds, -1);
}

void Behaviour::invokeRepeating(const std::string& operation, double delaySeconds, double repeatSeconds) {
    engine().addInvoke(*this, operation, delaySeconds, repeatSeconds);
}

void Behaviour::cancelInvoke(const std::string& operation) { engine().cancelInvokes(*this, &operation); }
void Behaviour::cancelInvoke() { engine().cancelInvokes(*this, nullptr); }
bool Behaviour::isInvoking(const std::string& operation) const { return engine().isInvoking(*this, &operation); }
bool Behaviour::isInvoking() const { return engine().isInvoking(*this, nullptr); }

RoutineHandle Behaviour::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }

RoutineHandle Behaviour::startRoutine(const std::string& operation) {
    const auto* r = info_->operations.findRoutine(operation);
    if (!r) {
        Log::error(className() + " on '" + object().name() + "' has no routine named '" + operation + "'");
        return {};
    }
    // The empty argument means that just routines taking none can be started by name here.
    if (!argumentFits(r->signature, {}, className(), operation)) return {};
    return engine().startRoutine(*this, r->start(*this, {}));
}

void Behaviour::stopRoutine(const RoutineHandle& handle) { engine().stopRoutine(handle); }
void Behaviour::stopAllRoutines() { engine().stopRoutines(*this); }

}  // namespace eng
