#pragma once
// A GPU buffer of `count` elements of `stride` bytes, for compute kernels and
// shaders (a std430 shader storage block whose element struct has exactly
// this stride) or, as the IndirectArguments kind, the arguments of an
// indirect instanced draw: five 32-bit uints (index count per instance,
// instance count, start index, base vertex, start instance).
//
// Needs a current GLContext when created and when used. Move-only; the GL
// buffer is released on destruction (only if the context that made it is
// still current: after that context is gone there is nothing to release).
// Size mismatches are logged and refused, never thrown.
//
// On a level without indirect draws (ES 3.0) an arguments buffer's contents
// are also kept on the CPU (HostArguments), where the renderer reads the
// counts for glDrawElementsInstanced: there nothing on the GPU writes them.
// Reading back uses glMapBufferRange where glGetBufferSubData is missing.
#include <cstdint>
#include <span>
#include <vector>

namespace eng {

class GraphicsBuffer {
public:
    enum class Kind { Structured, IndirectArguments };

    GraphicsBuffer() = default;
    GraphicsBuffer(Kind kind, int count, int stride);
    ~GraphicsBuffer();
    GraphicsBuffer(GraphicsBuffer&& other) noexcept;
    GraphicsBuffer& operator=(GraphicsBuffer&& other) noexcept;
    GraphicsBuffer(const GraphicsBuffer&) = delete;
    GraphicsBuffer& operator=(const GraphicsBuffer&) = delete;

    // One 20-byte element holding the five draw arguments.
    static GraphicsBuffer IndirectArguments(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex = 0,
                                            uint32_t baseVertex = 0, uint32_t startInstance = 0);

    bool IsValid() const { return id_ != 0; }
    Kind kind() const { return kind_; }
    int count() const { return count_; }
    int stride() const { return stride_; }
    uint32_t id() const { return id_; }

    // Writes `count` elements from data into elements [0, count). Fewer than
    // count() is fine; more is refused. Returns false when refused.
    bool SetData(const void* data, int count);
    // Reads elements [0, count) into data, waiting for the GPU to finish
    // what writes them.
    bool GetData(void* data, int count) const;
    // Copies elements [0, count) of source (same stride) into elements
    // [0, count) on the GPU, after what writes the source; no CPU round trip.
    bool CopyFrom(const GraphicsBuffer& source, int count);

    // Changes whenever the CPU gives the buffer contents (creation, SetData,
    // CopyFrom), never for GPU writes, and is never the same for two buffers:
    // a GPU-side cache of the contents can tell when it went stale.
    uint64_t contentSerial() const { return contentSerial_; }

    template <class T>
    bool SetData(std::span<const T> items) {
        if (!CheckStride(sizeof(T))) return false;
        return SetData(items.data(), static_cast<int>(items.size()));
    }
    template <class T>
    bool SetData(std::span<T> items) {
        return SetData(std::span<const T>(items));
    }
    template <class T>
    bool GetData(std::span<T> items) const {
        if (!CheckStride(sizeof(T))) return false;
        return GetData(items.data(), static_cast<int>(items.size()));
    }

    // The five draw arguments at byte `offset` as the CPU last gave them
    // (IndirectArguments kind), or null when out of range or unknown (after
    // a copy from a buffer whose contents the CPU does not hold).
    const uint32_t* HostArguments(int offset) const;

    // Frees the GL buffer now; the object reads as invalid afterwards.
    void Release();

private:
    bool CheckStride(size_t elementSize) const;

    Kind kind_ = Kind::Structured;
    int count_ = 0;
    int stride_ = 0;
    uint32_t id_ = 0;
    uint64_t contextSerial_ = 0;
    uint64_t contentSerial_ = 0;
    std::vector<uint32_t> hostArguments_;  // IndirectArguments only
    bool hostArgumentsKnown_ = false;
};

}  // namespace eng
