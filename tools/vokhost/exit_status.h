// vokhost's exit statuses.
#pragma once

namespace vokhost {

inline constexpr int kExitOk = 0;
// A method reported a failure, a line was too long, or a result was shown
// with escapes.
inline constexpr int kExitFailureStatus = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInputOutput = 3;  // reading or writing failed
// The reader of standard output went away: what a shell reports for a
// filter ended by SIGPIPE (128 + 13), on every platform.
inline constexpr int kExitClosedOutput = 141;

}  // namespace vokhost
