#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

namespace {
int curlUsers = 0;  // curl_global_init / cleanup pair, counted over every client

}  // namespace

// Lets the host table be searched by a view into the URL, so a queued request copies no string.
struct HostNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

struct HttpClient::Impl {
    using Clock = std::chrono::steady_clock;

    struct Waiting {
        std::shared_ptr<HttpRequest> request;
        Clock::time_point deadline;  // get() plus the time-out then in force
        std::chrono::milliseconds connectTimeout;
    };
    struct Host {
        int running = 0;
        std::deque<Waiting> waiting;
    };
    // An entry of `hosts`: its key is the host's name, and entries never move or go before the client.
    using HostEntry = std::pair<const std::string, Host>;
    struct Transfer {
        std::shared_ptr<HttpRequest> request;  // keeps fire-and-forget requests alive
        HostEntry* host = nullptr;
        std::vector<uint8_t> body;
        bool tooLarge = false;  // the body went over the request's cap and the transfer was cut
        bool paused = false;    // held until the next poll: this poll's bytes are spent
        std::size_t* pollBudget = nullptr;
        char errorText[CURL_ERROR_SIZE] = {};

        // Returning less than it was given makes curl end the transfer with a write error.
        static size_t append(char* data, size_t size, size_t count, void* self) {
            auto* t = static_cast<Transfer*>(self);
            size_t n = size * count;
            if (t->body.size() + n > t->request->maxBodyBytes()) {
                t->tooLarge = true;
                return 0;
            }
            // curl keeps the bytes of a paused call and gives them again once resumed.
            if (*t->pollBudget == 0) {
                t->paused = true;
                return CURL_WRITEFUNC_PAUSE;
            }
            *t->pollBudget -= std::min(*t->pollBudget, n);
            // Past a small body, room up to the cap at once: doubling a body of megabytes copies it
            // and touches fresh pages all in one frame, while reserved pages are touched as bytes come.
            if (t->body.size() + n > reserveAllAbove && t->body.capacity() < t->request->maxBodyBytes())
                t->body.reserve(t->request->maxBodyBytes());
            t->body.insert(t->body.end(), data, data + n);
            return n;
        }
    };

    static constexpr std::size_t reserveAllAbove = 64 * 1024;
    // What one poll takes in over every transfer (the call that crosses it still completes): a
    // server that sends as fast as loopback can would otherwise have a frame copy megabytes.
    static constexpr std::size_t bytesPerPoll = 64 * 1024;
    std::size_t pollBudget = bytesPerPoll;

    CURLM* multi = nullptr;
    // unique_ptr: curl holds pointers to body and errorText for the life of the transfer.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    std::unordered_map<std::string, Host, HostNameHash, std::equal_to<>> hosts;
    std::size_t waitingCount = 0;
    std::size_t liveHandles = 0;  // curl_easy_init less curl_easy_cleanup

    void cleanup(CURL* easy) {
        curl_easy_cleanup(easy);
        --liveHandles;
    }

    HostEntry& hostFor(std::string_view name);
    void launch(Waiting waiting, HostEntry& host);
    void startWaiting(Clock::time_point now);
};

namespace {

// "scheme://host:port" as written, the key the per-host limit counts by. One pass over the host:
// find_first_of would search its three stops at every byte of a long query.
std::string_view hostOf(std::string_view url) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return url;
    std::size_t end = scheme + 3;
    while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#') ++end;
    return url.substr(0, end);
}

}  // namespace

HttpClient::Impl::HostEntry& HttpClient::Impl::hostFor(std::string_view name) {
    auto found = hosts.find(name);
    if (found == hosts.end()) found = hosts.emplace(std::string(name), Host{}).first;
    return *found;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    if (curlUsers++ == 0) curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
    if (!impl_->multi) {
        Log::error("HttpClient: curl_multi_init failed; every request will fail");
        return;
    }
    // Redirects to one host count against the same limit as the requests themselves.
    curl_multi_setopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(maxConnectionsPerHost));
}

HttpClient::~HttpClient() {
    for (auto& [easy, transfer] : impl_->transfers) {
        if (impl_->multi) curl_multi_remove_handle(impl_->multi, easy);
        impl_->cleanup(easy);
        finish(*transfer->request, 0, {}, "the HTTP client shut down before the request finished");
    }
    impl_->transfers.clear();
    for (auto& [host, queue] : impl_->hosts)
        for (Impl::Waiting& waiting : queue.waiting)
            finish(*waiting.request, 0, {}, "the HTTP client shut down before the request finished");
    impl_->hosts.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    if (--curlUsers == 0) curl_global_cleanup();
}

std::size_t HttpClient::pendingCount() const { return impl_->transfers.size() + impl_->waitingCount; }

std::size_t HttpClient::liveHandles() const { return impl_->liveHandles; }

void HttpClient::start(const std::shared_ptr<HttpRequest>& request) {
    Impl::Waiting waiting{request, Impl::Clock::now() + timeout_, connectTimeout_};
    Impl::HostEntry& host = impl_->hostFor(hostOf(request->url()));
    Impl::Host& queue = host.second;
    if (queue.running < maxConnectionsPerHost) {
        impl_->launch(std::move(waiting), host);
    } else {
        queue.waiting.push_back(std::move(waiting));
        ++impl_->waitingCount;
    }
}

// Hands one request to curl with what is left of its time-out.
void HttpClient::Impl::launch(Waiting waiting, HostEntry& host) {
    const std::shared_ptr<HttpRequest>& request = waiting.request;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(waiting.deadline - Clock::now());
    if (left.count() <= 0) {
        finish(*request, 0, {}, "timed out waiting for a connection to " + host.first);
        return;
    }
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy) {
        finish(*request, 0, {}, "cannot start an HTTP transfer (curl initialisation failed)");
        return;
    }
    ++liveHandles;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->host = &host;
    transfer->pollBudget = &pollBudget;

    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: the string forms; the bitmask forms are deprecated
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(left.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(left, waiting.connectTimeout).count()));
    // No SIGALRM for time-outs: the game has other threads (audio, speech, curl's resolver).
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "FamilyDay");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // A declared length over the cap ends the transfer before the body comes.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request->maxBodyBytes()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);

    CURLMcode added = curl_multi_add_handle(multi, easy);
    if (added != CURLM_OK) {
        cleanup(easy);
        finish(*request, 0, {}, std::string("cannot start an HTTP transfer: ") + curl_multi_strerror(added));
        return;
    }
    transfers.emplace(easy, std::move(transfer));
    ++host.second.running;
}

// Waiting requests past their time-out end now; the others fill the free places of their host.
void HttpClient::Impl::startWaiting(Clock::time_point now) {
    if (waitingCount == 0) return;
    for (HostEntry& host : hosts) {
        const std::string& name = host.first;
        Host& queue = host.second;
        for (auto it = queue.waiting.begin(); it != queue.waiting.end();) {
            if (it->deadline > now) {
                ++it;
                continue;
            }
            finish(*it->request, 0, {}, "timed out waiting for a connection to " + name);
            it = queue.waiting.erase(it);
            --waitingCount;
        }
        while (queue.running < maxConnectionsPerHost && !queue.waiting.empty()) {
            Waiting next = std::move(queue.waiting.front());
            queue.waiting.pop_front();
            --waitingCount;
            launch(std::move(next), host);
        }
    }
}

void HttpClient::poll() {
    if (!impl_->multi || pendingCount() == 0) return;
    impl_->startWaiting(Impl::Clock::now());
    if (impl_->transfers.empty()) return;
    impl_->pollBudget = Impl::bytesPerPoll;
    for (auto& [easy, transfer] : impl_->transfers) {
        if (!transfer->paused) continue;
        transfer->paused = false;
        curl_easy_pause(easy, CURLPAUSE_CONT);
    }
    int running = 0;
    CURLMcode performed = curl_multi_perform(impl_->multi, &running);
    if (performed != CURLM_OK)
        Log::error(std::string("HttpClient: curl_multi_perform failed: ") + curl_multi_strerror(performed));

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Read the message before removing the handle: removal invalidates it.
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto found = impl_->transfers.find(easy);
        if (found == impl_->transfers.end()) continue;
        std::unique_ptr<Impl::Transfer> transfer = std::move(found->second);
        impl_->transfers.erase(found);
        --transfer->host->second.running;

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            error = bodyTooLargeError(transfer->request->maxBodyBytes());
            // What arrived before the cap is only the start of the body: not something to read.
            transfer->body.clear();
        } else if (result != CURLE_OK) {
            error = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(result);
            while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
        }
        curl_multi_remove_handle(impl_->multi, easy);
        impl_->cleanup(easy);
        finish(*transfer->request, status, std::move(transfer->body), std::move(error));
    }
}

}  // namespace eng
