// The main base's popups on the shipped content: the game's assets, tables
// and templates, a new player's record with its commands, the mixer with its
// sound switches, the object pool, and a watch on the game events sent.
// Screens are made as the game scene makes them (a canvas at 60 with the
// screen's view and component, fields first, then enabled).
#pragma once
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "corelib/async.h"
#include "corelib/easy_pool.h"
#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"
#include "game/progress/user_info_asset.h"
#include "services/sound/audio_mixer_controller.h"
#include "support/game_content.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vevent.h"

namespace testing_support {

class PopupTest : public WithGameContent<UiTest> {
protected:
    PopupTest() {
        corelib::Async::Initialize();
        corelib::EasyPool::Initialize();
        record_ = LoadPlayerRecord();
        auto& mixer = world().CreateObject("AudioMixer").AddComponent<services::AudioMixerController>();
        mixer.audioMixer = engine::AudioSystem::Current().mixer();
        engine::Views::Current().CloseOnKey("escape");
        engine::GameEvents::Current().Listen([this](const engine::GameEvent* e) {
            if (e) sent.push_back(e->name);
        });
        frame();
    }
    ~PopupTest() override { world().Clear(); }

    game::UserInfo& info() { return record_->info(); }

    // The screen T under its own canvas, its fields set by `fields` before it is enabled.
    template <class T>
    T& Screen(const std::string& name, const std::function<void(T&)>& fields = {}) {
        auto& canvas = MakeCanvas(name + "Canvas", 60);
        auto& o = world().CreateObject(name, &canvas);
        o.SetActive(false);
        o.AddComponent<engine::RectTransform>().Stretch();
        auto& view = o.AddComponent<engine::View>();
        view.viewName = name;
        view.animation = engine::ViewAnimation::None;
        T& screen = o.AddComponent<T>();
        if (fields) fields(screen);
        o.SetActive(true);
        view.Show();
        return screen;
    }

    float MasterDb() {
        float db = 1;
        EXPECT_TRUE(engine::AudioSystem::Current().mixer()->GetFloat("VolumeMaster", db));
        return db;
    }
    // A tap at the middle of the component's rect, through the UI.
    void Tap(const engine::Component* c) {
        ASSERT_NE(c, nullptr);
        frame();  // laid out where it is now
        auto corners = c->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
        Click((corners[0] + corners[2]) * 0.5f);
    }
    // What the main base's button does: the game event, then the show event.
    void Open(const char* gameEvent, varasset::VEvent& show) {
        engine::GameEvents::Current().Send(gameEvent);
        show.Trigger();
    }
    // Warnings, less the navigation graph's about screens this fixture does not make.
    int Warnings() const {
        int n = 0;
        for (auto& t : log_.Texts(engine::LogLevel::Warning)) n += t.rfind("No view named ", 0) != 0;
        return n;
    }
    void Escape() {
        input().InjectKey("escape");
        frame();
    }
    int Logged(engine::LogLevel level, const std::string& text) const {
        auto texts = log_.Texts(level);
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    int Sent(const std::string& name) const {
        return static_cast<int>(std::count(sent.begin(), sent.end(), name));
    }
    std::string Saved() {
        std::ifstream in(record_->SavePath());
        return {std::istreambuf_iterator<char>(in), {}};
    }

    game::UserInfoAsset* record_ = nullptr;
    std::vector<std::string> sent;
};

}  // namespace testing_support
