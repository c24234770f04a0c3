#pragma once
// The browser build's stand-in for <epoxy/gl.h>: the browser gives OpenGL ES
// (WebGL2) through Emscripten's own headers, and extensions are asked of the
// context itself. Only the WebAssembly build has this folder on its include
// path; the native build uses libepoxy.
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <cstring>

inline bool epoxy_has_gl_extension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}
// Desktop GL's one call for the four swizzle channels. The renderer uses it
// only where the context reports it (never on ES), but names it.
#ifndef GL_TEXTURE_SWIZZLE_RGBA
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#endif
// Desktop GL's single draw buffer is OpenGL ES's list of one.
inline void glDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }

inline bool epoxy_is_desktop_gl() { return false; }
// Major * 10 + minor, as libepoxy counts.
inline int epoxy_gl_version() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 10 + minor;
}
