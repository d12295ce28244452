// Offscreen rendering of small layouts: colours must land on the expected
// pixels, and nowhere else.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/properties.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/world_shape.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using testing_support::Near;
using testing_support::NearWithin;

namespace {

const Color kBlue = Color::Hex(0x2040c0);
const Color kRed = Color::Hex(0xe03030);
const Color kGreen = Color::Hex(0x30c050);
const Color kGray = Color::Hex(0x505050);

// Positions given to At count y upwards from the bottom of the screen, as the canvas rectangles
// do, while the picture's own rows count downwards from the top. Tests that walk the raw pixels
// have to flip y themselves.
class LayoutRender : public testing_support::UiTest {};

TEST_F(LayoutRender, AnchorsPivotAndSizePlaceImagesOnTheExpectedPixels) {
    graphics().background = Color::Black();
    auto& canvas = MakeCanvas("canvas");
    auto& bg = world().CreateObject("bg", &canvas);
    bg.AddComponent<RectTransform>().Stretch();
    bg.AddComponent<Image>().color = kBlue;
    // Pinned to the top-right corner, pivot top-right, 10 px in from each edge.
    auto& badge = world().CreateObject("badge", &bg);
    auto& rt = badge.AddComponent<RectTransform>();
    // The anchor (1, 1) is the canvas corner at (540, 960), and the offset puts the pivot at (530,
    // 950). With the pivot at the badge's own top-right corner, the badge covers x 430 to 530 and
    // y 900 to 950.
    rt.Place({1, 1}, {-10, -10}, {100, 50});
    rt.pivot = {1, 1};
    badge.AddComponent<Image>().color = kRed;
    // Stretched across the bottom with 20 px margins, 40 px tall.
    auto& strip = world().CreateObject("strip", &bg);
    auto& st = strip.AddComponent<RectTransform>();
    st.anchorMin = {0, 0};
    st.anchorMax = {1, 0};
    st.pivot = {0.5f, 0};
    st.anchoredPosition = {0, 20};
    // With the anchors apart, the size is added to the distance between them: 540 - 40 = 500 wide.
    // Vertically the anchors meet, so the height is just 40. The strip covers x 20 to 520 and y 20
    // to 60.
    st.sizeDelta = {-40, 40};
    strip.AddComponent<Image>().color = kGreen;

    auto img = Shot();
    // The sample points below are absolute pixels, so a picture of another size would make them
    // meaningless; the test stops here instead.
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    struct Case {
        float x, y;
        Color expected;
    } cases[] = {
        {270, 480, kBlue},  // background
        {525, 945, kRed},   // inside the badge, near its top-right corner
        {435, 905, kRed},   // inside, near its bottom-left corner
        {425, 945, kBlue},  // just left of the badge
        {525, 895, kBlue},  // just below it
        {25, 30, kGreen},  {515, 55, kGreen},
        {15, 30, kBlue},   {270, 65, kBlue},  // outside the strip's margins
    };
    for (auto& c : cases) EXPECT_PRED2(Near, At(img, c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(st.rect().w, 500);
    auto corners = rt.GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right.
    EXPECT_EQ(corners[0], glm::vec2(430, 900));
    EXPECT_EQ(corners[2], glm::vec2(530, 950));
}

TEST_F(LayoutRender, FillAmountCutsTheBarFromItsOrigin) {
    auto& canvas = MakeCanvas("canvas");
    // The gray track lies exactly under the fill, so a gray sample shows that the fill is cut away
    // there.
    MakeImage(canvas, "track", {70, 400}, {400, 40}, kGray);
    auto* fill = MakeImage(canvas, "fill", {70, 400}, {400, 40}, kGreen).GetComponent<Image>();
    fill->fillMethod = FillMethod::Horizontal;
    struct Case {
        FillOrigin origin;
        float amount;
        float x;
        // The bar runs from x 70 to 470, so a quarter is 100 px. From the left it ends at 170,
        // between the samples at 165 and 175; from the right it starts at 370, so 365 stays gray.
        bool green;
    } cases[] = {
        {FillOrigin::Left, 0.25f, 75, true},   {FillOrigin::Left, 0.25f, 165, true},
        {FillOrigin::Left, 0.25f, 175, false}, {FillOrigin::Left, 0.0f, 75, false},
        {FillOrigin::Left, 1.0f, 465, true},   {FillOrigin::Right, 0.25f, 465, true},
        {FillOrigin::Right, 0.25f, 75, false}, {FillOrigin::Right, 0.25f, 365, false},
    };
    for (auto& c : cases) {
        fill->fillOrigin = c.origin;
        fill->fillAmount = c.amount;
        auto img = Shot();
        EXPECT_PRED2(Near, At(img, c.x, 420), c.green ? kGreen : kGray)
            << "origin " << int(c.origin) << " amount " << c.amount << " at x " << c.x;
    }
}

TEST_F(LayoutRender, RadialFillShowsThePieClockwiseFromTheTop) {
    auto& canvas = MakeCanvas("canvas");
    auto* ring = MakeImage(canvas, "ring", {170, 380}, {200, 200}, kRed).GetComponent<Image>();
    ring->shape = ImageShape::Ellipse;
    ring->fillMethod = FillMethod::Radial;
    ring->fillOrigin = FillOrigin::Top;
    ring->fillAmount = 0.25f;  // the top-right quarter
    auto img = Shot();
    // This test sets no background of its own, so it reads the current one to know what an empty
    // pixel looks like.
    Color bg = graphics().background;
    EXPECT_PRED2(Near, At(img, 310, 540), kRed);  // up and right of the centre (270, 480)
    EXPECT_PRED2(Near, At(img, 230, 540), bg);    // up and left
    EXPECT_PRED2(Near, At(img, 310, 420), bg);    // down and right
    // The circle has a radius of 100 px. This point is 90 px off the centre both ways, about 127
    // px away, so it is in the box but not in the circle.
    EXPECT_PRED2(Near, At(img, 360, 570), bg);    // outside the circle, inside its box
    // The same quarter now runs the other way from the top, so it moves from the top right to the
    // top left.
    ring->fillClockwise = false;
    img = Shot();
    EXPECT_PRED2(Near, At(img, 230, 540), kRed);
    EXPECT_PRED2(Near, At(img, 310, 540), bg);
    ring->fillClockwise = true;
    // Three quarters clockwise from the top cover the top right, the bottom right and the bottom
    // left, in that order.
    ring->fillAmount = 0.75f;
    img = Shot();
    EXPECT_PRED2(Near, At(img, 230, 420), kRed);  // down and left: the third quarter
    EXPECT_PRED2(Near, At(img, 230, 540), bg);    // the last quarter stays empty
}

TEST_F(LayoutRender, CanvasOrderThenHierarchyDecidesWhatIsOnTop) {
    // Made first, drawn last: the higher sorting order wins over scene order.
    auto& top = MakeCanvas("top", 5);
    MakeImage(top, "red", {100, 100}, {100, 100}, kRed);
    auto& bottom = MakeCanvas("bottom", 0);
    MakeImage(bottom, "blue", {100, 100}, {200, 200}, kBlue);
    // Later siblings draw over earlier ones.
    MakeImage(bottom, "gray", {250, 250}, {100, 100}, kGray);
    // The point (260, 260) is inside the blue, gray and green squares at once, so seeing green
    // there proves that the last sibling wins.
    MakeImage(bottom, "green", {250, 250}, {50, 50}, kGreen);
    // A nested canvas that overrides sorting leaves its parent's place.
    auto& nested = MakeImage(bottom, "nested", {150, 150}, {20, 20}, kGreen);
    // Without overrideSorting this canvas keeps its place inside the bottom one, so the red square
    // above still covers it.
    nested.AddComponent<Canvas>();
    auto& over = MakeImage(bottom, "over", {400, 400}, {50, 50}, kGreen);
    auto& overCanvas = over.AddComponent<Canvas>();
    overCanvas.overrideSorting = true;
    overCanvas.sortingOrder = 9;
    // It covers the same square as "over", whose canvas has order 9 against 5 here, so red must
    // not show there.
    MakeImage(top, "topOfOver", {400, 400}, {50, 50}, kRed);

    auto img = Shot();
    EXPECT_PRED2(Near, At(img, 150, 120), kRed);
    EXPECT_PRED2(Near, At(img, 155, 155), kRed);  // nested without override stays under the top canvas
    EXPECT_PRED2(Near, At(img, 260, 260), kGreen);
    EXPECT_PRED2(Near, At(img, 320, 320), kGray);
    EXPECT_PRED2(Near, At(img, 420, 420), kGreen);  // order 9 over order 5

    // With the top canvas off, blue and the nested green appear where red was. They had been drawn
    // all along and were only covered.
    top.GetComponent<Canvas>()->SetEnabled(false);
    img = Shot();
    EXPECT_PRED2(Near, At(img, 150, 120), kBlue);
    EXPECT_PRED2(Near, At(img, 155, 155), kGreen);
}

TEST_F(LayoutRender, CanvasGroupAlphaAndTheTransformReachThePixels) {
    graphics().background = Color::Black();
    auto& canvas = MakeCanvas("canvas");
    auto& half = MakeImage(canvas, "half", {0, 0}, {100, 100}, Color::White());
    half.AddComponent<CanvasGroup>().alpha = 0.5f;
    // A 200x20 bar turned a quarter about its centre stands upright.
    auto& bar = MakeImage(canvas, "bar", {170, 470}, {200, 20}, kRed);
    bar.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    // Once the pivot is the centre, the anchored position must name the centre too: (170 + 100,
    // 470 + 10) = (270, 480) keeps the bar in place.
    bar.GetComponent<RectTransform>()->anchoredPosition = {270, 480};
    bar.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    auto img = Shot();
    // White at half alpha over black gives a middle gray. The blend gets its own tolerance of 0.03
    // here.
    EXPECT_PRED3(NearWithin, At(img, 50, 50), (Color{0.5f, 0.5f, 0.5f, 1}), 0.03f);
    // Upright, the bar covers x 260 to 280 and y 380 to 580. This point is only covered after the
    // turn, and (350, 480) was only covered before it.
    EXPECT_PRED2(Near, At(img, 270, 570), kRed);
    EXPECT_PRED2(Near, At(img, 350, 480), Color::Black());
    // The transform's position moves the element from its anchored place (transform tweens move UI).
    bar.transform().localPosition = {0, -200, 0};
    img = Shot();
    EXPECT_PRED2(Near, At(img, 270, 300), kRed);
    EXPECT_PRED2(Near, At(img, 270, 570), Color::Black());
}

TEST_F(LayoutRender, TextDrawsInsideItsRectAndKeepsItsTextureUntilItChanges) {
    graphics().background = Color::Black();
    auto& canvas = MakeCanvas("canvas");
    auto& label = world().CreateObject("label", &canvas);
    label.AddComponent<RectTransform>().Place({0, 0}, {20, 800}, {240, 60});
    label.GetComponent<RectTransform>()->pivot = {0, 0};
    auto& text = label.AddComponent<Text>();
    text.text = "LOADING";
    text.fontSize = 40;
    text.bold = true;
    text.alignment = TextAnchor::MiddleLeft;
    text.color = kGreen;

    auto img = Shot();
    int inside = 0, outside = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            // Green below 0.3 counts as unlit, which leaves out the faint pixels at the edges of
            // the letters.
            if (img.At(x, y).g < 0.3f) continue;
            // Row y counts from the top, so 960 - y turns it into the upward coordinate used by
            // the rectangle: x 20 to 260, y 800 to 860.
            bool in = x >= 20 && x < 260 && 960 - y >= 800 && 960 - y < 860;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(text.renders(), 1);
    EXPECT_GT(text.renderedSize().x, 100);

    frames(3);
    text.color = kRed;  // a tint, not a new texture
    frame();
    // Three idle frames and a change of colour have passed, and the text was still rendered only
    // once. Only the new string below makes it render again.
    EXPECT_EQ(text.renders(), 1);
    text.text = "READY";
    frame();
    EXPECT_EQ(text.renders(), 2);
}

TEST_F(LayoutRender, LongTextWrapsAtTheRectWidth) {
    auto& canvas = MakeCanvas("canvas");
    auto& box = world().CreateObject("box", &canvas);
    box.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 300});
    auto& text = box.AddComponent<Text>();
    text.text = "Tap fast to train your gunman and win the duel";
    frame();
    EXPECT_LE(text.renderedSize().x, 200);
    EXPECT_GT(text.renderedSize().y, 2 * 28);
    // With wrapping off, the same string stays wider than the 200 px rectangle, which shows that
    // the limit above came from wrapping and not from a short text.
    text.wrap = false;
    frame();
    EXPECT_GT(text.renderedSize().x, 200);
}

TEST_F(LayoutRender, PreferredSizeIsWhatTheDrawTakesAtThatWidth) {
    auto& canvas = MakeCanvas("canvas");
    auto& box = world().CreateObject("box", &canvas);
    box.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 300});
    auto& text = box.AddComponent<Text>();
    text.fontSize = 18;
    text.text = "Not yet. Train at the range first.\nA slow gun is a dead gun.";
    frame();
    EXPECT_EQ(text.PreferredSize(text.text, 200), text.renderedSize()) << "the same wrap as the draw";
    // The width is an argument, so a text can be measured for widths other than that of its own
    // rectangle.
    glm::ivec2 narrow = text.PreferredSize(text.text, 100), wide = text.PreferredSize(text.text, 500);
    EXPECT_LE(narrow.x, 100);
    EXPECT_GT(narrow.y, text.renderedSize().y) << "narrower wraps into more lines";
    // The height of one line is measured rather than assumed, so the check holds for any font. If
    // a line were 20 px, the limits would be 30 and 50, which two lines meet but one or three do
    // not.
    int line = text.PreferredSize("A", 500).y;
    EXPECT_GT(wide.y, line * 3 / 2) << "wide enough: two lines, at the line break";
    EXPECT_LT(wide.y, line * 5 / 2);
    // An empty string measures zero both ways; it does not keep the height of a line.
    EXPECT_EQ(text.PreferredSize("", 200), glm::ivec2(0));
    EXPECT_EQ(text.renders(), 1) << "measuring leaves the drawn texture alone";
}

}  // namespace

namespace {

TEST_F(LayoutRender, TheAnimatorCanDriveImageColourAndFillByName) {
    auto& canvas = MakeCanvas("canvas");
    auto& o = MakeImage(canvas, "bar", {0, 0}, {100, 10}, Color::White());
    auto* image = o.GetComponent<Image>();
    auto& props = AnimProperties::Current();
    const AnimProperty* fill = props.Find("Image", "fill");
    const AnimProperty* color = props.Find("Image", "color");
    ASSERT_TRUE(fill && color);
    // Values travel as four floats whatever the property. The fill uses only the first, while the
    // colour uses all four.
    EXPECT_TRUE(fill->set(o, glm::vec4(0.25f, 0, 0, 0)));
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_TRUE(color->set(o, glm::vec4(1, 0, 0, 0.5f)));
    EXPECT_EQ(image->color, (Color{1, 0, 0, 0.5f}));
    glm::vec4 read;
    EXPECT_TRUE(fill->get(o, read));
    EXPECT_FLOAT_EQ(read.x, 0.25f);
    // Setting a property on an object without the component returns false, so callers have to look
    // at the result.
    EXPECT_FALSE(fill->set(canvas, glm::vec4(1)));  // no image there
}

}  // namespace

namespace {

// Where the lit pixels of a text are: their bounding box in screen space (y up).
struct Box {
    // The box starts inside out, so the first lit pixel pulls in every side. If nothing is lit,
    // right stays -1, and that is how a caller can tell.
    int left = 540, right = -1, bottom = 960, top = -1;
};
Box LitBox(const Pixels& img) {
    Box b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.At(x, y).r > 0.5f) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                // The flip uses the fixed screen height of 960, so this helper only fits
                // full-screen shots.
                b.bottom = std::min(b.bottom, 960 - y);
                b.top = std::max(b.top, 960 - y);
            }
    return b;
}

TEST_F(LayoutRender, TextAlignmentPlacesTheTextInItsRect) {
    graphics().background = Color::Black();
    auto& canvas = MakeCanvas("canvas");
    auto& o = world().CreateObject("label", &canvas);
    o.AddComponent<RectTransform>().Place({0, 0}, {100, 300}, {340, 200});
    o.GetComponent<RectTransform>()->pivot = {0, 0};  // the rect spans x 100..440, y 300..500
    auto& text = o.AddComponent<Text>();
    text.text = "Duel";
    text.fontSize = 40;
    text.color = Color::White();
    struct Case {
        TextAnchor anchor;
        // An edge counts as hugged when the text comes within 30 px of it, or within 15 px at the
        // bottom. Each flag is compared both ways, so centred text fails if it comes too near any
        // edge.
        bool left, right, top, bottom;  // which edges the text hugs
    } cases[] = {
        {TextAnchor::UpperLeft, true, false, true, false},
        {TextAnchor::MiddleCenter, false, false, false, false},
        {TextAnchor::LowerRight, false, true, false, true},
    };
    for (auto& c : cases) {
        text.alignment = c.anchor;
        Box b = LitBox(Shot());
        ASSERT_GE(b.right, 0) << "nothing drawn";
        EXPECT_EQ(b.left < 130, c.left) << int(c.anchor);
        EXPECT_EQ(b.right > 410, c.right) << int(c.anchor);
        EXPECT_EQ(b.top > 470, c.top) << int(c.anchor);
        EXPECT_EQ(b.bottom < 315, c.bottom) << int(c.anchor);
        // Whatever the alignment, no lit pixel may leave the rectangle.
        EXPECT_TRUE(b.left >= 100 && b.right < 440 && b.bottom >= 300 && b.top < 500) << int(c.anchor);
    }
}

TEST_F(LayoutRender, ASpriteIsDrawnUprightAndShapedByTheImage) {
    // A picture made here: red on top, blue below.
    auto& maker = MakeCanvas("maker");
    MakeImage(maker, "bottom", {0, 0}, {540, 480}, kBlue);
    MakeImage(maker, "top", {0, 480}, {540, 480}, kRed);
    auto file = TempFolder() / "sprite.png";
    // A frame has to be drawn before the picture is saved, or the file would not hold these two
    // halves.
    frame();
    ASSERT_TRUE(graphics().renderer()->SavePng(file));
    // The maker goes away before the real check, so the red and blue seen later can only come from
    // the file.
    world().Destroy(maker);

    graphics().background = Color::Black();
    auto& canvas = MakeCanvas("canvas");
    // White as the image's colour leaves the picture's own colours unchanged.
    auto* image = MakeImage(canvas, "portrait", {170, 380}, {200, 200}, Color::White()).GetComponent<Image>();
    image->sprite = file;
    auto img = Shot();
    EXPECT_PRED2(Near, At(img, 270, 560), kRed);
    EXPECT_PRED2(Near, At(img, 270, 400), kBlue);
    image->shape = ImageShape::Ellipse;  // a round portrait
    img = Shot();
    EXPECT_PRED2(Near, At(img, 270, 560), kRed);
    // The point is 90 px off the centre both ways, so the square sprite covered it and the ellipse
    // of radius 100 does not.
    EXPECT_PRED2(Near, At(img, 180, 390), Color::Black());
    image->color = kGray;  // the colour tints the picture
    img = Shot();
    // The picture's red is 224/255, about 0.88, so a value under 0.4 shows that the gray has
    // darkened it.
    EXPECT_LT(At(img, 270, 560).r, 0.4f);
}

}  // namespace

namespace {

TEST_F(LayoutRender, AnImageShowsWhatACameraDrawsIntoItsPictureInTheSameFrame) {
    // A camera off to the side of the world sees red on its left, blue on its right.
    auto& camObject = world().CreateObject("portrait camera");
    camObject.transform().localPosition = {100, 0, -10};
    auto& cam = camObject.AddComponent<Camera>();
    cam.projection = Projection::Orthographic;
    cam.orthographicSize = 1;
    cam.backgroundColor = kGray;
    // The camera and the image below share this one texture: the camera draws into it and the
    // image shows it, with no copy in between.
    cam.targetTexture = std::make_shared<RenderTexture>(64, 64);
    // The shape is returned by reference so that the test can change its colour after the first
    // shot.
    auto quad = [&](float x, Color c) -> WorldShape& {
        auto& o = world().CreateObject("quad");
        o.transform().localPosition = {100 + x, 0, 0};
        auto& s = o.AddComponent<WorldShape>();
        s.SetQuad({1, 1}, c);
        return s;
    };
    auto& left = quad(-0.5f, kRed);
    quad(0.5f, kBlue);

    graphics().background = Color::Black();
    auto& canvas = MakeCanvas("canvas");
    auto* image = MakeImage(canvas, "portrait", {100, 100}, {128, 128}, Color::White()).GetComponent<Image>();
    image->renderTexture = cam.targetTexture;
    auto img = Shot();
    // Each world unit is 32 texture pixels, 64 screen pixels: the quads fill the middle half in height.
    EXPECT_PRED2(Near, At(img, 140, 164), kRed);
    // The image starts at x 100 and is 128 px wide, so the two quads meet at x 164: 140 falls on
    // the left one and 200 on the right one.
    EXPECT_PRED2(Near, At(img, 200, 164), kBlue);
    // The quads cover y 132 to 196 on the screen, while the image covers 100 to 228. The samples
    // at 110 and 220 fall in the bands between.
    EXPECT_PRED2(Near, At(img, 164, 110), kGray);  // the camera's clear colour, below the quads
    EXPECT_PRED2(Near, At(img, 164, 220), kGray);
    EXPECT_PRED2(Near, At(img, 90, 164), Color::Black());  // outside the image
    EXPECT_PRED2(Near, At(img, 240, 164), Color::Black());
    // The picture is drawn before the screen that shows it.
    left.color = kGreen;
    // A single shot follows the change. If the screen were drawn before the camera's texture, the
    // image would still show the old red here.
    img = Shot();
    EXPECT_PRED2(Near, At(img, 140, 164), kGreen);
}

}  // namespace
