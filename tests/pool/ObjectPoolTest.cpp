// The object pool: hooks on spawn and despawn, reuse, warm pools, and what
// happens to copies when their template or their scene goes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/log/Log.h"
#include "platform/pool/ObjectPool.h"

using eng::GameObject;
using eng::ObjectPool;
using eng::Quat;
using eng::Vec3;
using testsupport::HooksOf;

namespace {

// Notes where its object stands when it is enabled.
class PlaceProbe : public eng::Component {
    ENG_COMPONENT(PlaceProbe)
public:
    // One entry per enable, so the size counts the enables and the last entry is the latest place.
    std::vector<Vec3> enabledAt;

protected:
    void OnEnable() override { enabledAt.push_back(transform().position()); }
};

struct PoolWorld {
    testsupport::TestWorld t;
    // Members are set up in the order they are declared: the world has to exist before the pool is
    // fetched from it and before the template is built in it.
    ObjectPool& pool = t.world().GetSystem<ObjectPool>();
    GameObject* templ = MakeTemplate("coin");

    // Like a scene file's templates: an active object under an inactive
    // holder, so that only its copies run.
    GameObject* MakeTemplate(const std::string& label) {
        GameObject* holder = t.Create(label + " templates");
        holder->SetActive(false);
        GameObject* o = t.Create(label, holder);
        t.Add<testsupport::Recorder>(o)->label = label;
        // Drops whatever building the template logged, so the expected lists start with the hooks
        // of the copies. Lines from earlier templates go as well.
        testsupport::HookLog().clear();
        return o;
    }
    size_t ObjectCount() { return t.world().objects().size(); }
};

TEST(ObjectPool, SpawnEnablesInPlaceDespawnDisablesAndReuseGivesTheSameObject) {
    PoolWorld w;
    GameObject* parent = w.t.Create("parent");
    parent->transform().SetPosition({0, 10, 0});
    w.templ->AddComponent<PlaceProbe>();

    // The parent stands at y = 10, yet the copy is expected at (1, 2, 3) in the world: the place
    // given to Spawn is not relative to the parent.
    GameObject* a = w.pool.Spawn(*w.templ, {1, 2, 3}, Quat::Yaw(90), parent);
    ASSERT_NE(a, w.templ);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_EQ(HooksOf("coin"), (std::vector<std::string>{"create", "enable"}));
    auto* aProbe = a->GetComponent<PlaceProbe>();
    ASSERT_EQ(aProbe->enabledAt.size(), 1u);
    EXPECT_EQ(aProbe->enabledAt[0], Vec3(1, 2, 3)) << "placed before its enable hooks run";

    // Spoils the scale on purpose, so that the reuse below has something to put back.
    a->transform().SetLocalScale({5, 5, 5});
    w.pool.Despawn(a);
    EXPECT_EQ(HooksOf("coin"), (std::vector<std::string>{"create", "enable", "disable"}));
    EXPECT_FALSE(a->activeSelf());
    // A copy taken back leaves its parent and waits under a holder that is hidden from the
    // hierarchy.
    GameObject* holder = &a->transform().parent()->gameObject();
    EXPECT_TRUE(holder->hideFlags & eng::HideInHierarchy);
    EXPECT_EQ(w.pool.IdleCount(*w.templ), 1);

    GameObject* b = w.pool.Spawn(*w.templ, {4, 5, 6}, Quat::identity());
    EXPECT_EQ(b, a) << "the copy taken back is handed out again";
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().position(), Vec3(4, 5, 6));
    EXPECT_EQ(b->transform().localScale(), Vec3(1, 1, 1)) << "back to the template's scale";
    EXPECT_EQ(aProbe->enabledAt.back(), Vec3(4, 5, 6));
    // The second spawn adds an enable but no second create, because the object was kept.
    EXPECT_EQ(HooksOf("coin"), (std::vector<std::string>{"create", "enable", "disable", "enable"}));
    EXPECT_FALSE(w.templ->activeInHierarchy()) << "the template itself is untouched";
}

TEST(ObjectPool, WarmPoolCreatesNothingLater) {
    PoolWorld w;
    w.pool.Warm(*w.templ, 3);
    EXPECT_TRUE(HooksOf("coin").empty()) << "warm copies run no hook until spawned";
    EXPECT_EQ(w.pool.IdleCount(*w.templ), 3);
    // Taken after warming, so the three copies and whatever holds them are already counted.
    const size_t count = w.ObjectCount();

    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> out;
        for (int i = 0; i < 3; ++i) out.push_back(w.pool.Spawn(*w.templ, {}, Quat::identity()));
        // Three different pointers show that no copy is handed out again while it is in use.
        EXPECT_EQ(std::set<GameObject*>(out.begin(), out.end()).size(), 3u);
        w.t.Step();
        for (GameObject* o : out) w.pool.Despawn(o);
        // Steps with the copies out and again with them back, so work put off to a step would show
        // in the count.
        w.t.Step();
    }
    EXPECT_EQ(w.ObjectCount(), count);
    // The number is a level to reach, not an amount to add: with three copies idle, asking for two
    // creates none.
    w.pool.Warm(*w.templ, 2);
    EXPECT_EQ(w.ObjectCount(), count) << "warming an already warm pool adds nothing";
}

TEST(ObjectPool, DespawnTwiceIsHarmless) {
    PoolWorld w;
    GameObject* a = w.pool.Spawn(*w.templ, {}, Quat::identity());
    w.pool.Despawn(a);
    w.pool.Despawn(a);
    EXPECT_EQ(HooksOf("coin"), (std::vector<std::string>{"create", "enable", "disable"}));
    EXPECT_EQ(w.pool.IdleCount(*w.templ), 1);
    GameObject* b = w.pool.Spawn(*w.templ, {}, Quat::identity());
    // Had the second despawn stored the copy again, this spawn would return the same object as the
    // one before.
    GameObject* c = w.pool.Spawn(*w.templ, {}, Quat::identity());
    EXPECT_EQ(b, a);
    EXPECT_NE(c, a) << "one copy is never handed out twice";
}

TEST(ObjectPool, DespawningAnObjectNotFromThePoolDestroysItQuietly) {
    PoolWorld w;
    eng::ScopedLogCapture log;
    GameObject* stranger = w.t.Create("stranger");
    eng::Ref<GameObject> ref(stranger);
    w.pool.Despawn(stranger);
    // Null is accepted and, like the stranger, must leave no log entry.
    w.pool.Despawn(nullptr);
    w.t.Step();
    // The reference turns false once its object is destroyed, where the bare pointer would dangle.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ObjectPool, CopiesOfADestroyedTemplateAreDropped) {
    PoolWorld w;
    w.pool.Warm(*w.templ, 2);
    // Takes one of the two warm copies, so the template's end meets one idle copy and one in use.
    GameObject* out = w.pool.Spawn(*w.templ, {}, Quat::identity());
    eng::Ref<GameObject> outRef(out);
    w.t.world().Destroy(w.templ);
    w.t.Step(0.02f, 2);
    EXPECT_EQ(w.ObjectCount(), 3u) << "left: the template holder, the copy in use and the pool holder";
    // The copy in use lives on, but the pool gives up its claim to it along with the template.
    EXPECT_FALSE(w.pool.Owns(out));
    w.pool.Despawn(out);  // its template is gone: destroyed, not kept
    w.t.Step();
    EXPECT_FALSE(outRef);
}

TEST(ObjectPool, SceneUnloadTakesItsCopiesPersistentOnesStay) {
    PoolWorld w;
    eng::Scene* first = &w.t.world().activeScene();
    GameObject* persistentTemplate = w.MakeTemplate("fx");
    w.t.world().DontDestroyOnLoad(persistentTemplate);  // takes its holder along
    GameObject* keeper = w.t.Create("keeper");
    w.t.world().DontDestroyOnLoad(keeper);

    w.pool.Warm(*w.templ, 2);
    // Spawned without a parent, this copy belongs to the first scene and goes with it even though
    // it is in use.
    eng::Ref<GameObject> inUse(w.pool.Spawn(*w.templ, {}, Quat::identity()));
    // Used under a persistent object, then taken back: it belongs to the
    // persistent scene now.
    GameObject* fx = w.pool.Spawn(*persistentTemplate, {}, Quat::identity(), keeper);
    w.pool.Despawn(fx);

    eng::Scene& next = w.t.world().CreateScene("next");
    // The new scene becomes the active one before the old is unloaded, and objects made later go
    // into it, as the scene check on c shows.
    w.t.world().SetActiveScene(next);
    w.t.world().UnloadScene(*first);
    w.t.Step();
    EXPECT_FALSE(inUse);
    // Left: keeper, the persistent template (and its holder), its copy and
    // the pool's persistent holder.
    EXPECT_EQ(w.ObjectCount(), 5u) << "the scene's copies and its pool holder are gone";
    EXPECT_EQ(w.pool.IdleCount(*persistentTemplate), 1);
    // The pool still knows its idle copy after the unload and hands out the very same object.
    EXPECT_EQ(w.pool.Spawn(*persistentTemplate, {}, Quat::identity()), fx);

    // The new scene gets a holder of its own; a copy waiting there stays in
    // its scene and survives the unload of another one.
    GameObject* templ2 = w.MakeTemplate("coin2");
    GameObject* c = w.pool.Spawn(*templ2, {}, Quat::identity());
    w.pool.Despawn(c);
    EXPECT_EQ(c->scene(), &next);
    eng::Scene& other = w.t.world().CreateScene("other");
    // An empty scene goes this time; the waiting copy must come through the pool's clean-up and be
    // reused.
    w.t.world().UnloadScene(other);
    w.t.Step();
    EXPECT_EQ(w.pool.Spawn(*templ2, {}, Quat::identity()), c);
}

}  // namespace
