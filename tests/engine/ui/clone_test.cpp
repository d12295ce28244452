// A copy of a UI tree made at run time: the same look and tree, nothing of
// the game's behaviour or listeners, and no tie back to its source.
#include "engine/ui/clone.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

// Stands for a game component on the button (what it does on a tap).
class Upgrade : public Component {};

class Clone_ : public testing_support::UiTest {
protected:
    // An upgrade button as a panel holds one: a rounded yellow box with its
    // price, a lock overlay switched off, and the game's component.
    SceneObject& MakeButton(SceneObject& parent) {
        auto& o = MakeImage(parent, "BtnSpeed", {40, 120}, {160, 96}, Color::Hex(0xffd23f));
        o.tag = "Upgrade";
        o.layer = 5;
        o.transform().localScale = {1.1f, 1.1f, 1};
        auto* image = o.GetComponent<Image>();
        image->shape = ImageShape::RoundedRectangle;
        image->fillAmount = 0.5f;
        image->fillMethod = FillMethod::Horizontal;
        auto& b = o.AddComponent<Button>();
        b.pressedScale = 0.9f;
        b.onClick.AddListener([this] { ++sourceClicks; });
        o.AddComponent<Upgrade>();
        auto& price = world().CreateObject("Price", &o);
        price.AddComponent<RectTransform>().Stretch();
        auto& text = price.AddComponent<Text>();
        text.text = "1.2K";
        text.fontSize = 24;
        text.bold = true;
        auto& lock = MakeImage(o, "Lock", {0, 0}, {32, 32}, Color::Hex(0x3a4a80));
        lock.SetActive(false);
        b.targetGraphic = lock.GetComponent<Image>();
        return o;
    }
    int sourceClicks = 0;
};

TEST_F(Clone_, TheCopyHasTheSourcesTreeAndLookButNotTheGamesComponentsOrListeners) {
    auto& canvas = MakeCanvas("Panel");
    auto& layer = MakeCanvas("Layer", 10);
    auto& source = MakeButton(canvas);
    SceneObject& copy = Clone(source, &layer);

    EXPECT_EQ(copy.parent(), &layer);
    EXPECT_EQ(copy.name(), "BtnSpeed");
    EXPECT_EQ(copy.tag, "Upgrade");
    EXPECT_EQ(copy.layer, 5);
    EXPECT_EQ(copy.transform().localScale, source.transform().localScale);
    EXPECT_TRUE(copy.activeInHierarchy());
    auto* rt = copy.GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(40, 120));
    EXPECT_EQ(rt->sizeDelta, glm::vec2(160, 96));
    EXPECT_EQ(rt->pivot, glm::vec2(0, 0));
    auto* image = copy.GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->shape, ImageShape::RoundedRectangle);
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    auto* button = copy.GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->pressedScale, 0.9f);
    EXPECT_EQ(copy.GetComponent<Upgrade>(), nullptr) << "the game's behaviour stays with the source";

    ASSERT_EQ(copy.children().size(), 2u);
    auto* price = copy.FindChild("Price");
    ASSERT_NE(price, nullptr);
    ASSERT_NE(price->GetComponent<Text>(), nullptr);
    EXPECT_EQ(price->GetComponent<Text>()->text, "1.2K");
    EXPECT_EQ(price->GetComponent<Text>()->fontSize, 24);
    EXPECT_TRUE(price->GetComponent<Text>()->bold);
    auto* lock = copy.FindChild("Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->activeSelf()) << "a child switched off stays off";
    EXPECT_EQ(button->targetGraphic.get(), lock->GetComponent<Image>())
        << "the copy looks through its own lock";

    // Drawn where the source was, once the source has moved away.
    source.GetComponent<RectTransform>()->anchoredPosition = {300, 600};
    EXPECT_PRED2(testing_support::Near, At(Shot(), 60, 160), Color::Hex(0xffd23f));

    // A tap on the copy answers only what the copy is told.
    Click({60, 160});
    EXPECT_EQ(sourceClicks, 0) << "the source's listeners stay with the source";
    int copyClicks = 0;
    button->onClick.AddListener([&] { ++copyClicks; });
    Click({60, 160});
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(sourceClicks, 0);
}

TEST_F(Clone_, TheCopyAndItsSourceChangeAndGoSeparately) {
    auto& canvas = MakeCanvas("Panel");
    auto& source = MakeButton(canvas);
    SceneObject& copy = Clone(source, &canvas);

    source.FindChild("Price")->GetComponent<Text>()->text = "2.4K";
    source.GetComponent<RectTransform>()->anchoredPosition = {300, 300};
    copy.GetComponent<Image>()->color = Color::Hex(0x24305a);
    EXPECT_EQ(copy.FindChild("Price")->GetComponent<Text>()->text, "1.2K");
    EXPECT_EQ(copy.GetComponent<RectTransform>()->anchoredPosition, glm::vec2(40, 120));
    EXPECT_EQ(source.GetComponent<Image>()->color, Color::Hex(0xffd23f));

    world().Destroy(source);
    frame();
    ASSERT_EQ(canvas.children().size(), 1u);
    EXPECT_EQ(canvas.children().front().get(), &copy);
    EXPECT_EQ(copy.children().size(), 2u);
    EXPECT_PRED2(testing_support::Near, At(Shot(), 60, 160), Color::Hex(0x24305a));
}

}  // namespace
