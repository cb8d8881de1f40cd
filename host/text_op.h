// The four text operations named once, for the tests, the fuzz targets and
// the benchmarks that treat them alike.
#pragma once

namespace text_op {

enum class Op { Count, Nth, ReplaceAll, Replace };

inline constexpr Op kOps[] = {Op::Count, Op::Nth, Op::ReplaceAll, Op::Replace};

// The registered method's name: vok_CountFields, ...
inline const char* MethodName(Op op) {
  switch (op) {
    case Op::Count:
      return "vok_CountFields";
    case Op::Nth:
      return "vok_NthField";
    case Op::ReplaceAll:
      return "vok_ReplaceAll";
    case Op::Replace:
      return "vok_Replace";
  }
  return "?";
}

// The short name the benchmark reports use: count, nth, replaceall,
// replace.
inline const char* ShortName(Op op) {
  switch (op) {
    case Op::Count:
      return "count";
    case Op::Nth:
      return "nth";
    case Op::ReplaceAll:
      return "replaceall";
    case Op::Replace:
      return "replace";
  }
  return "?";
}

}  // namespace text_op
