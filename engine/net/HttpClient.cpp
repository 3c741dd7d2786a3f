#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"

#include <curl/curl.h>

#include <unordered_map>

namespace eng {

namespace {
int curlUsers = 0;  // curl_global_init / cleanup pair, counted over every client

size_t appendBody(char* data, size_t size, size_t count, void* body) {
    auto* out = static_cast<std::vector<uint8_t>*>(body);
    out->insert(out->end(), data, data + size * count);
    return size * count;
}
}  // namespace

struct HttpClient::Impl {
    struct Transfer {
        std::shared_ptr<HttpRequest> request;  // keeps fire-and-forget requests alive
        std::vector<uint8_t> body;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    // unique_ptr: curl holds pointers to body and errorText for the life of the transfer.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    if (curlUsers++ == 0) curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
    if (!impl_->multi) Log::error("HttpClient: curl_multi_init failed; every request will fail");
}

HttpClient::~HttpClient() {
    for (auto& [easy, transfer] : impl_->transfers) {
        if (impl_->multi) curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
        finish(*transfer->request, 0, {}, "the HTTP client shut down before the request finished");
    }
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    if (--curlUsers == 0) curl_global_cleanup();
}

std::size_t HttpClient::pendingCount() const { return impl_->transfers.size(); }

void HttpClient::start(const std::shared_ptr<HttpRequest>& request) {
    CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
    if (!easy) {
        finish(*request, 0, {}, "cannot start an HTTP transfer (curl initialisation failed)");
        return;
    }
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->request = request;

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
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeout_.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout_.count()));
    // No SIGALRM for time-outs: the game has other threads (audio, speech, curl's resolver).
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "FamilyDay");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);

    CURLMcode added = curl_multi_add_handle(impl_->multi, easy);
    if (added != CURLM_OK) {
        curl_easy_cleanup(easy);
        finish(*request, 0, {}, std::string("cannot start an HTTP transfer: ") + curl_multi_strerror(added));
        return;
    }
    impl_->transfers.emplace(easy, std::move(transfer));
}

void HttpClient::poll() {
    if (!impl_->multi || impl_->transfers.empty()) return;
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

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (result != CURLE_OK) {
            error = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(result);
            while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
        }
        curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
        finish(*transfer->request, status, std::move(transfer->body), std::move(error));
    }
}

}  // namespace eng
