// OpenGL ES 3.1 entry points that the desktop renderer calls and WebGL2 does
// not have (compute, storage buffers, program-interface queries, direct
// program uniforms, indirect draws). The browser build runs undrawn, so none
// is ever reached; should one be, the run stops with its name rather than
// draw something wrong. Compiled in the browser build only.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl31.h>

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void Missing(const char* name) {
    std::fprintf(stderr, "error: %s is not in WebGL2; the browser build must not call it\n", name);
    std::abort();
}
}  // namespace

extern "C" {
void glDispatchCompute(GLuint, GLuint, GLuint) { Missing("glDispatchCompute"); }
void glDrawElementsIndirect(GLenum, GLenum, const void*) { Missing("glDrawElementsIndirect"); }
void glGetProgramInterfaceiv(GLuint, GLenum, GLenum, GLint*) { Missing("glGetProgramInterfaceiv"); }
GLuint glGetProgramResourceIndex(GLuint, GLenum, const GLchar*) { Missing("glGetProgramResourceIndex"); }
void glGetProgramResourceName(GLuint, GLenum, GLuint, GLsizei, GLsizei*, GLchar*) {
    Missing("glGetProgramResourceName");
}
void glGetProgramResourceiv(GLuint, GLenum, GLuint, GLsizei, const GLenum*, GLsizei, GLsizei*, GLint*) {
    Missing("glGetProgramResourceiv");
}
void glProgramUniform1i(GLuint, GLint, GLint) { Missing("glProgramUniform1i"); }
void glProgramUniform4i(GLuint, GLint, GLint, GLint, GLint, GLint) { Missing("glProgramUniform4i"); }
void glProgramUniform1ui(GLuint, GLint, GLuint) { Missing("glProgramUniform1ui"); }
void glProgramUniform1f(GLuint, GLint, GLfloat) { Missing("glProgramUniform1f"); }
void glProgramUniform2f(GLuint, GLint, GLfloat, GLfloat) { Missing("glProgramUniform2f"); }
void glProgramUniform3f(GLuint, GLint, GLfloat, GLfloat, GLfloat) { Missing("glProgramUniform3f"); }
void glProgramUniform4f(GLuint, GLint, GLfloat, GLfloat, GLfloat, GLfloat) { Missing("glProgramUniform4f"); }
void glProgramUniformMatrix4fv(GLuint, GLint, GLsizei, GLboolean, const GLfloat*) {
    Missing("glProgramUniformMatrix4fv");
}
void glMemoryBarrier(GLbitfield) { Missing("glMemoryBarrier"); }
}
#endif
