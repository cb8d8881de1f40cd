// The four text operations behind one call, with what each gave back, for
// tests and fuzz targets that treat them alike.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/methods.h"
#include "host/stand_in_host.h"
#include "host/text_op.h"

namespace text_ops {

using text_op::Op;
inline const char* OpName(Op op) { return text_op::MethodName(op); }

// What one call gave: the count, or the string result, and the status.
struct Outcome {
  int32_t count = 0;    // Count
  bool isNull = false;  // the string operations: null handle
  std::string text;     // the string operations: its text
  int32_t status = 0;
  bool operator==(const Outcome&) const = default;
};

// Calls `op` with the arguments it takes (the new string only for the
// replacements, the field number only for Nth).
inline Outcome CallOp(Op op, HostString source, HostString separator,
                      HostString with, int32_t fieldNumber) {
  Outcome o;
  HostString result = nullptr;
  switch (op) {
    case Op::Count:
      o.count = vok_CountFields(source, separator);
      break;
    case Op::Nth:
      result = vok_NthField(source, separator, fieldNumber);
      break;
    case Op::ReplaceAll:
      result = vok_ReplaceAll(source, separator, with);
      break;
    case Op::Replace:
      result = vok_Replace(source, separator, with);
      break;
  }
  if (op != Op::Count) {
    o.isNull = result == nullptr;
    o.text = host::StringText(result);
  }
  o.status = vok_StrError();
  return o;
}

}  // namespace text_ops
