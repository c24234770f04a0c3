// FlockStep's lane kernel, four fish side by side, for any processor.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "school/FlockStepBuffers.h"

#define FLOCK_LANES 4
#define FLOCK_KERNEL_NAME RunFlockKernel4
#include "school/FlockKernel.inc"
