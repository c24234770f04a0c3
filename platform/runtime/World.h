#pragma once
// The running game: every scene object, the loaded scenes, the engine
// systems, the timed routines, and the frame loop (World::Frame).
//
// There is one current World (the last one constructed that is still alive);
// Time, SceneManager and the class-wide lookups read it.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Callback.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/EngineSystem.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Scene.h"

namespace eng {

struct TimeState {
    double time = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    // At most this much frame time is turned into physics steps per frame, so
    // a long stall does not make the game spend the next frames catching up.
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
    double physicsAccumulator = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // ---- objects --------------------------------------------------------
    // A new active object in the active scene (or under `parent`).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A deep copy of `original` and its children and components; references
    // that point inside the original point inside the copy. The copy's
    // creation hooks (all of them), then its enable hooks, run before this
    // returns when it is active.
    GameObject* Instantiate(GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Destroys at the end of the frame (or once `delay` seconds have passed).
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Keeps a root object (and its children) alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // Every live object, in creation order.
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    GameObject* Find(std::string_view name) const;  // first active object with this name
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && Usable(c, includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && Usable(c, includeInactive)) out.push_back(t);
        return out;
    }

    // ---- scenes ---------------------------------------------------------
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    // Objects made outside any file (tests, run-time objects) go here until
    // a scene file is loaded.
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    // A new empty scene (not yet active).
    Scene& CreateScene(std::string name);
    // New objects without a parent go into the active scene.
    void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
    // Destroys the scene's objects now (their disable and destroy hooks
    // run), then raises sceneUnloaded. Objects kept with DontDestroyOnLoad
    // are in another scene and stay. A scene with no objects made yet can be
    // dropped this way too.
    void UnloadScene(Scene& scene);
    CallbackList<const Scene&> sceneUnloaded;

    // Batches: creation hooks of objects made inside a batch run when the
    // outermost batch ends, all of them before any enable hook.
    void BeginCreationBatch() { ++batchDepth_; }
    void EndCreationBatch();
    // Removes objects made in the open batch without running any hook (a
    // scene file that failed half way).
    void DiscardUnstarted(const std::vector<GameObject*>& objects);

    // ---- systems and the frame -------------------------------------------
    // Throws std::logic_error when another system holds the same slot.
    void AddSystem(EngineSystem* system);
    // The registered systems in the order the frame calls them.
    const std::vector<EngineSystem*>& systems() const { return systems_; }
    // The world's one system of type S, made (from World&) and registered on
    // first use; it lives until the world is gone, after every object.
    template <class S>
    S& GetSystem() {
        if (S* s = FindSystem<S>()) return *s;
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        ownedSystems_.push_back(std::move(owned));
        AddSystem(&ref);
        return ref;
    }
    template <class S>
    S* FindSystem() const {
        for (const auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }
    // One frame of `dt` seconds (see the phase list in World.cpp).
    void Frame(float dt);
    // Runs the destroy hooks of everything (the game is quitting).
    void Shutdown();

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    // ---- used by Component -------------------------------------------------
    void StartRoutine(Component& owner, Routine routine);
    void InvokeRepeating(Component& owner, std::function<void()> fn, float firstDelay, float period);
    // Called by GameObject when a component is attached or an object changes
    // its active state.
    void OnComponentAttached(Component& c);
    void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
    void OnComponentEnabledChanged(Component& c);
    void OnDestroyRequested(GameObject& object);


private:
    struct RoutineEntry {
        std::unique_ptr<RoutineState> state;
        std::coroutine_handle<Routine::promise_type> root;
        Component* owner;
        std::weak_ptr<const Object> ownerAlive;
        uint32_t epoch;
        uint64_t serial;  // wait serial when it last suspended
    };
    struct InvokeEntry {
        Component* owner;
        std::weak_ptr<const Object> ownerAlive;
        std::function<void()> fn;
        double next;
        float period;
        uint64_t sinceFrame;
        bool done = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };

    static bool Usable(const Component* c, bool includeInactive);
    void RunCreation(std::vector<Component*>& batch);
    void NotifyEnable(Component& c);
    void NotifyDisable(Component& c);
    void RunFirstFrameSteps();
    void RunPhysics(float dt);
    template <class Hook>
    void ForEachStarted(Hook hook);
    void ResumeRoutines(bool endOfFrame);
    void RunInvokes();
    void RunDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void Forget(const std::vector<GameObject*>& gone);
    void Resume(RoutineEntry& e);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
    GameObject* CloneTree(GameObject& src, GameObject* parent, CopyContext& ctx,
                          std::vector<std::pair<Component*, Component*>>& comps);
    void SortSystems();
    template <class F>
    void ForEachSystem(F fn);

    std::vector<std::shared_ptr<GameObject>> objects_;
    // Destroyed during this frame, kept until the next begins (see Forget).
    std::vector<std::shared_ptr<GameObject>> graveyard_;
    std::vector<std::shared_ptr<Component>> componentGraveyard_;
    std::vector<Component*> components_;  // live, creation order
    std::vector<Component*> iteration_;   // reused snapshot for hook passes
    std::vector<Component*> createQueue_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    // Handles: destroying a parent frees its children before their turn.
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    TimeState time_;
    World* previous_ = nullptr;
    uint64_t nextSequence_ = 0;
    uint64_t waitSerial_ = 0;
    int batchDepth_ = 0;
    int nextSceneHandle_ = 1;
    bool shutDown_ = false;
};

}  // namespace eng
