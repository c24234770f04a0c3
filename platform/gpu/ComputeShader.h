#pragma once
// A compute shader file holding one or more kernels.
//
// Kernels: every distinct identifier KERNEL_<name> that appears in the file
// (code or comment) declares a kernel <name>. Each kernel is compiled as its
// own GL program from the whole file with `#define KERNEL_<name>` put after
// the #version line, so the file selects its entry with
// `#ifdef KERNEL_<name> ... void main() ... #endif`. A one-kernel file may
// just name itself in a comment (`// KERNEL_CSMain`) and have an unguarded
// main. Every kernel is compiled by Load, so a broken file fails there, with
// the file name and the driver's log in the status and in the error log.
//
// Parameters are shared: SetInt/SetFloat/SetVector set the uniform of that
// name on every kernel that declares it (others ignore it), and the value
// stays until set again. Buffers are per kernel: SetBuffer binds a
// GraphicsBuffer to the kernel's shader storage block of that block name;
// the buffer must stay alive until the kernel's last dispatch that uses it.
//
// Dispatch issues the memory barriers after the kernel so that a following
// GetData, instanced draw (vertex/storage reads) or indirect draw (arguments
// written by the kernel) sees its writes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/GpuStatus.h"
#include "platform/gpu/ProgramInterface.h"
#include "platform/math/Vec4.h"

namespace eng {

class GraphicsBuffer;

class ComputeShader {
public:
    ComputeShader() = default;
    ~ComputeShader();
    ComputeShader(const ComputeShader&) = delete;
    ComputeShader& operator=(const ComputeShader&) = delete;

    // Path relative to the content folder, e.g. "shaders/school.comp".
    GpuStatus Load(std::string_view relativePath);
    // Compiles from text; `label` names it in errors.
    GpuStatus LoadFromSource(std::string_view label, const std::string& source);

    bool IsLoaded() const { return !kernels_.empty(); }
    const std::string& path() const { return path_; }

    // Handle of a kernel, or -1 (logged) when the file has no such kernel.
    int FindKernel(std::string_view name) const;
    bool HasKernel(std::string_view name) const;

    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, Vec4 value);
    // Returns false (logged) for a bad kernel handle or an invalid buffer; a
    // kernel without that block ignores the call (as for uniforms).
    bool SetBuffer(int kernel, std::string_view name, const GraphicsBuffer& buffer);

    // Runs the kernel over gx * gy * gz groups. Returns false (logged) for a
    // bad handle or a group count beyond the driver's limit.
    bool Dispatch(int kernel, int groupsX, int groupsY = 1, int groupsZ = 1);

private:
    struct Kernel {
        std::string name;
        uint32_t program = 0;
        ProgramInterface interface;
        std::vector<uint32_t> boundBuffers;  // by binding point; 0 = none
    };
    void Release();
    GpuStatus Build(const std::vector<std::string>& files, const std::string& source);

    std::string path_;
    std::vector<Kernel> kernels_;
    uint64_t contextSerial_ = 0;
    int maxGroups_[3] = {65535, 65535, 65535};
};

}  // namespace eng
