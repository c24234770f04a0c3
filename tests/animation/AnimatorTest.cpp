/*
 * Checks that parameter names hash to fixed values and that floats can be written and read by name
 * or by hash alike.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "support/TestWorld.h"

using eng::Animator;

namespace {

TEST(AnimatorTest, HashIsStableFnv1a) {
    // Pinned: saved or precomputed hashes must keep matching.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
    EXPECT_EQ(Animator::StringToHash("Speed"), 174817312);
    // Names are case-sensitive.
    EXPECT_NE(Animator::StringToHash("Speed"), Animator::StringToHash("speed"));
}

TEST(AnimatorTest, ParametersRoundTripByHashAndName) {
    testsupport::TestWorld t;
    auto* a = t.Add<Animator>(t.Create("Character"));
    const int speed = Animator::StringToHash("Speed");
    // An unset parameter reads as 0, and reading it does not create it.
    EXPECT_EQ(a->GetFloat(speed), 0.0f);
    EXPECT_FALSE(a->HasParameter(speed));
    a->SetFloat(speed, 0.5f);
    a->SetFloat("Turn", -1.0f);
    EXPECT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(a->GetFloat(Animator::StringToHash("Turn")), -1.0f);
    a->SetFloat("Speed", 0.0f);
    EXPECT_EQ(a->GetFloat(speed), 0.0f);
    // A value of 0 still counts as set, unlike a parameter never written.
    EXPECT_TRUE(a->HasParameter(speed));
    // Writes by hash and by name share one entry, so only "Speed" and "Turn" exist.
    EXPECT_EQ(a->floatParameters().size(), 2u);
}

}  // namespace
