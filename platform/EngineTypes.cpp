/*
 * Passes each engine component class in one fixed list to ComponentRegistry, so which types get
 * registered is settled at compile time by a template argument list.
 */
#include "platform/EngineTypes.h"

#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Joystick.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/JoystickView.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldSprite.h"
#include "platform/ui/WorldText.h"

namespace eng {

namespace {
// The comma fold makes one Get call per type, left to right, and drops the results: the calls
// matter only for their effect. RegisterAll<Camera, Joystick>() runs Get<Camera>() and then
// Get<Joystick>().
template <class... T>
void RegisterAll() {
    (ComponentRegistry::Get<T>(), ...);
}
}  // namespace

void RegisterEngineTypes() {
    // A new engine component needs its header included above and its name added to this list.
    // Naming a type here also instantiates its Get, which ties this function to that type at link
    // time.
    RegisterAll<Animator,                                       //
                Camera, CameraBrain, VirtualCamera,             //
                Joystick,                                       //
                NavMeshAgent, NavMeshObstacle, NavMeshSurface,  //
                BoxCollider, CapsuleCollider, Rigidbody, SphereCollider,  //
                MeshRenderer,                                   //
                Button, Canvas, CanvasGroup, Image, JoystickView, LayoutGroup, Outline, RectTransform, Text,
                WorldSprite, WorldText>();
}

}  // namespace eng
