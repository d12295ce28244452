// config-server: serves a folder of configuration tables over HTTP on the
// loopback interface, so the game's fetch path can be run by hand:
//   config-server --root content/tables --port 8080
// Port 0 picks a free port; the address is printed once it listens. Only
// regular files inside the folder are served. --delay-ms holds every answer
// back that long, as a slow network would.
#include <httplib.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "tools/config-server/served_path.h"

int main(int argc, char** argv) {
    CLI::App app{"Serves a folder of configuration tables on the loopback interface."};
    std::string root = "content/tables";
    int port = 0;
    int delayMs = 0;
    app.add_option("--root", root, "folder to serve")->check(CLI::ExistingDirectory);
    app.add_option("--port", port, "port to listen on (0: any free one)")->check(CLI::Range(0, 65535));
    app.add_option("--delay-ms", delayMs, "milliseconds to wait before each answer")
        ->check(CLI::Range(0, 600000));
    CLI11_PARSE(app, argc, argv);

    // SIGINT and SIGTERM stop the server from a thread of their own.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::Server server;
    server.Get(".*", [&root, delayMs](const httplib::Request& req, httplib::Response& res) {
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        auto file = config_server::ServedPath(root, req.target.substr(0, req.target.find('?')));
        if (!file) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        std::string type = file->extension() == ".json" ? "application/json" : "text/tab-separated-values";
        res.set_content(body.str(), type);
        std::cout << req.method << " " << req.path << " -> " << file->filename().string() << std::endl;
    });

    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                          : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        std::cerr << "config-server: cannot listen on 127.0.0.1:" << port << std::endl;
        return 1;
    }
    std::cout << "config-server: serving " << std::filesystem::absolute(root).string()
              << " on http://127.0.0.1:" << bound << "/" << std::endl;
    std::thread stopper([&server, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        server.stop();
    });
    server.listen_after_bind();
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return 0;
}
