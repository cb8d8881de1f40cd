// Shared by the fuzz targets: how an input is cut into the arguments of the
// text operations, the calls through the stand-in host, and the checks.
//
// Input layout (bytes):
//   0      mode byte: bits 0-2 pick the mode value (kModes), bit 3 sets the
//          mode once for a chain of calls instead of before every call,
//          bits 4, 5, 6 pass a null handle for the source, the separator
//          (old string) and the new string; with bit 7 those arguments are
//          records that hold no text instead: a null buffer, or a negative
//          length
//   1      field number: read as a signed byte; 0x7F is INT32_MAX and
//          0x80 is INT32_MIN
//   2      separator length (cut to what is left)
//   3      new string length (cut to what is left)
//   4...   the separator bytes, then the new string bytes, then the source
//          (everything that is left)
// Shorter inputs read the missing header bytes as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/host_api.h"
#include "plugin/methods.h"
#include "plugin/str_state.h"
#include "sjis/scan_kernels.h"
#include "tests/oracle/naive_model.h"
#include "tests/support/scripted_heap.h"
#include "tests/support/scripted_host.h"
#include "tests/support/show_bytes.h"
#include "tests/support/text_ops.h"

namespace fuzz {

// Mode values handed to vok_StrCheckType: 0, the one-shot 1, the sticky 2
// and -1, and values whose low 16 bits select 0, 1, 2 and -32768.
inline constexpr int32_t kModes[8] = {0, 1, 2, -1, 65536, 65537, 131074, 32768};

struct Input {
  int32_t mode = 0;  // the argument of vok_StrCheckType
  bool chain = false;
  bool nullSource = false, nullSeparator = false, nullNew = false;
  bool emptyRecords = false;  // records without text instead of null
  int32_t fieldNumber = 0;
  std::string source, separator, with;  // the texts as the model sees them
};

inline Input Decode(const uint8_t* data, size_t size) {
  uint8_t h[4] = {0, 0, 0, 0};
  size_t at = 0;
  for (; at < 4 && at < size; ++at) h[at] = data[at];
  Input in;
  in.mode = kModes[h[0] & 7];
  in.chain = (h[0] & 0x08) != 0;
  in.nullSource = (h[0] & 0x10) != 0;
  in.nullSeparator = (h[0] & 0x20) != 0;
  in.nullNew = (h[0] & 0x40) != 0;
  in.emptyRecords = (h[0] & 0x80) != 0;
  const auto f = static_cast<int8_t>(h[1]);
  in.fieldNumber = f == 127 ? INT32_MAX : f == -128 ? INT32_MIN : f;
  const char* rest = reinterpret_cast<const char*>(data) + at;
  size_t left = size - at;
  const size_t sepLength = h[2] < left ? h[2] : left;
  std::string separator(rest, sepLength);
  rest += sepLength;
  left -= sepLength;
  const size_t newLength = h[3] < left ? h[3] : left;
  std::string with(rest, newLength);
  rest += newLength;
  left -= newLength;
  std::string source(rest, left);
  in.source = in.nullSource ? std::string() : source;
  in.separator = in.nullSeparator ? std::string() : separator;
  in.with = in.nullNew ? std::string() : with;
  return in;
}

// The comparison mode that vok_StrCheckType(mode) stores.
inline int16_t StoredMode(int32_t mode) {
  return static_cast<int16_t>(static_cast<uint16_t>(mode & 0xFFFF));
}

// The mode after a text operation that started under `mode`.
inline int16_t ModeAfter(int16_t mode) { return mode == 1 ? 0 : mode; }

// The input being run, for failure messages.
inline const Input*& Current() {
  static const Input* current = nullptr;
  return current;
}

[[noreturn]] inline void Fail(const char* file, int line, const char* what,
                              const std::string& detail) {
  std::fprintf(stderr, "\n*** %s:%d: check failed: %s\n", file, line, what);
  if (!detail.empty()) std::fprintf(stderr, "    %s\n", detail.c_str());
  if (const Input* in = Current()) {
    std::fprintf(stderr,
                 "    mode %d (%s%s), field %d\n    source    %s%s\n"
                 "    separator %s%s\n    new       %s%s\n",
                 in->mode, in->chain ? "set once" : "set before each call",
                 in->emptyRecords ? "; null means a record without text" : "",
                 in->fieldNumber, in->nullSource ? "null " : "",
                 Show(in->source).c_str(), in->nullSeparator ? "null " : "",
                 Show(in->separator).c_str(), in->nullNew ? "null " : "",
                 Show(in->with).c_str());
  }
  std::abort();
}

#define FUZZ_CHECK(cond, detail)                                  \
  do {                                                            \
    if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, #cond, detail); \
  } while (0)

// Host strings for one input: null handles where the input says so.
struct Handles {
  HostString source, separator, with;
};

// Records that hold no text although the handle is not null: the host's
// words around them are garbage, the buffer null or the length negative.
inline HostString EmptyRecord(int which) {
  static unsigned char block[3] = {0, 'x', 'y'};
  static HostStringRecord records[3];
  HostStringRecord& r = records[which];
  switch (which) {
    case 0:
      r = HostStringRecord{0xDEADBEEF, nullptr, 0xDEADBEEF, 7};
      break;
    case 1:
      r = HostStringRecord{0xDEADBEEF, block, 0xDEADBEEF, -1};
      break;
    default:
      r = HostStringRecord{0xDEADBEEF, block, 0xDEADBEEF, INT32_MIN};
  }
  return &r;
}

inline HostString Argument(const Input& in, bool null, const std::string& text,
                           int which) {
  if (!null) return scripted_host::MakeString(text);
  return in.emptyRecords ? EmptyRecord(which) : nullptr;
}

inline Handles MakeHandles(const Input& in) {
  return Handles{Argument(in, in.nullSource, in.source, 0),
                 Argument(in, in.nullSeparator, in.separator, 1),
                 Argument(in, in.nullNew, in.with, 2)};
}

// One host process: the library registers its methods once; ResetHost
// frees the strings but leaves the library's cached entries valid, since
// the stand-in's entries are plain functions.
inline void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  scripted_host::ResetHost();
  REALPluginMain(scripted_host::HostResolver());
}

// The kernels to run, the scalar one first.
inline const std::vector<int>& Kernels() {
  static const std::vector<int> kernels = [] {
    std::vector<int> list;
    std::string names;
    for (const ScanKernel& k : kScanKernels) {
      if (!k.supported()) continue;
      list.push_back(k.id);
      names += std::string(names.empty() ? "" : ", ") + k.name;
    }
    std::fprintf(stderr, "fuzz: scan kernels compared: %s\n", names.c_str());
    return list;
  }();
  return kernels;
}

inline void UseKernel(int kernel) {
  FUZZ_CHECK(SelectSearchKernel(kernel), std::to_string(kernel));
  FUZZ_CHECK(ActiveSearchKernel() == kernel, std::to_string(kernel));
}

inline void UseFastestKernel() { SelectSearchKernel(SearchKernelAuto); }

// The outcome of one text operation.
using text_ops::Op;
using text_ops::OpName;
using text_ops::Outcome;

inline std::string Describe(const Outcome& o, Op op) {
  std::string s =
      std::string(OpName(op)) + ": status " + std::to_string(o.status);
  if (op == Op::Count) return s + ", count " + std::to_string(o.count);
  return s + ", result " + (o.isNull ? std::string("null") : Show(o.text));
}

// Calls one operation and reads vok_StrError after it.
inline Outcome Call(Op op, const Handles& h, int32_t fieldNumber) {
  return text_ops::CallOp(op, h.source, h.separator, h.with, fieldNumber);
}

// The model's fields of the current input, computed once per mode. The
// cache is emptied at the end of every input (ForgetInput), so that an input
// frees all it allocated and libFuzzer sees no reason for a leak check.
struct FieldsEntry {
  const Input* input = nullptr;
  int16_t mode = 0;
  std::vector<std::string> fields;
  bool replacedMade[2] = {false, false};  // all, first only
  std::string replaced[2];
};

inline FieldsEntry (&FieldsCache())[2] {
  static FieldsEntry cache[2];
  return cache;
}

inline const std::vector<std::string>& ModelFields(const Input& in,
                                                   int16_t mode) {
  for (FieldsEntry& e : FieldsCache())
    if (e.input == &in && e.mode == mode) return e.fields;
  for (FieldsEntry& e : FieldsCache()) {
    if (e.input == &in) continue;
    e = FieldsEntry{};
    e.input = &in;
    e.mode = mode;
    e.fields = model::Fields(in.source, in.separator, mode);
    return e.fields;
  }
  // Both entries hold this input: replace the second.
  FieldsEntry& e = FieldsCache()[1];
  e = FieldsEntry{};
  e.input = &in;
  e.mode = mode;
  e.fields = model::Fields(in.source, in.separator, mode);
  return e.fields;
}

// The model's replacement of the current input, once per mode and method.
inline const std::string& ModelReplaced(const Input& in, int16_t mode,
                                        bool firstOnly) {
  ModelFields(in, mode);
  for (FieldsEntry& e : FieldsCache()) {
    if (e.input != &in || e.mode != mode) continue;
    const int i = firstOnly ? 1 : 0;
    if (!e.replacedMade[i]) {
      e.replaced[i] =
          model::Replaced(in.source, in.separator, in.with, mode, firstOnly);
      e.replacedMade[i] = true;
    }
    return e.replaced[i];
  }
  std::abort();  // ModelFields has just filled an entry
}

inline void ForgetInput() {
  for (FieldsEntry& e : FieldsCache()) e = FieldsEntry{};
}

// What the model and the status rules say a call under mode `mode` (the
// stored 16-bit value) gives.
inline Outcome Expected(Op op, const Input& in, int16_t mode,
                        int32_t fieldNumber) {
  Outcome o;
  const std::string& s = in.source;
  const std::string& p = in.separator;
  switch (op) {
    case Op::Count:
      if (s.empty()) {
        o.status = StrErrNoSource;
      } else if (p.empty()) {
        o.status = StrErrNoSeparator;
        o.count = 1;
      } else {
        o.count = static_cast<int32_t>(ModelFields(in, mode).size());
      }
      return o;
    case Op::Nth:
      if (fieldNumber < 1) {
        o.status = StrErrBadFieldNumber;
      } else if (s.empty()) {
        o.status = StrErrNoSource;
      } else if (p.empty()) {
        o.status = StrErrNoSeparator;
      } else {
        const auto& fields = ModelFields(in, mode);
        if (static_cast<size_t>(fieldNumber) <= fields.size())
          o.text = fields[static_cast<size_t>(fieldNumber) - 1];
      }
      return o;
    case Op::ReplaceAll:
    case Op::Replace:
      if (s.empty()) {
        o.status = StrErrNoSource;
        o.isNull = true;
      } else if (p.empty()) {
        o.status = StrErrNoOldString;
        o.text = s;
      } else {
        o.text = ModelReplaced(in, mode, op == Op::Replace);
      }
      return o;
  }
  return o;
}

// The failure result of an operation that ran out of memory.
inline Outcome OutOfMemory(Op op) {
  Outcome o;
  o.status = StrErrNoMemory;
  o.isNull = op == Op::ReplaceAll || op == Op::Replace;
  return o;
}

// What must hold after every call: the mode rule, the first-only flag,
// every lock matched and no block of the library left live.
inline void CheckAfterCall(Op op, int16_t modeBefore) {
  FUZZ_CHECK(gStrState.checkType == ModeAfter(modeBefore),
             std::string(OpName(op)) + ": mode " + std::to_string(modeBefore) +
                 " became " + std::to_string(gStrState.checkType));
  FUZZ_CHECK(gStrState.firstOnly == 0, OpName(op));
  FUZZ_CHECK(scripted_host::AllLocksMatched(), OpName(op));
  FUZZ_CHECK(scripted_heap::LiveBlocks() == 0,
             std::string(OpName(op)) + ": " +
                 std::to_string(scripted_heap::LiveBlocks()) + " blocks live");
}

}  // namespace fuzz
