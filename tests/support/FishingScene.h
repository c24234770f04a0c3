#pragma once
// The fishing part of the main scene built in code: catalogue (three fish
// types, one boat), game controller, boat, message panels, fish states,
// inventory with its row template, the fishing range riding with the boat,
// and loose fish made on demand. Everything is a real component; contacts
// come from the physics world's trigger dispatch.
//
// Frames are 0.02 s, one physics step each. The range is a 4 x 2 x 4 box
// trigger at the origin (scale 1 with the boat's range figure of 60);
// `kOutside` is well clear of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestWorld.h"
#include "core/Definations.h"
#include "core/GameController.h"
#include "core/UIController.h"
#include "fishing/FishController2.h"
#include "fishing/FishStates.h"
#include "fishing/FishingRange2.h"
#include "fishing/InventoryController.h"
#include "fishing/InventoryItemUI.h"
#include "movement/ShipController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/UITween2.h"

namespace fishingtest {

constexpr float kDt = 0.02f;
const eng::Vec3 kOutside{50, 0, 50};

struct FishingScene {
    testsupport::TestWorld t;
    game::Definations* defs = nullptr;
    game::GameController* game = nullptr;
    game::ShipController* ship = nullptr;
    game::UIController* ui = nullptr;
    game::FishStates* states = nullptr;
    game::InventoryController* inventory = nullptr;
    game::FishingRange2* range = nullptr;
    eng::GameObject* templates = nullptr;  // inactive holder of the templates
    eng::GameObject* container = nullptr;  // parent of the inventory rows
    eng::GameObject* visualTemplate = nullptr;

    // The game starts with the first Step(); everything is in place by then.
    // `first` makes objects before any of the scene's own (earlier in
    // creation order than the game controller).
    explicit FishingScene(const std::function<void(testsupport::TestWorld&)>& first = {}) {
        if (first) first(t);
        templates = t.Create("templates");
        templates->SetActive(false);
        visualTemplate = t.Create("catch visual", templates);

        defs = t.Add<game::Definations>(t.Create("defs"));
        const char* names[] = {"Cod", "Tuna", "Eel"};
        for (const char* n : names) {
            game::Fish2 fish;
            fish.name = n;
            fish.icon = std::string(n) + "_icon";
            fish.iconSimple = std::string(n) + "_simple";
            fish.visual = visualTemplate;
            defs->fishes.push_back(fish);
        }
        defs->inverntoryItemUI = RowTemplate();
        defs->ships.resize(1);
        defs->ships[0].range = 60;
        defs->ships[0].inventory = 10;

        game = t.Add<game::GameController>(t.Create("game"));
        auto* boat = t.Create("boat");
        boat->tag = "Ship";
        ship = t.Add<game::ShipController>(boat);

        ui = t.Add<game::UIController>(t.Create("ui"));
        ui->noSpaceText = Panel("noSpaceText");
        ui->cantSellText = Panel("cantSellText");

        states = t.Add<game::FishStates>(t.Create("fish states"));
        container = t.Create("inventory container");
        t.Add<eng::RectTransform>(container);
        inventory = t.Add<game::InventoryController>(t.Create("inventory"));
        inventory->inventoryContainer = container;

        auto* rangeObject = t.Create("fishing range");
        rangeObject->transform().SetPosition({0, 0.5f, 0});
        auto* box = t.Add<eng::BoxCollider>(rangeObject);
        box->isTrigger = true;
        box->size = {4, 2, 4};
        auto* surface = t.Add<eng::MeshRenderer>(rangeObject);
        surface->shape = eng::MeshShape::disc;
        surface->tint = {0.2f, 0.6f, 1.0f, 0.5f};
        surface->transparent = true;
        range = t.Add<game::FishingRange2>(rangeObject);
    }

    // A panel that comes in over 0.1 s (activating itself) and goes out over
    // 0.1 s (deactivating itself at the end).
    game::UITween2* Panel(const char* name) {
        auto* o = t.Create(name);
        o->SetActive(false);
        t.Add<eng::RectTransform>(o);
        t.Add<eng::CanvasGroup>(o)->alpha = 0;
        auto* panel = t.Add<game::UITween2>(o);
        panel->alphaCanvas.enter.active = true;
        panel->alphaCanvas.enter.duration = 0.1f;
        panel->alphaCanvas.enter.startValue = 0;
        panel->alphaCanvas.enter.endValue = 1;
        panel->alphaCanvas.enter.setActive = true;
        panel->alphaCanvas.exit.active = true;
        panel->alphaCanvas.exit.duration = 0.1f;
        panel->alphaCanvas.exit.startValue = 1;
        panel->alphaCanvas.exit.endValue = 0;
        panel->alphaCanvas.exit.setActive = false;
        return panel;
    }

    eng::GameObject* RowTemplate() {
        auto* row = t.Create("inventory row", templates);
        t.Add<eng::RectTransform>(row);
        auto* item = t.Add<game::InventoryItemUI>(row);
        auto* slider = t.Create("container", row);
        item->container = t.Add<eng::RectTransform>(slider);
        item->canvasGroup = t.Add<eng::CanvasGroup>(row);
        auto* icon = t.Create("icon", slider);
        t.Add<eng::RectTransform>(icon);
        item->icon = t.Add<eng::Image>(icon);
        auto* count = t.Create("count", slider);
        t.Add<eng::RectTransform>(count);
        item->countText = t.Add<eng::Text>(count);
        return row;
    }

    // A loose fish of a type, outside the range, with its body half a unit
    // up. The school spawner would set name, respawn time and visual.
    game::FishController2* Fish(const std::string& name, float respawnTime, eng::Vec3 at = kOutside) {
        auto* o = t.Create(name + " fish");
        o->tag = "Fish";
        o->transform().SetPosition(at);
        o->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
        auto* capsule = t.Add<eng::CapsuleCollider>(o);
        capsule->isTrigger = true;
        auto* body = t.Create("model", o);
        body->transform().SetLocalPosition({0, 0.5f, 0});
        auto* fish = t.Add<game::FishController2>(o);
        fish->model = body;
        fish->name = name;
        fish->respawnTime = respawnTime;
        fish->visual = visualTemplate;
        return fish;
    }

    void Step(int frames = 1) { t.Step(kDt, frames); }
    void StepSeconds(float s) { t.StepSeconds(s, kDt); }
    static void Unlock(const std::string& name) { eng::SettingsStore::SetBool(name + "FishSatate", true); }
    static int Stored(const std::string& name) { return eng::SettingsStore::GetInt(name + "InventoryItem", 0); }
};

}  // namespace fishingtest
