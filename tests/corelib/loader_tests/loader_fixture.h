// A launch of the game for the loader's tests: its own engine context over a
// data folder that outlives it, so a second launch finds the first one's
// cache. Frames are driven by hand; downloads go to a loopback server.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "corelib/file_version_manager.h"
#include "corelib/loader.h"
#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/world.h"
#include "engine/net/http.h"

namespace loader_testing {

namespace fs = std::filesystem;

struct Launch {
    engine::Context ctx;
    engine::LogCapture log;

    explicit Launch(const fs::path& data) {
        ctx.paths().persistentData = data;
        auto& s = ctx.Get<engine::Http>().settings();
        s.connectTimeout = 1;
        s.totalTimeout = 0.5;
        corelib::Loader::Initialize();
    }
    void frame() { ctx.world().Frame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until `done`; the deadline only keeps a broken build from hanging.
    void RunUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the loader never got there";
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

class LoaderTest : public ::testing::Test {
protected:
    LoaderTest() {
        std::string tmpl = (fs::temp_directory_path() / "stickduel-loader-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        data_ = root_ / "data";
    }
    ~LoaderTest() override { fs::remove_all(root_); }

    // The cache id, outside any launch.
    static std::string IdOf(const std::string& url) {
        engine::Context scratch;
        return corelib::Loader::GetAutoId(url).value_or("");
    }

    fs::path data1() const { return data_ / "data1"; }
    fs::path versionFile() const { return data_ / "sys" / "version.json"; }
    std::string VersionJson() const { return engine::ReadFile(versionFile()).value_or("<none>"); }

    // Every file under the test's root folder, relative to it.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root_))
            if (!e.is_directory()) out.push_back(fs::relative(e.path(), root_).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_;
    fs::path data_;
};

}  // namespace loader_testing
