// A real HTTP server on a free loopback port, run in a thread for the length
// of a test, with the faults the game's downloads must survive: error
// statuses, a body cut short, a trickle, a peer that never answers, a port
// that refuses.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace testing_support {

class HttpTestServer {
public:
    HttpTestServer();  // listening when constructed
    ~HttpTestServer();

    int port() const;
    std::string Url(std::string_view path) const;  // http://127.0.0.1:PORT + path

    void Serve(std::string path, std::string body, int status = 200);
    // Announces `announced` bytes, sends `body`, then drops the connection.
    void Cut(std::string path, std::string body, std::size_t announced);
    // Sends one byte every `intervalMs` milliseconds.
    void Trickle(std::string path, std::string body, int intervalMs);
    int Hits(std::string_view path) const;
    int TotalHits() const;

    // Closes the port; later requests are refused.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A port that accepts connections (the kernel completes them) and never
// reads or answers.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port nothing listens on.
int RefusedPort();

}  // namespace testing_support
