// FlockStep's lane kernel, eight fish side by side, for x86 processors with
// AVX2 (chosen at run time). Only this file is compiled for AVX2: everything
// it includes comes before the target switch.
#if defined(__x86_64__)
#include <cstdint>

#include <immintrin.h>

#include "school/FlockStepBuffers.h"

// clang takes the switch as an attribute on every function that follows.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#define FLOCK_LANES 8
#define FLOCK_KERNEL_NAME RunFlockKernel8
#include "school/FlockKernel.inc"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
