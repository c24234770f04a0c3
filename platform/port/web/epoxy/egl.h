#pragma once
// The browser build's stand-in for <epoxy/egl.h>: Emscripten's EGL (the
// browser's contexts are made through it or through SDL).
#include <EGL/egl.h>
#include <EGL/eglext.h>
