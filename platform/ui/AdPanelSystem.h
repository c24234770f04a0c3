#pragma once
// The ad network's part in the frame, in the input phase (after the UI has
// handled this frame's presses): the network's clock advances, the offline
// network's ad is shown as a full-screen panel of our own UI, and the
// network's queued callbacks reach their listeners, on the main thread.
//
// The panel ("AdPanel", kept across scene loads) is a canvas over every
// other one: a dark backdrop that takes every press, the ad's picture, a
// countdown ("Ad ends in N s" / "Reward in N s"), and for interstitials a
// close button ("AdClose") that becomes pressable once the network allows
// it ("Close in N s", then "Close"). It goes when the ad ends.
#include "platform/object/Object.h"
#include "platform/runtime/EngineSystem.h"

namespace eng {

class Button;
class GameObject;
class Text;
class World;

class AdPanelSystem : public EngineSystem {
public:
    explicit AdPanelSystem(World& world);
    ~AdPanelSystem() override;

    void OnFrameBegin(float dt) override;

    // The panel while an offline ad is on screen, or null.
    GameObject* panel() const { return panel_.get(); }

private:
    void SyncPanel();
    void BuildPanel();

    World& world_;
    Ref<GameObject> panel_;
    Ref<Text> countdown_;
    Ref<Text> closeLabel_;
    Ref<Button> close_;
};

}  // namespace eng
