#include "economy/CoinsAnimation.h"

#include "platform/camera/Camera.h"
#include "platform/math/Quat.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/random/Random.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"

namespace game {

using namespace eng;

void CoinsAnimation::Play() {
    float d = 0;
    for (int i = 0; i < count; ++i) {
        d += delay;
        StartRoutine(Coin(d));
    }
}

Routine CoinsAnimation::Coin(float wait) {
    co_await WaitForSeconds(wait);

    const float a = Random::Range(-rotation, rotation);
    const float b = Random::Range(-rotation, rotation);
    transform().SetRotation(Quat::Euler(a, 0, b));

    GameObject* templ = coinTemplate.get();
    if (!templ) co_return;
    ObjectPool& pool = world().GetSystem<ObjectPool>();
    GameObject* coin = pool.Spawn(*templ, transform().position(), Quat::identity(), nullptr);

    if (Rigidbody* body = coin->GetComponent<Rigidbody>()) {
        // A copy back from the pool still moves as its last flight left it;
        // every throw starts from rest.
        body->SetVelocity(Vec3::zero());
        body->SetAngularVelocity(Vec3::zero());
        body->AddForce(transform().up() * force, ForceMode::Impulse);
    }

    // Without a camera or a screen point the coin ends where it was thrown
    // from, still on time, so it goes back to the pool all the same.
    Vec3 target = transform().position();
    const Camera* camera = Camera::main();
    if (const RectTransform* point = animationPosition.get(); camera && point) {
        const Vec2 screen = point->screenPosition();
        target = camera->ScreenToWorldPoint({screen.x, screen.y, cameraDistance});
    }

    Ref<GameObject> flying = coin;
    Tweens::Move(coin->transform(), target, 1.0f).SetDelay(time).OnComplete([flying, &pool] {
        if (GameObject* c = flying.get()) pool.Despawn(c);
    });
}

}  // namespace game
