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
//
// The sources are written once, for GL 4.3 ("#version 430 core"). On the ES
// 3.0 level (GpuCapabilities::esShaders) ToEsForm rewrites the loaded text:
// the version line becomes "#version 300 es" followed by default precisions
// and `#define NO_STORAGE_BUFFERS` (a shader reading a storage buffer keeps
// another path under that name); `binding = N` leaves every layout and
// uniform initialisers (`uniform float x = 0.5;`) become plain declarations.
// What was taken out is kept in an EsLayout, which ApplyEsLayout gives the
// linked program from C++ (glUniformBlockBinding, glUniform1i for samplers,
// glUniform* for the initial values). Lines keep their numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/GpuStatus.h"

namespace eng {

class ShaderCompiler {
public:
    // What the ES form of a source no longer says itself.
    struct EsLayout {
        struct Binding {
            std::string name;  // uniform block or sampler
            int binding = 0;
        };
        struct Initial {
            std::string name;
            bool integer = false;
            int components = 1;
            float values[4] = {0, 0, 0, 0};
        };
        std::vector<Binding> bindings;
        std::vector<Initial> initials;
        void Merge(const EsLayout& other);
    };
    // Rewrites `text` (a loaded source, includes expanded) into its ES 3.00
    // form and adds what it took out to `layout`. `label` names the file in
    // errors (an initialiser that is not a number or vecN of numbers).
    static GpuStatus ToEsForm(std::string& text, std::string_view label, EsLayout& layout);
    // Gives a linked program the bindings and initial values of its ES form.
    // Leaves the program in use as it found it.
    static void ApplyEsLayout(uint32_t program, const EsLayout& layout);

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
