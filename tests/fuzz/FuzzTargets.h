#pragma once
// The three inputs a player or a designer can hand the game, as fuzz targets:
// a scene file, a headless input script and a save file. Each takes one
// input, runs it through the code that reads it as the game would, and
// returns 0; a fault shows as a sanitizer report, an uncaught exception or
// a broken promise (reported with std::abort).
//
// The libFuzzer mains in entry/ call these (built by tools/fuzz with clang);
// the corpus replay test calls them with every input kept in corpus/, so
// the inputs that once broke something stay checked in the plain test run.
//
// Every call starts from a clean slate (a fresh world, an in-memory store,
// a fresh directory) and leaves nothing behind.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// JSON scene text: parsed, built, saved and re-read, then run for a few
// frames when what it asks for fits a phone.
int SceneFile(const std::uint8_t* data, std::size_t size);
// Input-script text: parsed, then played into a world with a joystick.
int InputScript(const std::uint8_t* data, std::size_t size);
// Save-file bytes, optionally followed by "\n#wal\n" and a write-ahead log
// and "\n#bak\n" and a backup: opened, read, written and committed.
int SaveFile(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
