#pragma once
// A small physics scene for tests: objects with one collider each, a
// recorder that logs trigger events as "<self> <event> <other>@<step>", and
// one physics step per frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace physicstest {

class TriggerRecorder : public eng::Component {
    ENG_COMPONENT(TriggerRecorder)
public:
    std::vector<std::string>* log = nullptr;

protected:
    void OnTriggerEnter(eng::Collider& other) override { Write("enter", other); }
    void OnTriggerStay(eng::Collider& other) override { Write("stay", other); }
    void OnTriggerExit(eng::Collider& other) override { Write("exit", other); }

private:
    void Write(const char* what, eng::Collider& other) {
        auto step = world().GetSystem<eng::PhysicsWorld>().stepCount();
        log->push_back(gameObject().name + " " + what + " " + other.gameObject().name + "@" + std::to_string(step));
    }
};

// How a test object is shaped.
struct ShapeDef {
    enum Kind { Box, Sphere, Capsule } kind = Sphere;
    eng::Vec3 size{1, 1, 1};  // box
    float radius = 0.5f;      // sphere, capsule
    float height = 2.0f;      // capsule
    int direction = 1;        // capsule
};

inline ShapeDef BoxShape(eng::Vec3 size) { return {ShapeDef::Box, size, 0, 0, 1}; }
inline ShapeDef SphereShape(float r) { return {ShapeDef::Sphere, {}, r, 0, 1}; }
inline ShapeDef CapsuleShape(float r, float h, int dir) { return {ShapeDef::Capsule, {}, r, h, dir}; }

class PhysicsFixture : public ::testing::Test {
protected:
    eng::PhysicsWorld& physics() { return t.world().GetSystem<eng::PhysicsWorld>(); }

    eng::Collider* AddShape(eng::GameObject* o, const ShapeDef& s, bool trigger) {
        eng::Collider* c = nullptr;
        switch (s.kind) {
            case ShapeDef::Box: {
                auto* b = o->AddComponent<eng::BoxCollider>();
                b->size = s.size;
                c = b;
                break;
            }
            case ShapeDef::Sphere: {
                auto* sp = o->AddComponent<eng::SphereCollider>();
                sp->radius = s.radius;
                c = sp;
                break;
            }
            case ShapeDef::Capsule: {
                auto* cap = o->AddComponent<eng::CapsuleCollider>();
                cap->radius = s.radius;
                cap->height = s.height;
                cap->direction = s.direction;
                c = cap;
                break;
            }
        }
        c->isTrigger = trigger;
        return c;
    }

    // An object at `pos` with one collider, made inside a creation batch so
    // the collider enters the world with its fields set.
    eng::GameObject* Make(const std::string& name, eng::Vec3 pos, const ShapeDef& s, bool trigger,
                          eng::GameObject* parent = nullptr) {
        t.world().BeginCreationBatch();
        eng::GameObject* o = t.Create(name, parent);
        o->transform().SetPosition(pos);
        AddShape(o, s, trigger);
        t.world().EndCreationBatch();
        return o;
    }

    TriggerRecorder* Record(eng::GameObject* o) {
        auto* r = o->AddComponent<TriggerRecorder>();
        r->log = &log;
        return r;
    }

    // One frame of one physics step.
    void Frame(int n = 1) { t.Step(0.02f, n); }

    // The log lines written by `self`.
    std::vector<std::string> LogOf(const std::string& self) const {
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (e.rfind(self + " ", 0) == 0) out.push_back(e);
        return out;
    }

    testsupport::TestWorld t;
    std::vector<std::string> log;
};

}  // namespace physicstest
