/*
 * Runs downloads on one libcurl multi handle without blocking a frame. Get configures a transfer,
 * hands it to the multi handle and returns a request that active_ shares with the caller. From
 * then on the transfer moves only inside Poll, where libcurl calls OnWrite and OnHeader to fill
 * the request and Finish turns the result into a status and error text. The raw request pointers
 * given to libcurl stay valid because active_ keeps a request until Drop has released its
 * transfer, so Drop must come before a request leaves active_.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/context.h"
#include "engine/core/world.h"

namespace engine {

Http& Http::Current() {
    return Context::Current().Get<Http>();
}
namespace {

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}
CURL* Easy(void* p) {
    return static_cast<CURL*>(p);
}

// Adding 0.5 makes the cast round to nearest: 0.0296 s is 29.6 ms and gives 30. Negative settings
// become 0, which libcurl reads as no limit for the whole transfer and as its own default for
// connecting.
long Millis(double seconds) {
    return static_cast<long>(std::max(0.0, seconds) * 1000.0 + 0.5);
}

}  // namespace

HttpRequest::~HttpRequest() = default;

float HttpRequest::progress() const {
    if (done_) return 1.0f;
    if (announced_ <= 0) return 0.0f;
    // 256 bytes of an announced 1024 give 0.25; the clamp holds the result at 1 if the body
    // outgrows the announced length.
    return std::clamp(static_cast<float>(body_.size() / announced_), 0.0f, 1.0f);
}

std::size_t HttpRequest::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto& r = *static_cast<HttpRequest*>(self);
    std::size_t n = size * count;
    if (r.body_.size() + n > r.maxBytes_) {
        // The flag lets Finish report the size limit instead of libcurl's general write error. The
        // chunk is refused whole, so body_ never exceeds maxBytes_.
        r.oversized_ = true;
        return 0;  // ends the transfer with a write error
    }
    r.body_.append(data, n);
    return n;
}

std::size_t HttpRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& r = *static_cast<HttpRequest*>(self);
    std::size_t n = size * count;
    std::string_view line(data, n);
    // Every response (redirects included) opens with its status line; keep the last.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        r.statusLine_ = line;
    }
    return n;
}

Http::Http() {
    static std::once_flag once;
    // libcurl's global set-up is per process, while an Http belongs to one context.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    systemId_ = Context::Current().world().AddSystem(Phase::Input, [this] { Poll(); });
}

Http::~Http() {
    // The world (and with it the poll system) is gone before the context's
    // services; a request still held elsewhere ends as cancelled.
    for (auto& r : active_) {
        Drop(*r);
        r->error_ = "Request cancelled";
        r->done_ = true;
    }
    active_.clear();
    curl_multi_cleanup(Multi(multi_));
}

std::shared_ptr<HttpRequest> Http::Get(std::string_view url) {
    return Get(url, settings_);
}

std::shared_ptr<HttpRequest> Http::Get(std::string_view url, const HttpSettings& s) {
    std::shared_ptr<HttpRequest> r(new HttpRequest());
    r->url_ = url;
    r->maxBytes_ = s.maxBytes;
    // The transfer library reads the URL as a C string: a NUL would make it
    // fetch something other than what was asked for.
    if (url.empty() || url.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos) {
        r->error_ = "Invalid URL";
        r->done_ = true;
        return r;
    }
    CURL* easy = curl_easy_init();
    // libcurl keeps a pointer into this buffer and writes to it, so the string must not be resized
    // while the transfer lives.
    r->curlError_.assign(CURL_ERROR_SIZE, '\0');
    curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->curlError_.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // The first URL may be a file, but a redirect may not lead to one; otherwise a server's answer
    // could open a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(s.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(s.totalTimeout));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, s.lowSpeedLimit);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(std::ceil(s.lowSpeedTime))));
    // Ends the transfer early when the length is announced; OnWrite enforces the same cap when it
    // is not.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBytes));
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        r->error_ = "Cannot start request";
        r->done_ = true;
        return r;
    }
    r->easy_ = easy;
    active_.push_back(r);
    return r;
}

void Http::Drop(HttpRequest& r) {
    if (!r.easy_) return;
    curl_multi_remove_handle(Multi(multi_), Easy(r.easy_));
    curl_easy_cleanup(Easy(r.easy_));
    r.easy_ = nullptr;
}

void Http::Finish(HttpRequest& r, int code) {
    CURL* easy = Easy(r.easy_);
    // Read before Drop frees the handle. A file URL has no response code, so status_ is 0 and
    // passes the test for 400.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status_);
    if (r.oversized_ || code == CURLE_FILESIZE_EXCEEDED) {
        r.error_ = "Response larger than " + std::to_string(r.maxBytes_) + " bytes";
    } else if (code != CURLE_OK) {
        std::string detail = r.curlError_.c_str();
        r.error_ = detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(code)) : detail;
    } else if (r.status_ >= 400) {
        r.error_ = r.statusLine_.empty() ? "HTTP " + std::to_string(r.status_) : r.statusLine_;
    }
    Drop(r);
    r.done_ = true;
}

void Http::Poll() {
    if (active_.empty()) return;
    // A request nobody holds any more is not worth finishing.
    for (auto& r : active_)
        if (r.use_count() == 1) {
            Drop(*r);
            r->done_ = true;
        }
    std::erase_if(active_, [](const auto& r) { return r->done_; });

    int still = 0;
    curl_multi_perform(Multi(multi_), &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        // CURLINFO_PRIVATE leads from the handle back to its request. msg must not be read after
        // Finish, because removing the handle invalidates it.
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        Finish(*static_cast<HttpRequest*>(priv), msg->data.result);
    }
    for (auto& r : active_) {
        if (r->done_ || !r->easy_) continue;
        // Stays -1 while the length is unknown, which progress() reports as 0.
        curl_off_t length = -1;
        curl_easy_getinfo(Easy(r->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        r->announced_ = static_cast<double>(length);
    }
    std::erase_if(active_, [](const auto& r) { return r->done_; });
}

}  // namespace engine
