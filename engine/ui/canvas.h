// Canvases and the components that shape how a subtree of UI draws and
// takes taps.
// - Canvas: a screen-space root of UI (540x960). Root canvases draw in rising
//   sortingOrder (ties: scene order). A canvas nested in another draws with
//   its parent in hierarchy order, unless overrideSorting gives it its own
//   place in the canvas order. A disabled canvas draws nothing and takes no
//   taps (its subtree included). `worldCamera` is the camera the canvas
//   belongs to, for turning its taps into world rays.
// - GraphicRaycaster: lets the graphics of its canvas (the nearest canvas
//   above them) take taps; switched off, or missing, they take none.
// - CanvasGroup: multiplies the alpha of its subtree, and can make it
//   non-interactable or let taps pass through it.
// - RectMask: its subtree draws and takes taps only inside its own rect (a
//   scrolling list's window); the rect is taken as laid out, unrotated.
#pragma once
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

class Camera;

class Canvas final : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    WeakRef<Camera> worldCamera;

    void Awake() override;
    // Lays out every canvas now (the UI does it anyway before drawing and hit-testing).
    static void ForceUpdateCanvases();
};

class GraphicRaycaster final : public Component {};

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class RectMask final : public Component {};

}  // namespace engine
