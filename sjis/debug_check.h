// Preconditions written as checks: active where VOK_DEBUG_CHECKS is
// defined (the sanitizer, coverage and fuzz builds), where a failed one
// names itself and aborts; nothing at all in the shipped plug-in. Write one
// condition per check: the caller then takes no branch of its own, and a
// failure names the very condition that failed.
#pragma once

#if defined(VOK_DEBUG_CHECKS)

// Defined in a file built without any kernel's instruction set, so that
// every kernel may call it.
void DebugCheck(bool holds, const char* condition, const char* file,
                int line) noexcept;

#define VOK_DCHECK(condition) \
  DebugCheck(static_cast<bool>(condition), #condition, __FILE__, __LINE__)

#else

// Unevaluated, so that what a check names counts as used.
#define VOK_DCHECK(condition) static_cast<void>(sizeof(!(condition)))

#endif
