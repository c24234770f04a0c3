#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "TestWorld.h"
#include "economy/CoinsAnimation.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/random/Random.h"
#include "platform/ui/RectTransform.h"

using eng::Vec3;
using game::CoinsAnimation;

namespace {

constexpr float kDt = 0.01f;

// One time a coin was out of the pool: from the first frame it was seen
// active to the first frame it was seen back.
struct Flight {
    const eng::GameObject* coin;
    float left;
    float gone = -1;
    Vec3 launchVelocity;
};

// A burst point 10 units in front of a camera, a coin template with a
// falling rigid body, and a screen point right of and above the middle.
class CoinBurst : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Random::InitState(7);
        auto* cameraObject = t.Create("camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform().SetPosition({0, 0, -10});
        camera = t.Add<eng::Camera>(cameraObject);

        auto* holder = t.Create("templates");
        holder->SetActive(false);
        coinTemplate = t.Create("coin", holder);
        t.Add<eng::Rigidbody>(coinTemplate)->mass = 2;

        auto* counter = t.Create("counter");
        screenPoint = t.Add<eng::RectTransform>(counter);
        screenPoint->anchoredPosition = {100, 200};

        auto* shop = t.Create("shop");
        auto* at = t.Create("burst", shop);
        at->transform().SetPosition({1, 2, 0});
        burst = t.Add<CoinsAnimation>(at);
        burst->count = 5;
        burst->force = 10;
        burst->delay = 0.1f;
        burst->time = 0.5f;
        burst->rotation = 15;
        burst->coinTemplate = coinTemplate;
        burst->animationPosition = screenPoint;
        burst->cameraDistance = 6;
        t.Step(kDt);
    }

    // Steps until `until` seconds of game time, noting every flight.
    void Run(float until) {
        while (t.time() < until - 1e-4f) {
            t.Step(kDt);
            std::set<const eng::GameObject*> out;
            for (eng::Rigidbody* body : t.world().FindObjectsOfType<eng::Rigidbody>()) {
                const eng::GameObject* coin = &body->gameObject();
                out.insert(coin);
                if (!open.count(coin)) {
                    open[coin] = flights.size();
                    flights.push_back({coin, t.time() - start, -1, body->velocity()});
                }
            }
            for (auto it = open.begin(); it != open.end();) {
                if (out.count(it->first)) {
                    ++it;
                    continue;
                }
                flights[it->second].gone = t.time() - start;
                it = open.erase(it);
            }
            peak = std::max(peak, out.size());
        }
    }
    eng::GameObject* Coin(size_t flight) { return const_cast<eng::GameObject*>(flights[flight].coin); }

    testsupport::TestWorld t;
    eng::Camera* camera = nullptr;
    eng::GameObject* coinTemplate = nullptr;
    eng::RectTransform* screenPoint = nullptr;
    CoinsAnimation* burst = nullptr;
    float start = 0;
    std::vector<Flight> flights;
    std::map<const eng::GameObject*, size_t> open;
    size_t peak = 0;
};

}  // namespace

// Coin k leaves at k * delay, flies under physics for `time`, is pulled to
// the point behind the screen position for 1 s and is gone 1.5 s after it
// left.
TEST_F(CoinBurst, CoinsLeaveOneDelayApartAndAreGoneTimePlusOneSecondLater) {
    start = t.time();
    burst->Play();
    Run(start + 0.45f);
    ASSERT_EQ(flights.size(), 4u) << "the fifth coin leaves at 0.5 s";
    // Half a second of free flight: still rising above the burst point.
    EXPECT_GT(Coin(0)->transform().position().y, 2.5f);
    Run(start + 2.2f);

    ASSERT_EQ(flights.size(), 5u);
    for (size_t k = 0; k < flights.size(); ++k) {
        const Flight& f = flights[k];
        const float expected = 0.1f * static_cast<float>(k + 1);
        EXPECT_GE(f.left, expected - 1e-4f) << k;
        EXPECT_LE(f.left, expected + kDt + 1e-4f) << k;
        EXPECT_NEAR(f.gone - f.left, 1.5f, kDt + 1e-4f) << k;
        // Thrown from rest: the impulse over the mass, within the tilt.
        EXPECT_NEAR(f.launchVelocity.magnitude(), 5, 1e-4f) << k;
        EXPECT_GE(f.launchVelocity.y / 5, std::cos(15 * eng::MathUtil::Deg2Rad) * std::cos(15 * eng::MathUtil::Deg2Rad) - 1e-5f) << k;
    }
    EXPECT_EQ(t.world().GetSystem<eng::ObjectPool>().IdleCount(*coinTemplate), 5);
}

TEST_F(CoinBurst, ACoinEndsItsFlightOnTheScreenPointAtTheCameraDistance) {
    start = t.time();
    burst->count = 1;
    burst->Play();
    Run(start + 0.1f + 1.49f);
    ASSERT_EQ(flights.size(), 1u);
    ASSERT_EQ(flights[0].gone, -1) << "still out, in the last hundredth of its pull";
    const Vec3 seen = camera->WorldToScreenPoint(Coin(0)->transform().position());
    const eng::Vec2 aim = screenPoint->screenPosition();
    EXPECT_NEAR(seen.x, aim.x, 1.0f);
    EXPECT_NEAR(seen.y, aim.y, 1.0f);
    EXPECT_NEAR(seen.z, 6, 0.01f);
}

// Two sales close together: ten coins out at once, each back in the pool
// once, after its own full flight; a later burst reuses them, each thrown
// from rest again whatever its last flight left it with.
TEST_F(CoinBurst, OverlappingBurstsReturnEveryCoinOnceAndLaterBurstsReuseThem) {
    start = t.time();
    burst->rotation = 0;
    burst->Play();
    Run(start + 0.25f);
    burst->Play();
    Run(start + 3);

    ASSERT_EQ(flights.size(), 10u);
    EXPECT_EQ(peak, 10u);
    std::set<const eng::GameObject*> coins;
    for (const Flight& f : flights) {
        coins.insert(f.coin);
        EXPECT_NEAR(f.gone - f.left, 1.5f, kDt + 1e-4f) << "returned early or late";
    }
    EXPECT_EQ(coins.size(), 10u);
    eng::ObjectPool& pool = t.world().GetSystem<eng::ObjectPool>();
    EXPECT_EQ(pool.IdleCount(*coinTemplate), 10);

    burst->Play();
    Run(start + 5);
    ASSERT_EQ(flights.size(), 15u);
    for (size_t k = 10; k < 15; ++k) {
        EXPECT_TRUE(coins.count(flights[k].coin)) << "a new coin was made";
        EXPECT_NEAR(Vec3::Distance(flights[k].launchVelocity, {0, 5, 0}), 0, 1e-4f)
            << "straight up from rest, with no tilt";
    }
    EXPECT_EQ(pool.IdleCount(*coinTemplate), 10);
}

TEST_F(CoinBurst, NoCountNoCoins) {
    for (int count : {0, -3}) {
        burst->count = count;
        burst->Play();
    }
    Run(t.time() + 1);
    EXPECT_TRUE(flights.empty());
}
