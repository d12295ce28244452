// The UI building blocks the examples share: palette, canvas root, backdrop,
// children placed by anchor (bare, shape or label), and headless scripted taps.
#pragma once
#include <algorithm>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/color.h"
#include "engine/render/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace examples::ui {

// The night screens' palette.
inline constexpr engine::Color kNight = engine::Color::Hex(0x1b2340);
inline constexpr engine::Color kHalo = engine::Color::Hex(0x24305a);
inline constexpr engine::Color kInk = engine::Color::Hex(0x0f1530);
inline constexpr engine::Color kGold = engine::Color::Hex(0xffd23f);
inline constexpr engine::Color kGoldDeep = engine::Color::Hex(0xc49a1c);
inline constexpr engine::Color kChalk = engine::Color::Hex(0xf5f7ff);
inline constexpr engine::Color kMist = engine::Color::Hex(0x9fb3d9);
inline constexpr engine::Color kEdge = engine::Color::Hex(0x3a4a80);
inline constexpr engine::Color kWhite = engine::Color::Hex(0xffffff);
inline constexpr engine::Color kBulletRed = engine::Color::Hex(0xe2483d);
// Outdoors, by day and by night.
inline constexpr engine::Color kSky = engine::Color::Hex(0x8fd3ff);
inline constexpr engine::Color kHill = engine::Color::Hex(0x6fbf73);
inline constexpr engine::Color kSun = engine::Color::Hex(0xfff1a8);
inline constexpr engine::Color kGround = engine::Color::Hex(0xd9b38c);
inline constexpr engine::Color kNightSky = engine::Color::Hex(0x2b3a6b);
inline constexpr engine::Color kNightHill = engine::Color::Hex(0x22553a);
inline constexpr engine::Color kMoon = engine::Color::Hex(0xe8ecf7);
// The fighters.
inline constexpr engine::Color kHero = engine::Color::Hex(0x1b2340);
inline constexpr engine::Color kEnemy = engine::Color::Hex(0xc0392b);
inline constexpr engine::Color kGun = engine::Color::Hex(0x2d2d2d);
// The game's screens.
inline constexpr engine::Color kTeal = engine::Color::Hex(0x1f8a8a);
inline constexpr engine::Color kDeep = engine::Color::Hex(0x145c5c);
inline constexpr engine::Color kPaper = engine::Color::Hex(0xfdf6e3);
inline constexpr engine::Color kRed = engine::Color::Hex(0xe04848);

inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
// As a corner radius: half the shorter side, so the short ends are round.
inline constexpr float kPill = -1;

// A root object with a canvas; `taps`: with a raycaster, so its graphics take taps.
inline engine::SceneObject& CanvasRoot(const char* name, bool taps) {
    auto& o = engine::CurrentWorld().CreateObject(name);
    o.AddComponent<engine::Canvas>();
    if (taps) o.AddComponent<engine::GraphicRaycaster>();
    return o;
}

// A child filling its parent with one flat colour.
inline engine::SceneObject& Backdrop(engine::SceneObject& parent, const char* name, engine::Color color) {
    auto& o = engine::CurrentWorld().CreateObject(name, &parent);
    o.AddComponent<engine::RectTransform>().Stretch();
    o.AddComponent<engine::Image>().color = color;
    return o;
}

// A child pinned at `anchor` of its parent (fractions), its centre `position`
// from there, `size` pixels big. Without an anchor: the parent's centre.
inline engine::SceneObject& Element(engine::SceneObject& parent, const char* name, glm::vec2 anchor,
                                    glm::vec2 position, glm::vec2 size) {
    auto& o = engine::CurrentWorld().CreateObject(name, &parent);
    o.AddComponent<engine::RectTransform>().Place(anchor, position, size);
    return o;
}
inline engine::SceneObject& Element(engine::SceneObject& parent, const char* name, glm::vec2 position,
                                    glm::vec2 size) {
    return Element(parent, name, kCentre, position, size);
}

// An element showing a flat shape; `radius` rounds a rounded rectangle's corners.
inline engine::Image& Shape(engine::SceneObject& parent, const char* name, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size, engine::Color color,
                            engine::ImageShape shape = engine::ImageShape::Rectangle, float radius = kPill) {
    auto& image = Element(parent, name, anchor, position, size).AddComponent<engine::Image>();
    image.color = color;
    image.shape = shape;
    image.cornerRadius = radius == kPill ? std::min(size.x, size.y) / 2 : radius;
    return image;
}
inline engine::Image& Shape(engine::SceneObject& parent, const char* name, glm::vec2 position, glm::vec2 size,
                            engine::Color color, engine::ImageShape shape = engine::ImageShape::Rectangle,
                            float radius = kPill) {
    return Shape(parent, name, kCentre, position, size, color, shape, radius);
}

// An element showing a line of text.
inline engine::Text& Label(engine::SceneObject& parent, const char* name, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, const std::string& text, int fontSize,
                           engine::Color color, bool bold = true,
                           engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto& t = Element(parent, name, anchor, position, size).AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.color = color;
    t.alignment = alignment;
    return t;
}
inline engine::Text& Label(engine::SceneObject& parent, const char* name, glm::vec2 position, glm::vec2 size,
                           const std::string& text, int fontSize, engine::Color color, bool bold = true,
                           engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    return Label(parent, name, kCentre, position, size, text, fontSize, color, bold, alignment);
}

// Headless runs tap by themselves: at each of `downFrames` a finger goes down
// at `at` (screen space) and comes up `holdFrames` later (0: the same frame).
class ScriptedTaps : public engine::Component {
public:
    glm::vec2 at{0};
    std::vector<long> downFrames;
    long holdFrames = 0;

    void Update() override {
        long f = engine::GameTime().frameCount;
        auto& input = engine::Input::Current();
        for (long down : downFrames) {
            if (f == down) input.Inject({engine::TapPhase::Down, at});
            if (f == down + holdFrames) input.Inject({engine::TapPhase::Up, at});
        }
    }
};

}  // namespace examples::ui
