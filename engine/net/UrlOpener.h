#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

class Trace;

// Opens a URL in the system (the browser, or a store app on Android). Only http://, https://,
// market:// and amzn:// URLs pass; anything else is one error line and nothing is opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Called from poll() when a launch that started later fails (the opener exits non-zero).
    using LateFailure = std::function<void()>;

    // Checks url, emits the trace event `open_url` {"url"} and launches it. False when refused or
    // when the launch could not start; a launch that starts and fails afterwards calls
    // onLateFailure from a later poll().
    bool open(const std::string& url, LateFailure onLateFailure = {});
    // Once a frame (Http::pollEveryFrame): looks at the launches still running, never waits.
    virtual void poll() {}
    // One of the four schemes (any letter case), something after "://", no spaces or controls.
    static bool isAllowed(std::string_view url);
    void setTrace(Trace* trace) { trace_ = trace; }  // Services wires the run's trace in

protected:
    virtual bool launch(const std::string& url) = 0;  // url already passed isAllowed
    // The late-failure callback of the open() running now; launch() takes it if it can fail late.
    LateFailure takeLateFailure() { return std::exchange(lateFailure_, {}); }

private:
    Trace* trace_ = nullptr;
    LateFailure lateFailure_;
};

}  // namespace eng
