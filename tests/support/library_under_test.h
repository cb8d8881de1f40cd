// Which C library a test program holds: the one linked into it, with the
// scripted heap, or the shipped DLL, whose heap is its own. The tests that
// script the heap's refusals need the first.
#pragma once

#ifdef VOK_TESTS_THE_DLL
inline constexpr bool kHeapIsScripted = false;
#else
inline constexpr bool kHeapIsScripted = true;
#endif

#define VOK_SKIP_UNLESS_HEAP_IS_SCRIPTED() \
  if (!kHeapIsScripted) GTEST_SKIP() << "the DLL's heap is its own"
