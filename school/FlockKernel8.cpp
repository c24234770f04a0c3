// FlockStep's lane kernel, eight fish side by side, for x86 processors with
// AVX2 (chosen at run time). Only this file is compiled for AVX2: everything
// it includes comes before the target switch.
#if defined(__x86_64__)
#include <cstdint>

#include <immintrin.h>

#include "school/FlockStepBuffers.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#define FLOCK_LANES 8
#define FLOCK_KERNEL_NAME RunFlockKernel8
#include "school/FlockKernel.inc"

#pragma GCC pop_options
#endif
