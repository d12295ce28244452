// The tutorial's highlighters: what lifts one real button of the main base
// above the tutorial layer so that it alone can be pressed, points the hand at
// it and shows the dialogue beside it, and what shows the tapping hint over
// the training.
//
// TutorialUpgradeUseCanvas works on the button itself: the button gets a
// canvas of its own that overrides sorting (its own canvas, if it had one, is
// noted in an InfoLastCanvas and given back afterwards) and draws and takes
// taps above the layer's dimmed blocker; the hand gets an override canvas one
// above it. Pressing the button, or the force-complete event, runs the
// completion callback. TutorialUpgrade is the older way, which lays a copy of
// the button over the layer and hides the real one; nothing in the game uses
// it any more.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "engine/core/signal.h"
#include "glm/vec2.hpp"

namespace engine {
class Button;
class Canvas;
class GraphicRaycaster;
class RectTransform;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
}
namespace varasset {
class VEvent;
}

namespace game {

// A highlighted button's own canvas settings, to be given back.
struct InfoLastCanvas {
    bool have = false;
    bool enable = false;
    int lastSortIndex = 0;
    bool overrideSort = false;

    InfoLastCanvas(bool haveCanvas, bool enableCanvas, int indexSortCanvas, bool overrideSorting)
        : have(haveCanvas),
          enable(enableCanvas),
          lastSortIndex(indexSortCanvas),
          overrideSort(overrideSorting) {}
};

class TutorialUpgradeUseCanvas : public engine::Component {
public:
    // How far above the tutorial layer's own canvas a highlighted button draws
    // (above its own sorting order when it has a canvas); the hand one more.
    int _buffSortLayoutTarget = 5;
    // Highlighted when Show is given no target.
    engine::WeakRef<engine::SceneObject> targetObjectUpgrade;

    int _indexSortLayoutX1() const { return LayerOrder() + _buffSortLayoutTarget + 1; }
    int _indexSortLayoutX2() const { return LayerOrder() + _buffSortLayoutTarget + 2; }
    bool isShow() const { return _isShow; }

    // Takes the layer's parts ("content", "imgDialogue", "txtDialogue",
    // "dummyAttach", "hand", "txtHint", "contentHint", "handTapTap", and
    // "handTip", the pointing hand's fingertip).
    void MatchingParameter(corelib::PrefabModule* view);
    void Show(engine::SceneObject* target);
    void Hide();
    void ShowHint(std::string_view text);
    void HideHint();
    bool isShowHint() const;
    void SetActionTutorialDone(std::function<void()> action) { _actionTutorialDone = std::move(action); }
    void UpdateCallbackForceCompleteTutorial(varasset::VEvent* event);
    void HandleForceCallCompleteTutorial();

    void OverrideCanvasOnTarget();
    void OverrideButtonOnTarget();
    void MergeTargetToTutorialUi();
    void CleanCanvasOverride();
    void CleanButtonOverride();
    void Clean();
    // Places the hand on the target as the highlight does, at once (for trying a layout out).
    void TestButton();

    engine::SceneObject* target() const { return m_target.get(); }
    engine::Text* txtDialogue() const { return m_txtDialogue.get(); }
    engine::Text* txtHint() const { return m_txtHint.get(); }
    engine::SceneObject* content() const { return m_content.get(); }
    engine::SceneObject* hand() const { return m_hand.get(); }
    // The pointing hand's fingertip on screen, where it is drawn now (bob included).
    glm::vec2 Fingertip() const;
    // Where the hand's fingertip rests on the target (screen space): inside
    // it, below the middle of its top edge, or above the middle of its bottom
    // edge when the hand points from below.
    glm::vec2 HandPointOnTarget() const;
    bool HandFromBelow() const;

    void OnDisable() override;
    void OnDestroy() override;

private:
    int LayerOrder() const;
    void PlaceHand(bool animate);
    engine::Routine ShowHand();

    engine::WeakRef<engine::SceneObject> m_content;
    engine::WeakRef<engine::RectTransform> m_imgDialogue;
    engine::WeakRef<engine::Text> m_txtDialogue;
    engine::WeakRef<engine::SceneObject> m_dummyAttach;
    engine::WeakRef<engine::SceneObject> m_hand;
    engine::WeakRef<engine::Text> m_txtHint;
    engine::WeakRef<engine::SceneObject> m_contentHint;
    engine::WeakRef<engine::SceneObject> m_handTapTap;
    engine::WeakRef<engine::RectTransform> m_handTip;
    engine::WeakRef<engine::SceneObject> m_target;
    engine::WeakRef<engine::Button> btnTarget;
    engine::WeakRef<engine::Canvas> m_targetCanvas;
    engine::WeakRef<engine::GraphicRaycaster> m_targetGraphicRaycaster;
    std::optional<InfoLastCanvas> _lastCanvas;
    std::function<void()> _actionTutorialDone;
    engine::RoutineHandle _showHand;
    varasset::VEvent* _evtForceCallCompleteTutorial = nullptr;
    bool _isShow = false;
};

class TutorialUpgrade : public engine::Component {
public:
    // Takes "content", "imgDialogue", "txtDialogue", "dummyAttach", "hand".
    void MatchingParameter(corelib::PrefabModule* view);
    void Show(engine::SceneObject* target);
    void Hide();
    void AddCallbackDummyClick(const engine::Object* receiver, std::function<void()> callback);
    void RemoveCallbackDummyClick(const engine::Object* receiver);
    void OnClickDummy();
    void CleanDummy();
    void HideAndBlockClone();

    engine::SceneObject* dummy() const { return m_dummy.get(); }

    void OnDisable() override { Hide(); }
    void OnDestroy() override { Hide(); }

private:
    engine::WeakRef<engine::SceneObject> m_contentObj;
    engine::WeakRef<engine::RectTransform> m_imgDialogue;
    engine::WeakRef<engine::Text> m_txtDialogue;
    engine::WeakRef<engine::SceneObject> m_dummyAttach;
    engine::WeakRef<engine::SceneObject> m_hand;
    engine::Signal<> _callbackDummyOnClick;
    engine::WeakRef<engine::SceneObject> m_clone;  // the real target
    engine::WeakRef<engine::SceneObject> m_dummy;  // its copy
};

}  // namespace game
