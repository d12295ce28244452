/*
 * Serves canned answers from a cpp-httplib server on its own thread. Tests register routes by
 * path; one catch-all GET handler looks the path up under the mutex, copies the route and answers
 * it whole, cut short or byte by byte. Both threads share the Impl, so it must outlive the server
 * thread, which Stop joins. Raw sockets supply the two peers that give no HTTP answer at all, the
 * silent port and the refused one.
 */
#include "http_test_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {
// Only Plain reads status, only Cut reads announced and only Trickle reads intervalMs. Serve, Cut
// and Trickle fill the fields by position, so their order matters.
struct Route {
    enum Kind { Plain, Cut, Trickle } kind = Plain;
    std::string body;
    int status = 200;
    std::size_t announced = 0;
    int intervalMs = 0;
};
}  // namespace

// The mutex guards routes and hits. stopping is atomic because the Trickle sender reads it without
// the lock; stopped is a plain bool, so Stop is for one thread at a time.
struct HttpTestServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, Route, std::less<>> routes;
    std::map<std::string, int, std::less<>> hits;
    std::atomic<bool> stopping{false};
    bool stopped = false;
};

HttpTestServer::HttpTestServer() : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.server.Get(".*", [&s](const httplib::Request& req, httplib::Response& res) {
        Route route;
        {
            // Held for the lookup and copy only, so a slow answer doesn't block Serve or Hits. The
            // count goes up before the lookup, so paths that get a 404 are counted too.
            std::lock_guard lock(s.mutex);
            ++s.hits[req.path];
            auto it = s.routes.find(req.path);
            if (it == s.routes.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            route = it->second;
        }
        switch (route.kind) {
            case Route::Plain:
                res.status = route.status;
                res.set_content(route.body, "text/plain");
                break;
            case Route::Cut:
                res.set_content_provider(route.announced, "text/plain",
                                         [body = route.body](size_t offset, size_t, httplib::DataSink& sink) {
                                             // With a 500 byte body and 1000 announced, the first
                                             // call sends all 500 at offset 0; the next comes with
                                             // offset 500 and returns false, which ends the answer
                                             // early.
                                             if (offset < body.size())
                                                 sink.write(body.data() + offset, body.size() - offset);
                                             return offset < body.size();  // then the connection drops
                                         });
                break;
            case Route::Trickle:
                res.set_chunked_content_provider(
                    "text/plain", [&s, route](size_t offset, httplib::DataSink& sink) {
                        // Checked before each byte, so Stop waits about one interval at most, not
                        // for the rest of the body.
                        if (s.stopping || offset >= route.body.size()) {
                            sink.done();
                            return !s.stopping.load();
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(route.intervalMs));
                        return sink.write(route.body.data() + offset, 1);
                    });
                break;
        }
    });
    // One request per connection, so stopping never waits on an idle keep-alive.
    s.server.set_keep_alive_max_count(1);
    s.port = s.server.bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, so unwinding has no running thread to deal with.
    if (s.port <= 0) throw std::runtime_error("test server: cannot bind a loopback port");
    // The wait below holds the constructor until the loop runs, so neither a request nor Stop can
    // come before it.
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::~HttpTestServer() {
    Stop();
}

int HttpTestServer::port() const {
    return impl_->port;
}

std::string HttpTestServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

void HttpTestServer::Serve(std::string path, std::string body, int status) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[std::move(path)] = Route{Route::Plain, std::move(body), status, 0, 0};
}

void HttpTestServer::Cut(std::string path, std::string body, std::size_t announced) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[std::move(path)] = Route{Route::Cut, std::move(body), 200, announced, 0};
}

void HttpTestServer::Trickle(std::string path, std::string body, int intervalMs) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[std::move(path)] = Route{Route::Trickle, std::move(body), 200, 0, intervalMs};
}

int HttpTestServer::Hits(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    return it == impl_->hits.end() ? 0 : it->second;
}

int HttpTestServer::TotalHits() const {
    std::lock_guard lock(impl_->mutex);
    int n = 0;
    for (auto& [path, count] : impl_->hits) n += count;
    return n;
}

// Later calls return early, so a test may stop the server itself before the destructor does.
// stopping is raised first to let Trickle senders leave their loops; the join then makes it fine
// to free the Impl that the handler refers to.
void HttpTestServer::Stop() {
    if (impl_->stopped) return;
    impl_->stopped = true;
    impl_->stopping = true;
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

namespace {
// Port 0 lets the kernel pick a free port, which getsockname reads back. The socket is bound but
// not listening, and the caller must close it.
int BoundLoopbackSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("test server: cannot bind a loopback socket");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}
}  // namespace

SilentPort::SilentPort() {
    fd_ = BoundLoopbackSocket(port_);
    ::listen(fd_, 16);
}

SilentPort::~SilentPort() {
    if (fd_ >= 0) ::close(fd_);
}

// Binding and closing yields a number that was free a moment ago. It refuses connections only
// until another socket takes it, so use it right away.
int RefusedPort() {
    int port = 0;
    ::close(BoundLoopbackSocket(port));
    return port;
}

}  // namespace testing_support
