#pragma once
// Whether this process runs threads of its own. The browser build is single-
// threaded by design (a page on any static host, without the headers that
// shared memory needs), so everything that natively runs beside the frame has
// a path on the main thread there: the thread pool runs no items, the scene
// reader reads its slices from the frame, the store opens before the
// graphics, clips decode when first played, the audio device closes in place.
// Natively threads are used; a test may turn them off to run those paths.
namespace eng {

class Threads {
public:
    Threads() = delete;
    static bool Available();
    // Native builds only (the browser build has none to turn on); for tests.
    static void SetAvailable(bool available);
};

}  // namespace eng
