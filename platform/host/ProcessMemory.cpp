#include "platform/host/ProcessMemory.h"

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FISHING_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FISHING_ASAN_ALLOCATOR 1
#endif
// The sanitizer allocator's own counts come with clang's sanitizer headers.
// gcc ships none for them; the C library's counts would not see the
// sanitizer's heap, so there the heap is not known (reads as 0).
#if FISHING_ASAN_ALLOCATOR && !__has_include(<sanitizer/allocator_interface.h>)
#undef FISHING_ASAN_ALLOCATOR
#define FISHING_HEAP_UNKNOWN 1
#endif
#if FISHING_ASAN_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif
// In the browser the heap is the module's linear memory, which never shrinks;
// its allocator (dlmalloc) counts with the older mallinfo and has no /proc.
#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#define FISHING_WEB_HEAP 1
#endif

namespace eng {

#if !FISHING_WEB_HEAP
namespace {
// A "Name:   1234 kB" line of /proc/self/status, in bytes.
uint64_t StatusField(const std::string& name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == ':')
            return std::strtoull(line.c_str() + name.size() + 1, nullptr, 10) * 1024;
    return 0;
}
}  // namespace
#endif

#if FISHING_WEB_HEAP
uint64_t ProcessMemory::Resident() { return emscripten_get_heap_size(); }
uint64_t ProcessMemory::PeakResident() { return emscripten_get_heap_size(); }
#else
uint64_t ProcessMemory::Resident() { return StatusField("VmRSS"); }
uint64_t ProcessMemory::PeakResident() { return StatusField("VmHWM"); }
#endif

bool ProcessMemory::ResetPeak() {
    // "5" resets the high-water mark to the current resident set.
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

uint64_t ProcessMemory::HeapInUse() {
#if FISHING_ASAN_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#elif FISHING_HEAP_UNKNOWN
    return 0;
#elif FISHING_WEB_HEAP
    const struct mallinfo info = mallinfo();
    return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

void ProcessMemory::ReleaseFreed() {
#if FISHING_ASAN_ALLOCATOR
    __sanitizer_purge_allocator();
#elif FISHING_HEAP_UNKNOWN || FISHING_WEB_HEAP
    // Nothing to hand back that the C library holds (the browser's linear
    // memory cannot shrink).
#else
    (void)malloc_trim(0);
#endif
}

}  // namespace eng
