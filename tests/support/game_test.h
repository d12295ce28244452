// The fixture every test starts from: a fresh engine context on a hand-driven
// clock (nothing moves until the test says so) and a capture of the log.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/context.h"
#include "engine/core/world.h"

namespace testing_support {

class GameTest : public ::testing::Test {
protected:
    GameTest() {
        auto clock = std::make_unique<engine::ManualClock>();
        clock_ = clock.get();
        ctx_.SetClock(std::move(clock));
    }

    engine::World& world() { return ctx_.world(); }
    engine::Time& time() { return ctx_.time(); }
    engine::ManualClock& clock() { return *clock_; }

    // One frame that lasts `seconds` of real time.
    void frame(double seconds = 1.0 / 60) {
        clock_->Advance(seconds);
        world().Frame();
    }
    // Runs frames of 1/60 s until `seconds` have passed.
    void tick(double seconds) {
        int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // A fresh empty folder under the system's temp folder, removed afterwards.
    std::filesystem::path TempFolder() {
        if (temp_.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "stickduel-test-XXXXXX").string();
            temp_ = mkdtemp(tmpl.data());
        }
        return temp_;
    }
    ~GameTest() override {
        if (!temp_.empty()) std::filesystem::remove_all(temp_);
    }

    engine::Context ctx_;
    engine::LogCapture log_;
    engine::ManualClock* clock_;

private:
    std::filesystem::path temp_;
};

}  // namespace testing_support
