#pragma once
// One icon-and-price item of a shop popup.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class ShopItemUI : public eng::Component {
    ENG_COMPONENT(ShopItemUI)
public:
    eng::Ref<eng::Image> image;
    eng::Ref<eng::Text> priceText;

    static void DeclareFields(eng::Fields<ShopItemUI>& f) {
        f.Field("image", &ShopItemUI::image).Required().Field("priceText", &ShopItemUI::priceText).Required();
    }

    // The icon, and the price in plain decimal digits.
    void Set(const std::string& icon, int price) {
        if (eng::Image* i = image.get()) i->sprite = icon;
        if (eng::Text* t = priceText.get()) t->text = std::to_string(price);
    }
};

}  // namespace game
