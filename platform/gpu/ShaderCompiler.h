#pragma once
// Reads GLSL sources from the content folder and compiles and links them,
// reporting every failure with the file name and the driver's log.
//
// Source conventions shared by compute kernels and render shaders:
// - Paths are relative to the content root (ContentRoot: "shaders/lit.vert").
// - `#include "name.glsl"` on a line of its own pastes that file (relative to
//   the including file's folder), once per file. Each file gets its own GLSL
//   source-string number, so a driver message "1:12" means line 12 of files[1];
//   the compile error lists the files by number.
// - Defines passed to Compile go right after the `#version` line, followed by
//   a `#line` so the driver's line numbers still match the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/GpuStatus.h"

namespace eng {

class ShaderCompiler {
public:
    // Absolute path of a content-relative path (an absolute one is kept).
    static std::string ContentPath(std::string_view relativePath);
    struct Source {
        std::string text;
        std::vector<std::string> files;  // [0] is the file asked for
    };
    // Loads a file with its includes expanded.
    static GpuStatus LoadSource(std::string_view relativePath, Source& out);
    // Puts each define (a name, or "NAME value") after the #version line.
    static std::string InjectDefines(const std::string& source, const std::vector<std::string>& defines);
    // Compiles one stage (GL_VERTEX_SHADER, ...); `shader` gets the GL name.
    // `files` only label the error (files[0] names it).
    static GpuStatus CompileStage(uint32_t stage, const std::string& text, const std::vector<std::string>& files,
                                  uint32_t& shader);
    // Links the stages into a program and deletes them; `program` gets the GL name.
    static GpuStatus Link(const std::vector<uint32_t>& stages, std::string_view label, uint32_t& program);
};

}  // namespace eng
