/*
 * Builds a small widget tree from a JSON string in an in-process world, then checks it in two
 * ways. First it reads back single fields that need conversion: enums, a hex colour, a nested
 * record and a reference between components. Then it presses the button by name and by screen
 * position, so the loaded parent links, layout and hit test have to work together.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WorldText.h"

using namespace eng;

// Every UI type loads from designer data under its own name, with enums by
// member name, records and references to components.
TEST(UiSceneFile, WidgetsLoadFromDesignerData) {
    testsupport::TestWorld t;
    // Same size as the canvas's referenceResolution, so the scale is 1 whatever matchWidthOrHeight
    // says, and canvas units equal pixels.
    t.world().GetSystem<UiSystem>().SetViewportSize({1080, 1920});
    // Parents and targetGraphic refer to an "id", while the lookups further down go by "name":
    // "buy" is the id, "Buy" the name.
    const char* text = R"({ "objects": [
      { "id": "canvas", "name": "Canvas", "components": [
        { "type": "Canvas", "fields": { "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortingOrder": 2 } } ] },
      { "id": "list", "name": "List", "parent": "canvas", "components": [
        { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
        { "type": "CanvasGroup", "fields": { "alpha": 0.5, "interactable": true, "blocksRaycasts": true } },
        { "type": "LayoutGroup", "fields": { "direction": "Horizontal", "spacing": 4, "childAlignment": "MiddleCenter",
                                             "padding": { "left": 1, "right": 2, "top": 3, "bottom": 4 } } } ] },
      { "id": "buy", "name": "Buy", "parent": "list", "components": [
        { "type": "RectTransform", "fields": { "sizeDelta": [200, 100] } },
        { "type": "Image", "id": "buy.image", "fields": { "sprite": "", "type": "Filled", "fillMethod": "Radial360",
                                                          "fillAmount": 0.25, "color": "#ff8000ff" } },
        { "type": "Outline", "fields": { "effectColor": [1, 1, 0, 1], "effectDistance": [2, 2] } },
        { "type": "Button", "fields": { "interactable": true, "targetGraphic": "buy.image" } } ] },
      { "id": "label", "name": "Label", "parent": "buy", "components": [
        { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
        { "type": "Text", "fields": { "text": "1.500", "fontSize": 40, "alignment": "MiddleCenter", "wordWrap": false } } ] },
      { "id": "pad", "name": "Pad", "components": [
        { "type": "WorldText", "fields": { "text": "250", "offset": [0, 2, 0], "size": [300, 80], "referenceDistance": 10 } } ] }
    ] })";
    BuildSceneObjects(t.world(), ParseJson(text, "ui.json"), "ui.json");

    GameObject* buy = t.world().Find("Buy");
    ASSERT_NE(buy, nullptr);
    Image* image = buy->GetComponent<Image>();
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    // Hex pairs are divided by 255: 80 is 128, hence 128 / 255 for green.
    EXPECT_EQ(image->color, (Rgba{1, 128.0f / 255, 0, 1}));
    Button* button = buy->GetComponent<Button>();
    // Compares pointers: "buy.image" must resolve to this very component, not to a copy with equal
    // fields.
    EXPECT_EQ(button->StateGraphic(), image);
    // The four paddings differ, so a side read into the wrong member would show.
    EXPECT_EQ(t.world().Find("List")->GetComponent<LayoutGroup>()->padding.bottom, 4);
    EXPECT_EQ(t.world().Find("Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(t.world().Find("Pad")->GetComponent<WorldText>()->referenceDistance, 10);

    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // Goes by object name and gives no point, so it can pass even where the button is misplaced;
    // the tap below covers the position.
    EXPECT_TRUE(t.world().GetSystem<UiSystem>().Click("Buy"));
    // The layout centres the button on the screen: a tap in the middle hits it.
    EXPECT_TRUE(t.world().GetSystem<UiSystem>().Tap({0.5f, 0.5f}));
    // One from the click by name, one from the tap; a press reported twice would fail too.
    EXPECT_EQ(clicks, 2);
}
