// The UI of a run (one per Context: UiSystem::Current(), made by the first
// canvas): lays every canvas out in the 540x960 screen space, draws the
// canvases as a layer over the 3D world, and routes taps to the topmost
// graphic that takes them: by canvas order (sortingOrder, then scene order),
// then by hierarchy order inside a canvas (later siblings on top). A pressed
// pointer that moves far enough becomes a drag (button.h); the wheel goes to
// the scroll handler under the pointer.
#pragma once
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "engine/render/shapes.h"

namespace engine {

class Canvas;
class Component;
class Graphic;
class PointerHandler;
class SceneObject;
struct Tap;

class UiSystem {
public:
    static UiSystem& Current();

    UiSystem();
    ~UiSystem();

    // One graphic as laid out, in the order drawn.
    struct Node {
        Graphic* graphic;
        RectF local;
        shapes::Affine2 toScreen;  // screen space, y up
        float alpha;
        bool blocksRaycasts;
        Canvas* canvas;             // the nearest canvas above the graphic
        std::optional<RectF> clip;  // screen space, y up: the RectMasks above it, intersected
    };

    void Layout();
    const std::vector<Node>& nodes() const { return nodes_; }
    void Draw(Renderer& r);

    // Each lays the UI out first, unless `layOut` is false: then it asks the
    // layout as it stands (several points looked at in one layout).
    // The topmost graphic that takes a tap here, or none.
    Graphic* Raycast(glm::vec2 screen, bool layOut = true);
    // Every graphic that takes a tap here, topmost first.
    std::vector<Graphic*> RaycastAll(glm::vec2 screen, bool layOut = true);
    // What a tap here would reach: the handler on the topmost graphic that
    // takes it, or on the nearest object above that graphic; none.
    PointerHandler* HandlerAt(glm::vec2 screen, bool layOut = true);

    void HandleTap(const Tap& tap);

private:
    struct Group {
        Canvas* canvas;
        int order;
        int sequence;
        std::vector<Node> nodes;
    };
    // One pointer from its down to its up.
    struct Press {
        WeakRef<Component> handler;  // the pointer handler that took the down
        WeakRef<Component> drag;     // the drag handler above the graphic pressed
        glm::vec2 start{0}, last{0};
        bool dragging = false;
    };
    void Visit(SceneObject& o, const RectF& parentRect, const shapes::Affine2& parentToScreen, float alpha,
               bool blocks, Canvas* canvas, const std::optional<RectF>& clip, Group& group, int& sequence);
    void Move(const Tap& tap);
    void Scroll(const Tap& tap);

    std::vector<Group> groups_;
    std::vector<Node> nodes_;
    std::map<int, Press> pressed_;  // by pointer
    int inputHandler_ = 0;
    int layer_ = 0;
};

}  // namespace engine
