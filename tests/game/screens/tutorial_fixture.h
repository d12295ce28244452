// The tutorial over a small stand-in for the main base: the shoot training's
// three upgrade buttons on a canvas of their own (as a training selector
// keeps them), the mission, fight and run-training buttons, a full-screen
// training tap area under it all that raises the training tap event, and the
// tutorial layer on its canvas at 80, bound to the shared assets as the game
// scene binds it. Every button counts its own clicks; taps go through the
// input queue and the UI like a player's.
#pragma once
#include <map>
#include <string>

#include "engine/render/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/screens/tutorial_control.h"
#include "game/screens/tutorial_upgrade.h"
#include "tests/game/screens/brief_search_fixture.h"
#include "tests/game/screens/screen_rects.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"
#include "varasset/vref_kinds.h"

namespace testing_support {

class TutorialTest : public BriefSearchTest {
protected:
    struct Planted {
        int flags = 255;
        int status = 0;
        int mission = 1, stage = 1;
        std::string mode = "shoot";
    };

    // The main base stand-in and the tutorial, started on a record holding `p`.
    void Start(const Planted& p, bool fightOpen = true) {
        ASSERT_TRUE(loaded_);
        user().scenaristTutorial = static_cast<game::ScenaristTutorial>(p.flags);
        user().statusTutorial = p.status;
        At(p.mission, p.stage);
        Asset<varasset::StringAsset>("Game.Mode")->Value(p.mode);

        auto& training = MakeCanvas("TrainingCanvas", 5);
        Button(training, "TapArea", {0, 0}, {540, 960}).onClick.AddListener(&training, [] {
            varasset::VUtils::SafeTrigger(
                engine::Assets::Current().FindAs<varasset::VEvent>("Game.EventUserTapTap"));
        });
        auto& base = MakeCanvas("MainbaseCanvas", 20);
        auto& upgrades = world().CreateObject("Upgrades", &base);
        upgrades.AddComponent<engine::RectTransform>().Stretch();
        upgrades.AddComponent<engine::Canvas>();
        upgrades.AddComponent<engine::GraphicRaycaster>();
        Publish("Game.RefTutorialTargetBtnExercise", Button(upgrades, "BtnExercise", {40, 120}, {140, 140}));
        Publish("Game.RefTutorialTargetBtnSpeed", Button(upgrades, "BtnSpeed", {200, 120}, {140, 140}));
        Publish("Game.RefTutorialTargetBtnAccuracy", Button(upgrades, "BtnAccuracy", {360, 120}, {140, 140}));
        Publish("Game.RefTutorialBtnMissionBrief", Button(base, "BtnMission", {24, 840}, {96, 96}));
        Publish("Game.RefTutorialTargetBtnFight", Button(base, "BtnFight", {170, 300}, {200, 80}));
        Publish("Game.RefTutorialBtnTrainingModeRun", Button(base, "BtnRun", {420, 840}, {96, 96}));
        Button(base, "BtnSetting", {24, 720}, {96, 96});
        for (auto& [name, ref] : unpublished_) Asset<varasset::VRef_SceneItem>(ref)->SetObject(nullptr);

        auto& layer = MakeCanvas("TutorialCanvas", 80);
        // Bound before it is enabled, as the scene builds it.
        auto& holder = world().CreateObject("Tutorial", &layer);
        holder.SetActive(false);
        holder.AddComponent<engine::RectTransform>().Stretch();
        tutorial = &holder.AddComponent<game::TutorialControl>();
        Bind(*tutorial);
        holder.SetActive(true);
        phase()->Value(0);
        tutorial->StartController(nullptr);
        Asset<varasset::BoolAsset>("Game.ViewMainBaseShowDone")->Value(true);
        Asset<varasset::BoolAsset>("Game.ViewMainBaseBtnFightStatus")->Value(fightOpen);
        frame();
    }

    void Bind(game::TutorialControl& t) {
        t.evtForceCallCompleteTutorial = Asset<varasset::VEvent>("Game.EvtForceCallCompleteTutorial");
        t.refTutorialShootTargetBtnExercise =
            Asset<varasset::VRef_SceneItem>("Game.RefTutorialTargetBtnExercise");
        t.refTutorialShootTargetBtnSpeed = Asset<varasset::VRef_SceneItem>("Game.RefTutorialTargetBtnSpeed");
        t.refTutorialShootTargetBtnAccuracy =
            Asset<varasset::VRef_SceneItem>("Game.RefTutorialTargetBtnAccuracy");
        t.refTutorialTargetBtnFight = Asset<varasset::VRef_SceneItem>("Game.RefTutorialTargetBtnFight");
        t.refTutorialBtnTrainingRunMode =
            Asset<varasset::VRef_SceneItem>("Game.RefTutorialBtnTrainingModeRun");
        t.refTutorialBtnMissionBrief = Asset<varasset::VRef_SceneItem>("Game.RefTutorialBtnMissionBrief");
        t.mode = Asset<varasset::StringAsset>("Game.Mode");
        t.actionUserTapTap = Asset<varasset::VEvent>("Game.EventUserTapTap");
        t.tutorialStatusPhase = phase();
        t.viewMainBaseShowDone = Asset<varasset::BoolAsset>("Game.ViewMainBaseShowDone");
        t.viewMainBaseBtnFightStatus = Asset<varasset::BoolAsset>("Game.ViewMainBaseBtnFightStatus");
    }

    // A button of the stand-in, counting its clicks.
    engine::Button& Button(engine::SceneObject& parent, const std::string& name, glm::vec2 at,
                           glm::vec2 size) {
        auto& o = MakeImage(parent, name, at, size, engine::Color::Hex(0x24305a));
        auto& b = o.AddComponent<engine::Button>();
        b.onClick.AddListener(&o, [this, name] { ++clicks[name]; });
        buttons[name] = &o;
        return b;
    }
    void Publish(const std::string& ref, engine::Button& b) {
        if (!unpublished_.count(b.gameObject().name()))
            Asset<varasset::VRef_SceneItem>(ref)->SetObject(&b.gameObject());
    }
    // Leaves that button out of its reference (a main base that never published it).
    void Unpublish(const std::string& button, const std::string& ref) { unpublished_[button] = ref; }

    varasset::IntAsset* phase() { return Asset<varasset::IntAsset>("Game.TutorialPhase"); }
    game::TutorialUpgradeUseCanvas& highlighter() { return *tutorial->tutorialUpgrade(); }
    int flags() { return static_cast<int>(user().scenaristTutorial); }
    bool dimmed() {
        engine::SceneObject* content = highlighter().content();
        return content && content->activeInHierarchy();
    }
    std::string highlighted() {
        engine::SceneObject* t = highlighter().target();
        return t ? t->name() : std::string();
    }

    static glm::vec2 Centre(const engine::SceneObject& o) {
        engine::UiSystem::Current().Layout();
        auto corners = o.GetComponent<engine::RectTransform>()->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // A player's tap on that button of the stand-in, or on a point.
    void TapOn(const std::string& button) { Click(Centre(*buttons.at(button))); }
    // An empty part of the training, away from every button.
    void TapTraining() { Click({270, 600}); }

    game::TutorialControl* tutorial = nullptr;
    std::map<std::string, engine::SceneObject*> buttons;
    std::map<std::string, int> clicks;

private:
    std::map<std::string, std::string> unpublished_;
};

}  // namespace testing_support
