#pragma once
#include <string>
#include <string_view>

namespace eng {

class Trace;

// Opens a URL in the system (the browser, or a store app on Android). Only http://, https://,
// market:// and amzn:// URLs pass; anything else is one error line and nothing is opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Checks url, emits the trace event `open_url` {"url"} and launches it. False when refused or
    // when the launch could not start.
    bool open(const std::string& url);
    // One of the four schemes (any letter case), something after "://", no spaces or controls.
    static bool isAllowed(std::string_view url);
    void setTrace(Trace* trace) { trace_ = trace; }  // Services wires the run's trace in

protected:
    virtual bool launch(const std::string& url) = 0;  // url already passed isAllowed

private:
    Trace* trace_ = nullptr;
};

}  // namespace eng
