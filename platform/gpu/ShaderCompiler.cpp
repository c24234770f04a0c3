/*
 * Turns GLSL files into a GL program in steps that hand plain values on: includes are pasted into
 * one text, that text can be rewritten for ES and given defines, then stages are compiled and
 * linked. The text steps make no GL calls of their own; compiling, linking and applying an
 * EsLayout need a current context. All steps share one numbering: a file's position in
 * Source::files is the source number in its #line directives, and 0 is the file asked for. What
 * the ES rewrite takes out is looked up by name in the program, so it can be applied only after
 * linking.
 */
#include "platform/gpu/ShaderCompiler.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/content/ContentRoot.h"

namespace eng {

namespace {

// False means the file could not be opened; an empty file succeeds with an empty string.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Appends the file to src.text and recurses at each #include, so files are pasted depth first in
// place of their include line. `seen` is shared by the whole recursion, which is also what ends an
// include cycle. On failure src keeps whatever was appended so far.
GpuStatus Expand(const std::filesystem::path& path, ShaderCompiler::Source& src, std::set<std::filesystem::path>& seen,
                 int depth) {
    // The file asked for has depth 0, so a chain of includes may reach depth 16 and the next one
    // fails.
    if (depth > 16) return GpuStatus::Fail(path.string() + ": includes nest too deep");
    std::string text;
    if (!ReadFile(path, text)) return GpuStatus::Fail(path.string() + ": cannot read shader file");
    // Kept in a local because nested includes make src.files grow, and this file's number is
    // needed again after each of them.
    const int index = static_cast<int>(src.files.size());
    src.files.push_back(path.string());
    // #line is not allowed before #version, so an included file (which
    // always comes after it) is the only place that switches source number.
    if (index > 0) src.text += "#line 1 " + std::to_string(index) + "\n";
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line.compare(start, 8, "#include") == 0) {
            size_t q1 = line.find('"', start);
            size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
            if (q2 == std::string::npos)
                return GpuStatus::Fail(path.string() + ":" + std::to_string(lineNumber) + ": malformed #include");
            // Normalising makes spellings such as "a/../b.glsl" and "b.glsl" the same entry in
            // `seen`.
            std::filesystem::path inc = (path.parent_path() / line.substr(q1 + 1, q2 - q1 - 1)).lexically_normal();
            // The path is entered before the recursion, so a file that comes back to itself
            // through another include is already found here.
            if (seen.insert(inc).second) {
                GpuStatus s = Expand(inc, src, seen, depth + 1);
                if (!s) return GpuStatus::Fail(s.reason + " (included from " + path.string() + ")");
                src.text += "#line " + std::to_string(lineNumber + 1) + " " + std::to_string(index) + "\n";
            } else {
                // The empty line stands in for the include line, so the count stays right without
                // a #line.
                src.text += "\n";
            }
            continue;
        }
        src.text += line;
        // getline drops the line end. Putting it back also closes a last line that had none, so a
        // #line added next starts on its own line.
        src.text += '\n';
    }
    return GpuStatus::Ok();
}

// The log buffers are filled with zero bytes and sized for the terminator, so those are stripped
// along with trailing newlines and spaces; text appended afterwards then follows directly.
std::string TrimLog(std::string log) {
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0' || log.back() == ' ')) log.pop_back();
    return log;
}

// Lines the ES form puts after its version line: WebGL2 and ES 3.0 have no
// default float precision in fragment shaders, and none for shadow samplers.
constexpr const char* kEsPrologue =
    "#define NO_STORAGE_BUFFERS 1\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

// A GLSL number literal (an `f`/`u` suffix allowed), the whole of `text`.
bool ParseNumber(std::string text, float& out) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    text = text.substr(start);
    if (text == "true" || text == "false") {
        out = text == "true" ? 1.0f : 0.0f;
        return true;
    }
    // strtof stops at a suffix, which the check at the end would reject, so "0.5f" is cut to "0.5"
    // first.
    if (!text.empty() && (text.back() == 'f' || text.back() == 'F' || text.back() == 'u' || text.back() == 'U'))
        text.pop_back();
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // Everything must be consumed: "2.0 * 3.0" stops after "2.0" and is refused rather than read
    // as 2.
    return end == text.c_str() + text.size();
}

// Gives the component count and sets `integer` for the int, uint and bool kinds: "ivec3" gives 3
// and true, "vec2" gives 2 and false. Other types, such as mat4, give 0, which ToEsForm turns into
// an error.
int ComponentsOf(const std::string& type, bool& integer) {
    static const std::regex kType(R"((b|i|u)?vec([234]))");
    std::smatch m;
    if (type == "float") return integer = false, 1;
    if (type == "int" || type == "uint" || type == "bool") return integer = true, 1;
    if (std::regex_match(type, m, kType)) {
        integer = m[1].matched;
        return m[2].str()[0] - '0';
    }
    return 0;
}

}  // namespace

// The entry already held wins when both sides have the same name, even if the values differ. The
// lambdas search the growing vectors, so a name repeated within `other` is added once too.
void ShaderCompiler::EsLayout::Merge(const EsLayout& other) {
    auto hasBinding = [this](const std::string& n) {
        for (const Binding& b : bindings)
            if (b.name == n) return true;
        return false;
    };
    auto hasInitial = [this](const std::string& n) {
        for (const Initial& i : initials)
            if (i.name == n) return true;
        return false;
    };
    for (const Binding& b : other.bindings)
        if (!hasBinding(b.name)) bindings.push_back(b);
    for (const Initial& i : other.initials)
        if (!hasInitial(i.name)) initials.push_back(i);
}

// Works line by line with regexes, first moving a binding into `layout`, then an initialiser.
// `text` is replaced only on success, but after a failure `layout` may already hold entries from
// earlier lines.
GpuStatus ShaderCompiler::ToEsForm(std::string& text, std::string_view label, EsLayout& layout) {
    static const std::regex kLayout(R"(layout\s*\(([^)]*)\))");
    static const std::regex kBindingItem(R"(^\s*binding\s*=\s*(\d+)\s*$)");
    // The opening brace may follow the block's name or stand on the next line.
    static const std::regex kUniformBlock(R"(^\s*uniform\s+(\w+)\s*(\{.*)?$)");
    static const std::regex kUniformValue(R"(^\s*uniform\s+(?:(?:lowp|mediump|highp)\s+)?\w+\s+(\w+)\s*(\[.*)?;.*$)");
    static const std::regex kInitialiser(
        R"(^(\s*uniform\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(\w+))\s*=\s*([^;]+);(.*)$)");
    static const std::regex kConstructor(R"(^\s*(\w+)\s*\((.*)\)\s*$)");

    std::istringstream in(text);
    std::string out, line;
    out.reserve(text.size() + 256);
    int lineNumber = 0;
    bool versionSeen = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        const size_t first = line.find_first_not_of(" \t");
        if (!versionSeen && first != std::string::npos && line.compare(first, 8, "#version") == 0) {
            versionSeen = true;
            out += "#version 300 es\n";
            out += kEsPrologue;
            out += "#line " + std::to_string(lineNumber + 1) + " 0\n";
            continue;
        }
        std::smatch m;
        if (std::regex_search(line, m, kLayout)) {
            // Take `binding = N` out of the qualifier list, keep the rest.
            std::string items = m[1].str(), kept;
            // -1 means no binding was found, as 0 is a valid one. A layout such as
            // `layout(location = 0)` therefore passes unchanged.
            int binding = -1;
            std::stringstream split(items);
            std::string item;
            while (std::getline(split, item, ',')) {
                std::smatch b;
                if (std::regex_match(item, b, kBindingItem)) {
                    binding = std::atoi(b[1].str().c_str());
                } else {
                    if (!kept.empty()) kept += ",";
                    kept += item;
                }
            }
            if (binding >= 0) {
                // The match points into `line`, so its parts are copied out before `line` is
                // assigned.
                const std::string rest = m.suffix().str();
                std::smatch d;
                std::string name;
                if (std::regex_match(rest, d, kUniformValue) || std::regex_match(rest, d, kUniformBlock))
                    name = d[1].str();
                // Conditions are not evaluated here, so a binding on a storage block fails even in
                // a branch that NO_STORAGE_BUFFERS would drop. The uniform must also be named on
                // the same line as its layout.
                if (name.empty())
                    return GpuStatus::Fail(std::string(label) + ":" + std::to_string(lineNumber) +
                                           ": a binding the ES form cannot give from C++ (only uniform blocks and "
                                           "samplers): " + line);
                layout.bindings.push_back({name, binding});
                std::string head = m.prefix().str();
                // `layout(binding = 3) uniform sampler2D tex;` becomes `uniform sampler2D tex;`,
                // without the space that followed the layout. `layout(std140, binding = 2) uniform
                // Camera {` keeps `layout(std140)`.
                if (kept.empty() && head.find_first_not_of(" \t") == std::string::npos)
                    line = head + rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
                else
                    line = head + (kept.empty() ? std::string() : "layout(" + kept + ")") + rest;
            }
        }
        // `uniform vec3 tint = vec3(1.0, 0.5f, 0);` is recorded as 3 components with values 1,
        // 0.5, 0 and leaves `uniform vec3 tint;`.
        if (std::regex_match(line, m, kInitialiser)) {
            EsLayout::Initial init;
            init.name = m[3].str();
            const std::string type = m[2].str(), value = m[4].str();
            init.components = ComponentsOf(type, init.integer);
            bool ok = init.components > 0;
            if (ok) {
                std::smatch c;
                std::vector<std::string> args;
                if (std::regex_match(value, c, kConstructor)) {
                    // The constructor must name the declared type, so no conversion between types
                    // has to be worked out here.
                    ok = c[1].str() == type;
                    std::stringstream parts(c[2].str());
                    std::string a;
                    while (std::getline(parts, a, ',')) args.push_back(a);
                } else {
                    args.push_back(value);
                }
                // One number fills every component, so vec4(1.0) gives four ones; otherwise the
                // count must match exactly. An empty constructor fails here.
                ok = ok && (args.size() == 1 || static_cast<int>(args.size()) == init.components);
                for (int i = 0; ok && i < init.components; ++i)
                    ok = ParseNumber(args[args.size() == 1 ? 0 : static_cast<size_t>(i)], init.values[i]);
            }
            if (!ok)
                return GpuStatus::Fail(std::string(label) + ":" + std::to_string(lineNumber) + ": uniform " +
                                       init.name + "'s initialiser \"" + value +
                                       "\" is not a number or a constructor of numbers, which the ES form needs to "
                                       "set it from C++");
            layout.initials.push_back(init);
            // Text after the semicolon, such as a trailing comment, is kept.
            line = m[1].str() + ";" + m[5].str();
        }
        out += line;
        out += '\n';
    }
    if (!versionSeen) return GpuStatus::Fail(std::string(label) + ": no #version line to turn into the ES form");
    text = std::move(out);
    return GpuStatus::Ok();
}

// Needs a linked program, and must be repeated if it is linked again, since linking resets uniform
// values and block bindings. Names the linker dropped are skipped without an error.
void ShaderCompiler::ApplyEsLayout(uint32_t program, const EsLayout& layout) {
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    // glUniform* writes to the program in use, so this comes before both loops.
    glUseProgram(program);
    for (const EsLayout::Binding& b : layout.bindings) {
        // The layout does not say whether a name is a block or a sampler, so the block lookup is
        // tried first and the uniform lookup second.
        GLuint block = glGetUniformBlockIndex(program, b.name.c_str());
        if (block != GL_INVALID_INDEX) {
            glUniformBlockBinding(program, block, static_cast<GLuint>(b.binding));
            continue;
        }
        GLint location = glGetUniformLocation(program, b.name.c_str());
        // For a sampler the binding is the texture unit it reads from.
        if (location >= 0) glUniform1i(location, b.binding);
    }
    for (const EsLayout::Initial& u : layout.initials) {
        GLint location = glGetUniformLocation(program, u.name.c_str());
        if (location < 0) continue;
        GLint type = 0;
        // The declared type decides the call (bool and uint take the int forms' values).
        GLuint index = 0;
        const char* name = u.name.c_str();
        glGetUniformIndices(program, 1, &name, &index);
        if (index != GL_INVALID_INDEX) glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_TYPE, &type);
        const float* v = u.values;
        // `integer` is true for int, uint and bool alike, and GL rejects glUniform1i on a uint, so
        // the type the program reports is asked for.
        if (type == GL_UNSIGNED_INT) {
            glUniform1ui(location, static_cast<GLuint>(v[0]));
        } else if (u.integer) {
            const GLint i[4] = {static_cast<GLint>(v[0]), static_cast<GLint>(v[1]), static_cast<GLint>(v[2]),
                                static_cast<GLint>(v[3])};
            switch (u.components) {
                case 1: glUniform1i(location, i[0]); break;
                case 2: glUniform2i(location, i[0], i[1]); break;
                case 3: glUniform3i(location, i[0], i[1], i[2]); break;
                default: glUniform4i(location, i[0], i[1], i[2], i[3]); break;
            }
        } else {
            switch (u.components) {
                case 1: glUniform1f(location, v[0]); break;
                case 2: glUniform2f(location, v[0], v[1]); break;
                case 3: glUniform3f(location, v[0], v[1], v[2]); break;
                default: glUniform4f(location, v[0], v[1], v[2], v[3]); break;
            }
        }
    }
    glUseProgram(static_cast<GLuint>(previous));
}

std::string ShaderCompiler::ContentPath(std::string_view relativePath) {
    return ContentRoot::Path(relativePath);
}

// `out` is cleared first; after a failure it may hold part of the text and the files reached so
// far.
GpuStatus ShaderCompiler::LoadSource(std::string_view relativePath, Source& out) {
    out = {};
    std::set<std::filesystem::path> seen;
    std::filesystem::path path(ContentPath(relativePath));
    seen.insert(path);
    return Expand(path, out, seen, 0);
}

std::string ShaderCompiler::InjectDefines(const std::string& source, const std::vector<std::string>& defines) {
    if (defines.empty()) return source;
    size_t versionAt = source.find("#version");
    size_t insertAt = 0;
    int lineOfNext = 1;
    if (versionAt != std::string::npos) {
        size_t eol = source.find('\n', versionAt);
        insertAt = eol == std::string::npos ? source.size() : eol + 1;
        for (size_t i = 0; i < insertAt; ++i)
            if (source[i] == '\n') ++lineOfNext;
    }
    std::string block;
    for (const std::string& d : defines) block += "#define " + d + "\n";
    block += "#line " + std::to_string(lineOfNext) + " 0\n";
    std::string result = source.substr(0, insertAt);
    // Needed only when the #version line ends the source without a newline; the first test also
    // keeps back() off an empty string.
    if (insertAt > 0 && result.back() != '\n') result += '\n';
    result += block;
    result += source.substr(insertAt);
    return result;
}

// On success the caller owns the shader until it is passed to Link; on failure the object is
// deleted here and `shader` stays 0.
GpuStatus ShaderCompiler::CompileStage(uint32_t stage, const std::string& source,
                                       const std::vector<std::string>& files, uint32_t& shader) {
    shader = 0;
    std::string fileName = files.empty() ? std::string("<shader>") : files[0];
    GLuint s = glCreateShader(stage);
    if (s == 0) return GpuStatus::Fail(fileName + ": glCreateShader failed");
    const char* text = source.c_str();
    GLint length = static_cast<GLint>(source.size());
    glShaderSource(s, 1, &text, &length);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint logLength = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &logLength);
        // The reported length counts the terminator; at least one byte is kept so the buffer is
        // valid when the driver reports 0.
        std::string log(static_cast<size_t>(logLength > 1 ? logLength : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(s);
        std::string legend;
        // Maps the numbers in the driver's messages back to files, so `files` must keep the order
        // of Source::files. A single file needs no legend.
        if (files.size() > 1) {
            legend = "\n(source numbers:";
            for (size_t i = 0; i < files.size(); ++i) legend += " " + std::to_string(i) + " = " + files[i];
            legend += ")";
        }
        return GpuStatus::Fail(fileName + ": compile error:\n" + TrimLog(log) + legend);
    }
    shader = s;
    return GpuStatus::Ok();
}

// The shaders are deleted whether or not linking succeeds, so their names must not be used again
// after this call. `program` stays 0 on failure.
GpuStatus ShaderCompiler::Link(const std::vector<uint32_t>& stages, std::string_view label, uint32_t& program) {
    program = 0;
    GLuint p = glCreateProgram();
    for (uint32_t s : stages) glAttachShader(p, s);
    glLinkProgram(p);
    // Detached only after linking, when the program no longer needs them; deleting a shader still
    // attached would merely mark it for deletion.
    for (uint32_t s : stages) {
        glDetachShader(p, s);
        glDeleteShader(s);
    }
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint logLength = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &logLength);
        std::string log(static_cast<size_t>(logLength > 1 ? logLength : 1), '\0');
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteProgram(p);
        return GpuStatus::Fail(std::string(label) + ": link error:\n" + TrimLog(log));
    }
    program = p;
    return GpuStatus::Ok();
}

}  // namespace eng
