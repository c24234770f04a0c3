#pragma once
// The game's component types and its before-first-frame order, made known
// to the scene loader.
//
// Call once before the first scene load (the executable, the test mains and
// the benchmark main do); it registers the engine's own types first. Each new
// component type is added to the list in GameTypes.cpp, next to its kind.
// Calling it again does nothing.
namespace game {

void RegisterGameTypes();

}  // namespace game
