// The fuzz targets' calls and checks: host strings for an input, the
// calls through the stand-in host, the model's outcome of each call and
// what must hold after every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "host/stand_in_host.h"
#include "plugin/host_api.h"
#include "plugin/methods.h"
#include "plugin/str_state.h"
#include "sjis/scan_kernels.h"
#include "tests/oracle/naive_model.h"
#include "tests/support/kept_block.h"
#include "tests/support/scripted_heap.h"
#include "tests/support/show_bytes.h"
#include "tests/support/text_ops.h"

namespace fuzz {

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
  if (!null) return host::MakeString(text);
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
  host::ResetHost();
  REALPluginMain(host::HostResolver());
}

// The kernel named by VOKSTR_FORCE_KERNEL (scalar, sse2, avx2, avx512,
// neon), the variable that forces the library's own choice too, so that a
// run spends all its time on one kernel; SearchKernelAuto when unset. A
// name this processor does not run stops the target at once.
inline int ForcedKernel() {
  static const int forced = [] {
    const char* name = std::getenv("VOKSTR_FORCE_KERNEL");
    if (name == nullptr || *name == '\0') return int{SearchKernelAuto};
    for (const ScanKernel& k : kScanKernels) {
      if (std::string_view(name) != k.name) continue;
      if (k.supported()) return k.id;
      std::fprintf(stderr, "fuzz: this processor does not run %s\n", name);
      std::exit(2);
    }
    std::fprintf(stderr, "fuzz: no kernel is called %s\n", name);
    std::exit(2);
  }();
  return forced;
}

// The kernels to run, the scalar one first; only the forced one if any.
inline const std::vector<int>& Kernels() {
  static const std::vector<int> kernels = [] {
    std::vector<int> list;
    std::string names;
    for (const ScanKernel& k : kScanKernels) {
      if (!k.supported()) continue;
      if (ForcedKernel() != SearchKernelAuto && k.id != ForcedKernel())
        continue;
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

// The forced kernel, else the fastest one.
inline void UseFastestKernel() { SelectSearchKernel(ForcedKernel()); }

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

// The end of every input: mode 0, a fresh host, the script cleared and
// nothing remembered of the input.
inline void EndInput() {
  vok_StrCheckType(0);
  host::ResetHost();
  scripted_heap::Reset();
  ForgetInput();
  Current() = nullptr;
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
// every lock matched and no block of the library left live but the kept
// output block.
inline void CheckAfterCall(Op op, int16_t modeBefore) {
  FUZZ_CHECK(gStrState.checkType == ModeAfter(modeBefore),
             std::string(OpName(op)) + ": mode " + std::to_string(modeBefore) +
                 " became " + std::to_string(gStrState.checkType));
  FUZZ_CHECK(gStrState.firstOnly == 0, OpName(op));
  FUZZ_CHECK(host::AllLocksMatched(), OpName(op));
  FUZZ_CHECK(LiveBlocksBesideKept() == 0,
             std::string(OpName(op)) + ": " +
                 std::to_string(LiveBlocksBesideKept()) + " blocks live");
}

}  // namespace fuzz
