// The frame loop and the lifetime of objects and components.
//
// Lifetime rules kept here:
// - A component's OnCreate runs once, the first time its object is active;
//   a batch (a scene load, a template copy) runs every OnCreate of the batch
//   before any OnEnable of it.
// - OnFirstFrame runs once per component, before its first physics step and
//   per-frame hook, in execution order then creation order. Components made
//   during a first-frame pass get theirs in a further pass of the same frame.
// - Destruction is deferred to the end of the frame; hooks then run
//   OnDisable (if enabled) and OnDestroy, and handles read empty.
// - Hook passes iterate over a snapshot; what is added during a pass waits
//   for the next one, what is destroyed during it is still skipped.
#include "platform/runtime/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/log/Log.h"
#include "platform/runtime/ComponentRegistry.h"

namespace eng {

namespace {
World* gCurrent = nullptr;

// Game time is a sum of float deltas: a wait of 1.5 s under 0.02 s frames
// must end on the 75th frame, not one later because of rounding.
bool Reached(double now, double due) { return now + 1e-5 >= due; }
}  // namespace

namespace detail {
double RoutineNow() { return gCurrent ? gCurrent->time().time : 0.0; }
uint64_t RoutineFrame() { return gCurrent ? gCurrent->time().frameCount : 0; }
}  // namespace detail

World::World() : previous_(gCurrent) {
    gCurrent = this;
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
    persistentScene_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>("Untitled", nextSceneHandle_++));
    activeScene_ = scenes_.back().get();
}

World::~World() {
    Shutdown();
    systems_.clear();
    while (!ownedSystems_.empty()) ownedSystems_.pop_back();  // last made goes first
    if (gCurrent == this) gCurrent = previous_;
}

World* World::Current() { return gCurrent; }

void World::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    for (auto& r : routines_)
        if (r->root) r->root.destroy();
    routines_.clear();
    invokes_.clear();
    // Destroy hooks of everything still alive, roots first in creation order.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent_ && !o->IsDestroyed()) roots.push_back(o.get());
    for (GameObject* r : roots)
        if (!r->IsDestroyed()) DestroyNow(*r);
    for (auto& r : routines_)
        if (r->root) r->root.destroy();
    routines_.clear();
    objects_.clear();
    components_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto o = std::make_shared<GameObject>(*this, std::move(name));
    GameObject* raw = o.get();
    objects_.push_back(std::move(o));
    raw->scene_ = activeScene_;
    if (parent) raw->transform().SetParent(&parent->transform(), false);
    return raw;
}

GameObject* World::CloneTree(GameObject& src, GameObject* parent, CopyContext& ctx,
                             std::vector<std::pair<Component*, Component*>>& comps) {
    GameObject* dst = CreateObject(src.name, nullptr);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->hideFlags = src.hideFlags;
    dst->activeSelf_ = src.activeSelf_;
    dst->transform().localPosition_ = src.transform().localPosition_;
    dst->transform().localRotation_ = src.transform().localRotation_;
    dst->transform().localScale_ = src.transform().localScale_;
    if (parent) {
        dst->transform().parent_ = parent;
        parent->transform().children_.push_back(dst);
    }
    ctx.map[&src] = dst;
    for (const auto& c : src.components_) {
        if (c->IsDestroyed()) continue;
        const ComponentType& type = c->Type();
        std::shared_ptr<Component> copy = type.create();
        copy->enabled_ = c->enabled_;
        ctx.map[c.get()] = copy.get();
        comps.emplace_back(c.get(), copy.get());
        dst->Attach(std::move(copy));
    }
    for (GameObject* child : src.transform().children_)
        if (!child->IsDestroyed()) CloneTree(*child, dst, ctx, comps);
    return dst;
}

GameObject* World::Instantiate(GameObject& original, GameObject* parent) {
    BeginCreationBatch();
    CopyContext ctx;
    std::vector<std::pair<Component*, Component*>> comps;
    GameObject* root = CloneTree(original, nullptr, ctx, comps);
    for (auto& [from, to] : comps) {
        const ComponentType& type = from->Type();
        type.fields->CopyAll(type.self(from), type.self(to), ctx);
    }
    if (parent) root->transform().SetParent(&parent->transform(), false);
    root->scene_ = parent ? parent->scene() : activeScene_;
    EndCreationBatch();
    return root;
}

GameObject* World::Instantiate(GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    BeginCreationBatch();
    GameObject* root = Instantiate(original, parent);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    EndCreationBatch();
    return root;
}

void World::Destroy(GameObject* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(object), {}, time_.time + delay});
        return;
    }
    OnDestroyRequested(*object);
}

void World::Destroy(Component* component, float delay) {
    if (!component || component->IsDestroyed()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({{}, Ref<Component>(component), time_.time + delay});
        return;
    }
    componentDestroyQueue_.emplace_back(component);
}

void World::OnDestroyRequested(GameObject& object) {
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    destroyQueue_.emplace_back(&object);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = &object->transform().root().gameObject();
    root->scene_ = persistentScene_;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->IsDestroyed() && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

bool World::Usable(const Component* c, bool includeInactive) {
    if (c->IsDestroyed()) return false;
    return includeInactive || c->owner_->activeInHierarchy();
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAttached(Component& c) {
    c.sequence_ = nextSequence_++;
    components_.push_back(&c);
    if (!c.owner_->activeInHierarchy()) return;
    if (batchDepth_ > 0) {
        createQueue_.push_back(&c);
        return;
    }
    std::vector<Component*> one{&c};
    RunCreation(one);
}

void World::EndCreationBatch() {
    if (--batchDepth_ > 0) return;
    std::vector<Component*> batch;
    batch.swap(createQueue_);
    RunCreation(batch);
}

void World::RunCreation(std::vector<Component*>& batch) {
    for (Component* c : batch) {
        if (c->created_ || c->IsDestroyed() || !c->owner_->activeInHierarchy()) continue;
        c->created_ = true;
        c->OnCreate();
    }
    for (Component* c : batch) {
        if (!c->created_ || c->IsDestroyed()) continue;
        if (c->enabled_ && c->owner_->activeInHierarchy()) NotifyEnable(*c);
    }
}

void World::NotifyEnable(Component& c) {
    if (c.enableNotified_) return;
    c.enableNotified_ = true;
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        pendingStart_.push_back(&c);
    }
    c.OnEnable();
}

void World::NotifyDisable(Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.OnDisable();
}

void World::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* child : root.transform().children_) CollectSubtree(*child, out);
}

void World::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
    bool now = object.activeInHierarchy();
    if (now == wasActiveInHierarchy) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    if (!now) {
        for (GameObject* o : subtree) {
            if (!o->activeSelf_ && o != &object) continue;
            for (auto& c : o->components_) {
                ++c->activationEpoch_;  // ends its routines
                if (!c->IsDestroyed()) NotifyDisable(*c);
            }
        }
        return;
    }
    std::vector<Component*> batch;
    for (GameObject* o : subtree) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components_)
            if (!c->IsDestroyed()) batch.push_back(c.get());
    }
    if (batchDepth_ > 0) {
        createQueue_.insert(createQueue_.end(), batch.begin(), batch.end());
        return;
    }
    RunCreation(batch);
}

void World::OnComponentEnabledChanged(Component& c) {
    if (c.IsDestroyed() || !c.owner_->activeInHierarchy() || !c.created_) return;
    if (c.enabled_)
        NotifyEnable(c);
    else
        NotifyDisable(c);
}

void World::DiscardUnstarted(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        for (auto& c : o->components_) {
            std::erase(createQueue_, c.get());
            c->destroyed_ = true;
        }
        o->destroyed_ = true;
    }
    Forget(objects);
}

// ---------------------------------------------------------------- routines

void World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid() || owner.IsDestroyed() || !owner.owner_->activeInHierarchy()) return;
    auto e = std::make_unique<RoutineEntry>();
    e->state = std::make_unique<RoutineState>();
    e->root = routine.Release();
    e->root.promise().state = e->state.get();
    e->owner = &owner;
    e->ownerAlive = static_cast<const Object&>(owner).weak_from_this();
    e->epoch = owner.activationEpoch_;
    e->state->resume = e->root;
    Resume(*e);
    if (e->state->done) {
        e->root.destroy();
        return;
    }
    routines_.push_back(std::move(e));
}

void World::Resume(RoutineEntry& e) {
    RoutineState& s = *e.state;
    s.wait = WaitKind::None;
    std::coroutine_handle<> h = s.resume;
    h.resume();
    e.serial = ++waitSerial_;
}

void World::ResumeRoutines(bool endOfFrame) {
    const uint64_t passSerial = ++waitSerial_;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (!e.root) continue;
        bool ownerGone = e.ownerAlive.expired() || e.owner->IsDestroyed();
        if (ownerGone || e.epoch != e.owner->activationEpoch_ || !e.owner->owner_->activeInHierarchy()) {
            e.root.destroy();
            e.root = {};
            continue;
        }
        if (e.serial >= passSerial) continue;  // suspended during this pass
        const RoutineState& s = *e.state;
        bool due = false;
        if (endOfFrame)
            due = s.wait == WaitKind::EndOfFrame;
        else if (s.wait == WaitKind::NextFrame)
            due = time_.frameCount > s.sinceFrame;
        else if (s.wait == WaitKind::Seconds)
            due = time_.frameCount > s.sinceFrame && Reached(time_.time, s.until);
        if (!due) continue;
        Resume(e);
        if (e.state->done) {
            e.root.destroy();
            e.root = {};
        }
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->root; });
}

void World::InvokeRepeating(Component& owner, std::function<void()> fn, float firstDelay, float period) {
    InvokeEntry e;
    e.owner = &owner;
    e.ownerAlive = static_cast<const Object&>(owner).weak_from_this();
    e.fn = std::move(fn);
    e.next = time_.time + std::max(0.0f, firstDelay);
    e.period = period;
    e.sinceFrame = time_.frameCount;
    invokes_.push_back(std::move(e));
}

void World::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeEntry& e = invokes_[i];
        if (e.done) continue;
        if (e.ownerAlive.expired() || e.owner->IsDestroyed()) {
            e.done = true;
            continue;
        }
        if (time_.frameCount <= e.sinceFrame || !Reached(time_.time, e.next)) continue;
        if (e.period > 0)
            e.next += e.period;
        else
            e.done = true;
        auto fn = e.fn;  // the call may add invokes and move the vector
        fn();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.done; });
}

// ---------------------------------------------------------------- destruction

void World::RunDestroys() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        DelayedDestroy& d = delayedDestroys_[i];
        if (Reached(time_.time, d.due)) {
            if (GameObject* o = d.object.get()) OnDestroyRequested(*o);
            if (Component* c = d.component.get()) componentDestroyQueue_.emplace_back(c);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Destroy hooks may ask for more destruction: loop until quiet.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (const Ref<Component>& c : comps)
            if (Component* live = c.get()) DestroyComponentNow(*live);
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (const Ref<GameObject>& o : objs)
            if (GameObject* live = o.get()) DestroyNow(*live);
    }
}

void World::DestroyComponentNow(Component& c) {
    if (c.owner_->activeInHierarchy()) NotifyDisable(c);
    if (c.created_) c.OnDestroy();
    c.destroyed_ = true;
    std::erase(components_, &c);
    std::erase(pendingStart_, &c);
    std::erase(createQueue_, &c);
    auto& list = c.owner_->components_;
    for (auto& p : list)
        if (p.get() == &c) componentGraveyard_.push_back(p);
    std::erase_if(list, [&](const std::shared_ptr<Component>& p) { return p.get() == &c; });
}

void World::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->pendingDestroy_ = true;
        if (o->activeInHierarchy())
            for (auto& c : o->components_)
                if (!c->IsDestroyed()) NotifyDisable(*c);
    }
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (!c->IsDestroyed() && c->created_) c->OnDestroy();
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) c->destroyed_ = true;
        o->destroyed_ = true;
    }
    if (GameObject* p = object.transform().parent_) std::erase(p->transform().children_, &object);
    Forget(subtree);
}

// Drops the world's references to destroyed objects (and their links to
// each other); their memory goes with the last shared pointer. One sweep
// over the world's lists, however many objects go.
void World::Forget(const std::vector<GameObject*>& gone) {
    for (GameObject* o : gone) {
        if (GameObject* p = o->transform().parent_; p && !p->destroyed_) std::erase(p->transform().children_, o);
        o->transform().parent_ = nullptr;
        o->transform().children_.clear();
    }
    auto dead = [](const Component* c) { return c->destroyed_; };
    std::erase_if(components_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(createQueue_, dead);
    // A scene loaded at once from inside a hook destroys objects that the
    // running pass still holds: their memory stays until the next frame.
    for (auto& p : objects_)
        if (p->destroyed_) graveyard_.push_back(std::move(p));
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& p) { return !p || p->destroyed_; });
}

// ---------------------------------------------------------------- scenes

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), nextSceneHandle_++));
    return *scenes_.back();
}

void World::UnloadScene(Scene& scene) {
    if (&scene == persistentScene_ || !scene.loaded_) return;
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent_ && o->scene_ == &scene && !o->IsDestroyed()) roots.push_back(o.get());
    for (GameObject* r : roots)
        if (!r->IsDestroyed()) DestroyNow(*r);
    RunDestroys();
    scene.loaded_ = false;
    if (activeScene_ == &scene) {
        for (auto& s : scenes_)
            if (s->loaded_ && s.get() != persistentScene_) activeScene_ = s.get();
        if (activeScene_ == &scene) activeScene_ = &CreateScene("Untitled");
    }
    sceneUnloaded.Invoke(scene);
    ForEachSystem([&](EngineSystem& s) { s.OnSceneUnloaded(scene); });
}

// ---------------------------------------------------------------- systems

void World::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
    for (const EngineSystem* s : systems_)
        if (s->slot() == system->slot())
            throw std::logic_error(std::string("a second engine system in the slot \"") +
                                   SystemOrderName(system->slot()) + "\" (see SystemOrder.h)");
    systems_.push_back(system);
    SortSystems();
}

// A system's hook may load a scene at once, whose components make further
// systems: the pass goes over the systems as they were when it began.
template <class F>
void World::ForEachSystem(F fn) {
    constexpr size_t kInline = 32;
    std::array<EngineSystem*, kInline> inlined;
    std::vector<EngineSystem*> spilled;
    const size_t n = systems_.size();
    EngineSystem** pass = inlined.data();
    if (n > kInline) {
        spilled.assign(systems_.begin(), systems_.end());
        pass = spilled.data();
    } else {
        std::copy(systems_.begin(), systems_.end(), inlined.begin());
    }
    for (size_t i = 0; i < n; ++i) fn(*pass[i]);
}

void World::SortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const EngineSystem* a, const EngineSystem* b) { return a->slot() < b->slot(); });
}

// ---------------------------------------------------------------- the frame

template <class Hook>
void World::ForEachStarted(Hook hook) {
    iteration_.assign(components_.begin(), components_.end());
    for (Component* c : iteration_)
        if (c->started_ && !c->IsDestroyed() && c->enabled_ && c->owner_->activeInHierarchy()) hook(*c);
}

void World::RunFirstFrameSteps() {
    for (;;) {
        startBatch_.clear();
        for (Component* c : pendingStart_)
            if (!c->started_ && !c->IsDestroyed() && c->isActiveAndEnabled()) startBatch_.push_back(c);
        if (startBatch_.empty()) break;
        std::stable_sort(startBatch_.begin(), startBatch_.end(), [](const Component* a, const Component* b) {
            int oa = a->Type().executionOrder, ob = b->Type().executionOrder;
            return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
        });
        std::vector<Component*> pass(startBatch_);
        for (Component* c : pass) {
            if (c->started_ || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->OnFirstFrame();
        }
        std::erase_if(pendingStart_, [](const Component* c) { return c->started_; });
    }
}

void World::RunPhysics(float dt) {
    const double fixed = time_.fixedDeltaTime;
    time_.physicsAccumulator = std::min(time_.physicsAccumulator + static_cast<double>(dt),
                                        static_cast<double>(std::max(time_.maximumDeltaTime, time_.fixedDeltaTime)));
    // A little slack so that a frame of exactly one step is one step.
    while (time_.physicsAccumulator + 1e-7 >= fixed) {
        time_.physicsAccumulator = std::max(0.0, time_.physicsAccumulator - fixed);
        time_.inPhysicsStep = true;
        ForEachStarted([](Component& c) { c.OnPhysicsStep(); });
        ForEachSystem([&](EngineSystem& s) { s.OnPhysicsStep(time_.fixedDeltaTime); });
        time_.inPhysicsStep = false;
    }
}

void World::Frame(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // Nothing of the last frame's passes holds a destroyed object any more.
    graveyard_.clear();
    componentGraveyard_.clear();

    // 0. Time, then what was asked to happen at the start of this frame
    //    (scene switches), then the systems' frame start (input).
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt;
    time_.time += dt;
    time_.smoothDeltaTime =
        time_.frameCount == 1 ? dt : time_.smoothDeltaTime + (dt - time_.smoothDeltaTime) * 0.2f;
    ForEachSystem([&](EngineSystem& s) { s.OnFrameBegin(dt); });

    // 1. Creation and enable steps of objects made since the last frame ran
    //    when they were made (all of a batch's creation steps first); a batch
    //    left open by mistake is closed here.
    if (batchDepth_ > 0) {
        batchDepth_ = 1;
        EndCreationBatch();
    }

    // 2. Before-first-frame steps, in execution order, until none is owed.
    RunFirstFrameSteps();

    // 3. Physics: fixed steps from the accumulated time (capped); each runs
    //    the physics-step hooks, then the physics world and trigger dispatch.
    RunPhysics(dt);

    // 4. Per-frame hooks, then routines waiting for a frame or for seconds,
    //    then repeated invocations, then tweens, agents and audio.
    ForEachStarted([](Component& c) { c.OnFrame(); });
    ResumeRoutines(false);
    RunInvokes();
    ForEachSystem([&](EngineSystem& s) { s.OnFrame(dt); });

    // 5. Late-frame hooks, then cameras.
    ForEachStarted([](Component& c) { c.OnLateFrame(); });
    ForEachSystem([&](EngineSystem& s) { s.OnLateFrame(dt); });

    // 6. Render and UI.
    ForEachSystem([](EngineSystem& s) { s.OnRender(); });

    // 7. End of frame: routines waiting for it, then destroys, then the
    //    systems' end (the store commits what this frame wrote).
    ResumeRoutines(true);
    RunDestroys();
    ForEachSystem([](EngineSystem& s) { s.OnFrameEnd(); });
}

}  // namespace eng
