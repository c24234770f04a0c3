/*
 * Allocates GL buffers of fixed-stride elements, moves data in and out of them, and keeps a CPU
 * copy of the draw arguments for the indirect kind. The constructor either makes storage or leaves
 * the object invalid with id 0; the later transfers check that id, the context serial and the
 * element count before they touch GL. A non-empty upload or GPU copy that succeeds takes a new
 * content serial. Transfers bind the copy-read and copy-write targets and leave them at 0
 * afterwards.
 */
#include "platform/gpu/GraphicsBuffer.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>

#include "platform/gpu/GLContext.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
// One atomic counter serves the whole process, so two buffers never get the same number even when
// they are filled on different threads. The first value is 1, which leaves 0 for an object that
// has not been given storage.
uint64_t NextContentSerial() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
}  // namespace

// Each refusal returns before glGenBuffers with count and stride zeroed, so the object stays at id
// 0 and IsValid() is false.
GraphicsBuffer::GraphicsBuffer(Kind kind, int count, int stride) : kind_(kind), count_(count), stride_(stride) {
    if (count < 0 || stride <= 0 || stride % 4 != 0) {
        Log::Error("GraphicsBuffer: bad size " + std::to_string(count) + " x " + std::to_string(stride) +
                   " (stride must be a positive multiple of 4)");
        count_ = stride_ = 0;
        return;
    }
    // The limit is on total size, not on stride: 5 elements of 4 bytes make 20 and pass, 4 of them
    // make 16 and are refused, as is a count of 0.
    if (kind == Kind::IndirectArguments && static_cast<long>(count) * stride < 20) {
        Log::Error("GraphicsBuffer: indirect arguments need at least 20 bytes");
        count_ = stride_ = 0;
        return;
    }
    if (!GLContext::Current()) {
        Log::Error("GraphicsBuffer: no current GL context");
        count_ = stride_ = 0;
        return;
    }
    contextSerial_ = GLContext::CurrentSerial();
    glGenBuffers(1, &id_);
    const bool indirect = GLContext::CurrentCapabilities().indirectDraw;
    // ES 3.0 has no indirect draw target, so an arguments buffer is allocated through the vertex
    // target there.
    GLenum target = kind == Kind::IndirectArguments && indirect ? GL_DRAW_INDIRECT_BUFFER : GL_ARRAY_BUFFER;
    glBindBuffer(target, id_);
    // An empty school still binds its buffer, and a zero-sized binding is
    // an error on some drivers: keep at least one element of storage.
    GLsizeiptr bytes = static_cast<GLsizeiptr>(count > 0 ? count : 1) * stride;
    glBufferData(target, bytes, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(target, 0);
    contentSerial_ = NextContentSerial();
    if (kind == Kind::IndirectArguments) {
        hostArguments_.assign(static_cast<size_t>(count) * static_cast<size_t>(stride) / 4, 0u);
        hostArgumentsKnown_ = true;  // zeros, as glBufferData's storage is taken to be
    }
}

// If the constructor refuses, SetData refuses as well, so the caller learns of the failure from
// IsValid() on the returned buffer.
GraphicsBuffer GraphicsBuffer::IndirectArguments(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex,
                                                 uint32_t baseVertex, uint32_t startInstance) {
    GraphicsBuffer b(Kind::IndirectArguments, 1, 20);
    const uint32_t args[5] = {indexCount, instanceCount, startIndex, baseVertex, startInstance};
    (void)b.SetData(args, 1);
    return b;
}

GraphicsBuffer::~GraphicsBuffer() { Release(); }

// Zeroing the source's id keeps ownership single: its destructor then finds 0 and deletes nothing.
GraphicsBuffer::GraphicsBuffer(GraphicsBuffer&& o) noexcept
    : kind_(o.kind_),
      count_(std::exchange(o.count_, 0)),
      stride_(std::exchange(o.stride_, 0)),
      id_(std::exchange(o.id_, 0u)),
      contextSerial_(std::exchange(o.contextSerial_, 0u)),
      contentSerial_(std::exchange(o.contentSerial_, 0u)),
      hostArguments_(std::move(o.hostArguments_)),
      hostArgumentsKnown_(std::exchange(o.hostArgumentsKnown_, false)) {}

GraphicsBuffer& GraphicsBuffer::operator=(GraphicsBuffer&& o) noexcept {
    // On self-assignment Release would delete the very buffer that is to be kept.
    if (this != &o) {
        Release();
        kind_ = o.kind_;
        count_ = std::exchange(o.count_, 0);
        stride_ = std::exchange(o.stride_, 0);
        id_ = std::exchange(o.id_, 0u);
        contextSerial_ = std::exchange(o.contextSerial_, 0u);
        contentSerial_ = std::exchange(o.contentSerial_, 0u);
        hostArguments_ = std::move(o.hostArguments_);
        hostArgumentsKnown_ = std::exchange(o.hostArgumentsKnown_, false);
    }
    return *this;
}

void GraphicsBuffer::Release() {
    if (id_ != 0 && contextSerial_ == GLContext::CurrentSerial()) glDeleteBuffers(1, &id_);
    id_ = 0;
    count_ = 0;
    contextSerial_ = 0;
    hostArguments_.clear();
    hostArgumentsKnown_ = false;
}

// Five uints must fit from the offset on. One 20-byte element holds 5, so offset 0 passes (0 + 5)
// and offset 4 gives null (1 + 5 = 6). The pointer leads into the vector itself, so it must not be
// used after Release.
const uint32_t* GraphicsBuffer::HostArguments(int offset) const {
    if (kind_ != Kind::IndirectArguments || !hostArgumentsKnown_ || offset < 0 || offset % 4 != 0 ||
        static_cast<size_t>(offset / 4) + 5 > hostArguments_.size())
        return nullptr;
    return hostArguments_.data() + offset / 4;
}

bool GraphicsBuffer::CheckStride(size_t elementSize) const {
    if (static_cast<int>(elementSize) == stride_) return true;
    Log::Error("GraphicsBuffer: element of " + std::to_string(elementSize) + " bytes for a stride of " +
               std::to_string(stride_));
    return false;
}

bool GraphicsBuffer::SetData(const void* data, int count) {
    // Writing nothing succeeds even on a released buffer or with null data, and keeps the content
    // serial.
    if (count == 0) return true;
    if (id_ == 0 || contextSerial_ != GLContext::CurrentSerial()) {
        Log::Error("GraphicsBuffer::SetData: buffer released or its context is not current");
        return false;
    }
    if (count < 0 || count > count_ || !data) {
        Log::Error("GraphicsBuffer::SetData: " + std::to_string(count) + " elements into a buffer of " +
                   std::to_string(count_));
        return false;
    }
    // The copy-write target takes no part in drawing, so vertex and indirect bindings survive the
    // upload.
    glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(count) * stride_, data);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    contentSerial_ = NextContentSerial();
    if (kind_ == Kind::IndirectArguments)
        std::memcpy(hostArguments_.data(), data, static_cast<size_t>(count) * static_cast<size_t>(stride_));
    return true;
}

bool GraphicsBuffer::CopyFrom(const GraphicsBuffer& source, int count) {
    if (count == 0) return true;
    const uint64_t current = GLContext::CurrentSerial();
    if (id_ == 0 || source.id_ == 0 || contextSerial_ != current || source.contextSerial_ != current) {
        Log::Error("GraphicsBuffer::CopyFrom: a buffer is released or its context is not current");
        return false;
    }
    // Both ranges start at 0, so copying a buffer onto itself would overlap, which
    // glCopyBufferSubData rejects. The count has to fit both buffers.
    if (source.id_ == id_ || source.stride_ != stride_ || count < 0 || count > count_ || count > source.count_) {
        Log::Error("GraphicsBuffer::CopyFrom: " + std::to_string(count) + " elements of " +
                   std::to_string(source.stride_) + " bytes from a buffer of " + std::to_string(source.count_) +
                   " into one of " + std::to_string(count_) + " x " + std::to_string(stride_) +
                   (source.id_ == id_ ? " (the same buffer)" : ""));
        return false;
    }
    glBindBuffer(GL_COPY_READ_BUFFER, source.id_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, static_cast<GLsizeiptr>(count) * stride_);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    contentSerial_ = NextContentSerial();
    // The CPU cannot tell what a structured source holds, so the flag drops and HostArguments
    // returns null instead of outdated counts.
    if (kind_ == Kind::IndirectArguments) {
        if (source.kind_ == Kind::IndirectArguments && source.hostArgumentsKnown_)
            std::memcpy(hostArguments_.data(), source.hostArguments_.data(),
                        static_cast<size_t>(count) * static_cast<size_t>(stride_));
        else
            hostArgumentsKnown_ = false;
    }
    return true;
}

bool GraphicsBuffer::GetData(void* data, int count) const {
    if (count == 0) return true;
    if (id_ == 0 || contextSerial_ != GLContext::CurrentSerial()) {
        Log::Error("GraphicsBuffer::GetData: buffer released or its context is not current");
        return false;
    }
    if (count < 0 || count > count_ || !data) {
        Log::Error("GraphicsBuffer::GetData: " + std::to_string(count) + " elements from a buffer of " +
                   std::to_string(count_));
        return false;
    }
    // glGetBufferSubData synchronises with earlier commands that write the
    // buffer; the dispatch already issued the barrier for shader writes.
#if defined(__EMSCRIPTEN__)
    // OpenGL ES has no glGetBufferSubData (WebGL2's getBufferSubData is not
    // reached through these headers); the browser build runs undrawn.
    Log::Error("GraphicsBuffer::GetData: no buffer read-back in the browser build");
    return false;
#else
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(count) * stride_;
    glBindBuffer(GL_COPY_READ_BUFFER, id_);
    bool ok = true;
    if (GLContext::CurrentCapabilities().getBufferSubData) {
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, bytes, data);
    } else if (const void* mapped = glMapBufferRange(GL_COPY_READ_BUFFER, 0, bytes, GL_MAP_READ_BIT)) {
        std::memcpy(data, mapped, static_cast<size_t>(bytes));
        // Unmapping returns false when the storage was lost while mapped; the bytes already copied
        // out are then unreliable, so the read fails.
        ok = glUnmapBuffer(GL_COPY_READ_BUFFER) == GL_TRUE;
    } else {
        ok = false;
    }
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    if (!ok) Log::Error("GraphicsBuffer::GetData: the driver could not map the buffer for reading");
    return ok;
#endif
}

}  // namespace eng
