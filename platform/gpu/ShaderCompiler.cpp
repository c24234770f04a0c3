#include "platform/gpu/ShaderCompiler.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/content/ContentRoot.h"

namespace eng {

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

GpuStatus Expand(const std::filesystem::path& path, ShaderCompiler::Source& src, std::set<std::filesystem::path>& seen,
                 int depth) {
    if (depth > 16) return GpuStatus::Fail(path.string() + ": includes nest too deep");
    std::string text;
    if (!ReadFile(path, text)) return GpuStatus::Fail(path.string() + ": cannot read shader file");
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
            std::filesystem::path inc = (path.parent_path() / line.substr(q1 + 1, q2 - q1 - 1)).lexically_normal();
            if (seen.insert(inc).second) {
                GpuStatus s = Expand(inc, src, seen, depth + 1);
                if (!s) return GpuStatus::Fail(s.reason + " (included from " + path.string() + ")");
                src.text += "#line " + std::to_string(lineNumber + 1) + " " + std::to_string(index) + "\n";
            } else {
                src.text += "\n";
            }
            continue;
        }
        src.text += line;
        src.text += '\n';
    }
    return GpuStatus::Ok();
}

std::string TrimLog(std::string log) {
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0' || log.back() == ' ')) log.pop_back();
    return log;
}

}  // namespace

std::string ShaderCompiler::ContentPath(std::string_view relativePath) {
    return ContentRoot::Path(relativePath);
}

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
    if (insertAt > 0 && result.back() != '\n') result += '\n';
    result += block;
    result += source.substr(insertAt);
    return result;
}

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
        std::string log(static_cast<size_t>(logLength > 1 ? logLength : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(s);
        std::string legend;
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

GpuStatus ShaderCompiler::Link(const std::vector<uint32_t>& stages, std::string_view label, uint32_t& program) {
    program = 0;
    GLuint p = glCreateProgram();
    for (uint32_t s : stages) glAttachShader(p, s);
    glLinkProgram(p);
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
