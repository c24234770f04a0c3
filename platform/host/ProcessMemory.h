#pragma once
// What this process holds in memory, for long runs that watch it grow (the
// runner's autoplay cycles). Cheap enough to read between games, not meant
// for every frame. Linux: figures the system does not give read as 0.
#include <cstdint>

namespace eng {

class ProcessMemory {
public:
    ProcessMemory() = delete;

    // The resident set now, and its peak (VmRSS and VmHWM of
    // /proc/self/status), in bytes.
    static uint64_t Resident();
    static uint64_t PeakResident();
    // Starts the peak over from the resident set now; false where the
    // system does not allow it (the peak then spans the whole process).
    static bool ResetPeak();
    // Bytes of live allocations as the allocator counts them: the
    // sanitizer's allocator in clang's sanitizer builds (0 in gcc's, which
    // give no such count), the C library's otherwise.
    // Unlike the resident set it does not hold on to freed memory (the
    // sanitizer's quarantine, the C library's arenas).
    static uint64_t HeapInUse();
    // Hands freed memory that the allocator keeps back to the system (the
    // sanitizer's quarantine and free lists, the C library's free pages), so
    // that the resident set read next is what is in use plus fragmentation.
    static void ReleaseFreed();
};

}  // namespace eng
