// HTTP GET for the game: a request is started with Http::Get and polled by
// the engine once per frame (Phase::Input), so no frame ever waits on the
// network. A request reports progress, done and error flags, the HTTP status,
// the response bytes and its text. Certificate checks stay on; connect,
// low-speed and overall time-outs and a size cap come from HttpSettings; an
// HTTP status of 400 or more is an error. "file://" URLs are read the same way
// (the loader reads cached images and sounds through them).
//
// The Http service is one per engine Context (Http::Current()).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpSettings {
    double connectTimeout = 5;         // seconds to establish the connection
    long lowSpeedLimit = 100;          // bytes per second below which...
    double lowSpeedTime = 10;          // ...for this long (whole seconds, at least 1) the transfer ends
    double totalTimeout = 30;          // seconds for the whole file
    std::size_t maxBytes = 32u << 20;  // a bigger response is an error
};

class Http;

class HttpRequest {
public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Done with a network error, a time-out, a cut body, an oversized body or
    // an HTTP status of 400 or more.
    bool isError() const { return done_ && !error_.empty(); }
    const std::string& error() const { return error_; }
    long status() const { return status_; }
    // 0..1: received over announced length; 0 while the length is unknown, 1 when done.
    float progress() const;
    std::size_t receivedBytes() const { return body_.size(); }
    // The body as received (also for an HTTP error).
    const std::string& text() const { return body_; }
    std::vector<std::uint8_t> bytes() const { return {body_.begin(), body_.end()}; }

private:
    friend class Http;
    HttpRequest() = default;
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    std::string url_;
    std::string body_;
    std::string error_;
    std::string statusLine_;
    std::string curlError_;
    long status_ = 0;
    double announced_ = -1;
    std::size_t maxBytes_ = 0;
    bool oversized_ = false;
    bool done_ = false;
    void* easy_ = nullptr;  // the running transfer, none once done
};

class Http {
public:
    static Http& Current();

    // Hooks its poll into the current world's input phase.
    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    HttpSettings& settings() { return settings_; }

    // Starts a GET with the current settings (or the given ones). A URL the
    // transfer library refuses, or one holding a NUL or a line break, gives a
    // request that is already done with an error.
    std::shared_ptr<HttpRequest> Get(std::string_view url);
    std::shared_ptr<HttpRequest> Get(std::string_view url, const HttpSettings& settings);

    // Advances every running transfer without waiting and finishes the ones
    // that ended. Runs once per frame; tests may call it directly.
    void Poll();
    int running() const { return static_cast<int>(active_.size()); }

private:
    void Finish(HttpRequest& request, int curlCode);
    void Drop(HttpRequest& request);

    HttpSettings settings_;
    void* multi_ = nullptr;
    std::vector<std::shared_ptr<HttpRequest>> active_;
    int systemId_ = 0;
};

// How the device reaches the network, read from the interfaces that are up.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
NetworkReachability InternetReachability();
const char* NetworkReachabilityName(NetworkReachability r);

}  // namespace engine
