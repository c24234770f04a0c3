#pragma once
// How Rigidbody::AddForce reads its vector.
namespace eng {

enum class ForceMode {
    Force,           // newtons, over the next physics step (uses the mass)
    Acceleration,    // metres per second squared, over the next step (ignores the mass)
    Impulse,         // newton seconds, at once: velocity change = impulse / mass
    VelocityChange,  // metres per second, at once (ignores the mass)
};

}  // namespace eng
