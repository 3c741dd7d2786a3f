#pragma once
#include "engine/net/HttpRequest.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;
class Trace;

// HTTP GET as game code sees it. The real client is HttpClient; tests use FakeHttpService.
// Everything runs on the main thread: no locks, no callbacks, requests only change in poll().
class HttpService {
public:
    virtual ~HttpService() = default;

    // Starts a GET of url and emits the trace event `http_request` {"url"}. The service keeps the
    // request alive until it finishes, so a caller may drop it (fire and forget).
    // A body over maxBodyBytes ends the request with an error.
    std::shared_ptr<HttpRequest> get(std::string url, std::size_t maxBodyBytes = HttpRequest::defaultMaxBodyBytes);
    // Called once per frame by the engine: advances the transfers without blocking.
    virtual void poll() = 0;
    virtual std::size_t pendingCount() const = 0;    // requests started and not yet done
    void setTrace(Trace* trace) { trace_ = trace; }  // Services wires the run's trace in

protected:
    virtual void start(const std::shared_ptr<HttpRequest>& request) = 0;
    // Marks the request done. A non-empty transportError wins; then a body over the request's cap;
    // else a status outside 2xx is "HTTP n".
    static void finish(HttpRequest& request, long status, std::vector<uint8_t> body, std::string transportError);
    static std::string bodyTooLargeError(std::size_t maxBodyBytes);

private:
    Trace* trace_ = nullptr;
};

namespace Http {
// Polls the engine's HTTP service in its first phase, so a routine waiting on a request that
// finished since the last frame resumes in this frame, and every phase sees the same state of the
// transfers. The URL opener is polled there too, for links whose opener failed after it started.
void pollEveryFrame(Engine& engine);
}  // namespace Http

}  // namespace eng
