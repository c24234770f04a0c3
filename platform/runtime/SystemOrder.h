#pragma once
// The order of the engine systems, in one table: at every phase of the frame
// the World calls its systems from the first slot here to the last. Each
// system has a slot of its own, so no order rests on which system happened
// to be made first (which differs between run modes: a fixed step makes the
// scene loader before anything else, an input script the input system).
// Only systems that share a phase care about each other's place; the phases
// each one takes part in are beside it.
namespace eng {

enum class SystemOrder {
    // Frame begin: the game's autopilot (autoplay/) pushes its stick and taps
    // into the input script before the input system applies them.
    Autopilot,
    // Frame begin: scene switches, so the frame's input goes to the new scene.
    SceneLoader,
    // Frame begin: the frame's events and the input script's commands.
    Input,
    // Frame begin: the pointer's hits on the UI. Render: the UI's draw list,
    // which the renderer draws over the scene.
    Ui,
    // Frame begin: the full-screen ad panel, after the UI, so that a close
    // pressed this frame is delivered in it.
    AdPanel,
    // Physics step: the physics world's step and the trigger dispatch.
    Physics,
    // Frame: agents steer along their paths.
    Navigation,
    // Frame: tweens advance.
    Tween,
    // Frame end: copies of destroyed templates dropped. Scene unloaded: the
    // unloaded scene's copies forgotten, before the audio hears of it.
    ObjectPool,
    // Frame: fades follow game time, after every hook that asked for sounds.
    // Scene unloaded: sounds of the scene stop.
    Audio,
    // Late frame: the cameras, after the late-frame hooks moved what they follow.
    Camera,
    // Render: the cameras' views, then the UI over them.
    Render,
    // Frame end: the store commits the frame's writes, last.
    StoreCommit,
};

// The slot's name, for messages.
constexpr const char* SystemOrderName(SystemOrder slot) {
    switch (slot) {
        case SystemOrder::Autopilot: return "autopilot";
        case SystemOrder::SceneLoader: return "scene loader";
        case SystemOrder::Input: return "input";
        case SystemOrder::Ui: return "UI";
        case SystemOrder::AdPanel: return "ad panel";
        case SystemOrder::Physics: return "physics";
        case SystemOrder::Navigation: return "navigation";
        case SystemOrder::Tween: return "tweens";
        case SystemOrder::ObjectPool: return "object pool";
        case SystemOrder::Audio: return "audio";
        case SystemOrder::Camera: return "cameras";
        case SystemOrder::Render: return "render";
        case SystemOrder::StoreCommit: return "store commit";
    }
    return "?";
}

}  // namespace eng
