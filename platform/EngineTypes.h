#pragma once
// The engine's own component types (colliders, cameras, UI widgets, ...),
// made known to the scene loader by name.
//
// Registration is explicit: every program that loads scene files calls this
// (or the game's RegisterGameTypes, which calls it) once before the first
// load. Nothing registers itself from a static initialiser, so the layer
// links as a static library and a linker is free to drop what nobody uses.
// Calling it again does nothing.
namespace eng {

void RegisterEngineTypes();

}  // namespace eng
