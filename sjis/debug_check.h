// Preconditions written as checks: active where VOK_DEBUG_CHECKS is
// defined (the sanitizer, coverage and fuzz builds), where a failed one
// names itself and aborts; nothing at all in the shipped plug-in.
#pragma once

#if defined(VOK_DEBUG_CHECKS)

// Defined in a file built without any kernel's instruction set, so that
// every kernel may call it.
[[noreturn]] void DebugCheckFailed(const char* condition, const char* file,
                                   int line);

#define VOK_DCHECK(condition)         \
  ((condition) ? static_cast<void>(0) \
               : DebugCheckFailed(#condition, __FILE__, __LINE__))

#else

// Unevaluated, so that what a check names counts as used.
#define VOK_DCHECK(condition) static_cast<void>(sizeof(!(condition)))

#endif
