// What the processor and its operating system offer the search kernels,
// asked of the processor itself (cpuid, xgetbv) on each call.
#pragma once

bool CpuHasSse2();
// AVX2 and POPCNT instructions, and an operating system that saves the
// 256-bit registers.
bool CpuHasAvx2();
