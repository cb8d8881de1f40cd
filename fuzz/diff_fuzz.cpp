// Differential fuzz target: the six methods, called through a scripted
// host as the host calls them, against the naive model of
// tests/oracle/, with the relations between the operations,
// the mode rule after every call, matched locks and released blocks, and
// a chain of calls in which the host fails one build.
// Every input runs once under each search kernel the processor offers
// (scalar, SSE2, AVX2 and AVX-512 on x86; scalar, NEON on 64-bit ARM), and
// every call must give the same result under all of them; each kernel is
// also run through the kernel runner, against the model, at several
// offsets. The C library's searches and its CSV reader are held against
// the model too. The input layout is in fuzz_input.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "capi/query.h"
#include "fuzz/fuzz_checks.h"
#include "tests/support/capi_check.h"
#include "tests/support/conversion_check.h"
#include "tests/support/csv_check.h"
#include "tests/support/kernel_runner.h"

namespace fuzz {
namespace {

// Every outcome of the current kernel's run, in call order.
std::vector<Outcome>* gRecord = nullptr;

void CheckOutcome(Op op, const Outcome& got, const Outcome& want, int16_t mode,
                  int32_t fieldNumber) {
  FUZZ_CHECK(got == want, "mode " + std::to_string(mode) + ", field " +
                              std::to_string(fieldNumber) + "\n    got  " +
                              Describe(got, op) + "\n    want " +
                              Describe(want, op));
}

// The build that the host fails (its number since the host was reset),
// 0 for none.
int gFailingBuild = 0;

// What a call gives when the host fails its build: a null string, or one
// a byte longer; -108 unless the null string stands for an empty result.
Outcome WithFailedBuild(Outcome o, bool longer) {
  if (longer) {
    o.text += '?';
    o.status = StrErrNoMemory;
  } else {
    if (!o.text.empty()) o.status = StrErrNoMemory;
    o.isNull = true;
    o.text.clear();
  }
  return o;
}

// Calls `op` under the mode `mode` (already stored), checks it against the
// model and the after-call rules, and returns what it gave.
Outcome Run(Op op, const Input& in, const Handles& h, int16_t mode,
            int32_t fieldNumber) {
  const int buildsBefore = host::BuildsMade();
  const Outcome got = Call(op, h, fieldNumber);
  if (gRecord != nullptr) gRecord->push_back(got);
  CheckAfterCall(op, mode);
  // Reading the status changes nothing.
  FUZZ_CHECK(vok_StrError() == got.status, OpName(op));
  FUZZ_CHECK(gStrState.checkType == ModeAfter(mode), OpName(op));
  Outcome want = Expected(op, in, mode, fieldNumber);
  if (buildsBefore < gFailingBuild && gFailingBuild <= host::BuildsMade())
    want = WithFailedBuild(want, in.failLonger);
  CheckOutcome(op, got, want, mode, fieldNumber);
  return got;
}

// Fields asked for one by one: all of them while there are few, else the
// first and last ones and a spread between.
constexpr int32_t kAllFieldsUpTo = 300;

// Pass A: the mode set before every call, so that all calls share it; the
// model for each call and the relations between the operations, from the
// library's own results.
void EveryCallUnderOneMode(const Input& in, const Handles& h) {
  const int16_t mode = StoredMode(in.mode);
  auto set = [&] { vok_StrCheckType(in.mode); };

  set();
  const Outcome count = Run(Op::Count, in, h, mode, 0);
  set();
  Run(Op::Nth, in, h, mode, in.fieldNumber);
  set();
  const Outcome all = Run(Op::ReplaceAll, in, h, mode, 0);
  set();
  const Outcome first = Run(Op::Replace, in, h, mode, 0);

  if (in.source.empty() || in.separator.empty()) return;
  FUZZ_CHECK(count.count >= 1 &&
                 static_cast<size_t>(count.count) <= in.source.size() + 1,
             std::to_string(count.count));

  // A spread of fields, each against the model, and the empty string past
  // the last one.
  if (count.count > kAllFieldsUpTo) {
    const int32_t step = count.count / 64;
    for (int32_t i = 1; i <= count.count + 1;
         i += i < 32 || i > count.count - 32 ? 1 : step) {
      set();
      FUZZ_CHECK(Run(Op::Nth, in, h, mode, i).status == 0, std::to_string(i));
    }
    return;
  }
  // Fields 1 to the count, then the empty string past the last one.
  std::vector<std::string> fields;
  size_t fieldBytes = 0;
  for (int32_t i = 1; i <= count.count + 1; ++i) {
    set();
    const Outcome field = Run(Op::Nth, in, h, mode, i);
    FUZZ_CHECK(field.status == 0, std::to_string(i));
    if (i > count.count) {
      FUZZ_CHECK(field.text.empty(),
                 "field past the count: " + Show(field.text));
      break;
    }
    fieldBytes += field.text.size();
    fields.push_back(field.text);
  }
  // The fields and the count - 1 occurrences cover the source.
  const size_t L = in.separator.size();
  const auto k = static_cast<size_t>(count.count - 1);
  FUZZ_CHECK(fieldBytes + k * L == in.source.size(),
             std::to_string(fieldBytes) + " field bytes, " + std::to_string(k) +
                 " occurrences");

  // vok_ReplaceAll makes count - 1 replacements: the fields joined by the
  // new string.
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) joined += in.with;
    joined += fields[i];
  }
  FUZZ_CHECK(
      all.status == 0 && !all.isNull && all.text == joined,
      "replace all " + Show(all.text) + ", fields joined " + Show(joined));
  FUZZ_CHECK(all.text.size() + k * L == in.source.size() + k * in.with.size(),
             std::to_string(all.text.size()));

  // vok_Replace only the first: one replacement when there are two fields
  // or more, none otherwise.
  std::string once = in.source;
  if (k >= 1)
    once = fields[0] + in.with + in.source.substr(fields[0].size() + L);
  FUZZ_CHECK(first.status == 0 && !first.isNull && first.text == once,
             "replace " + Show(first.text) + ", want " + Show(once));
}

// Pass B: the mode set once, then a chain of calls. Mode 1 holds for the
// first text operation only; every other value stays. vok_StrCheckType
// leaves the status alone.
void ChainUnderOneSetting(const Input& in, const Handles& h) {
  const int32_t statusBefore = vok_StrError();
  vok_StrCheckType(in.mode);
  FUZZ_CHECK(vok_StrError() == statusBefore, "vok_StrCheckType");
  int16_t mode = StoredMode(in.mode);
  FUZZ_CHECK(gStrState.checkType == mode, std::to_string(in.mode));

  Op order[] = {Op::Count, Op::Nth, Op::ReplaceAll, Op::Replace, Op::Count};
  if (in.chain) {
    order[0] = Op::Replace;
    order[1] = Op::ReplaceAll;
    order[3] = Op::Count;
    order[4] = Op::Nth;
  }
  for (Op op : order) {
    Run(op, in, h, mode, in.fieldNumber);
    mode = ModeAfter(mode);
  }
}

// Pass C: the chain again, with the host failing its k-th build: the call
// that made it reports the failure, and the calls after it are untouched.
void ChainWithAFailedBuild(const Input& in, const Handles& h) {
  if (in.failBuild == 0) return;
  gFailingBuild = host::BuildsMade() + in.failBuild;
  host::FailBuildNumber(in.failBuild, in.failLonger
                                          ? host::BuildMode::WrongLength
                                          : host::BuildMode::ReturnNull);
  ChainUnderOneSetting(in, h);
  gFailingBuild = 0;
  host::FailBuildNumber(0, host::BuildMode::Normal);
}

// Sources up to this long go through the kernel runner at several offsets
// and under modes 0 and 1 too; longer ones once.
constexpr size_t kRunnerEverywhereUpTo = 1024;

// Every kernel through the kernel runner: the count, the k-th occurrence
// and batches against the model, with the source at several offsets in a
// block that ends with it, under the stored mode and under mode 0 and 1;
// then with every string against guard pages, under the stored mode.
void KernelsAgreeDirectly(const Input& in) {
  if (in.separator.empty()) return;
  const bool everywhere = in.source.size() <= kRunnerEverywhereUpTo;
  for (int16_t mode : {StoredMode(in.mode), int16_t{0}, int16_t{1}}) {
    for (size_t offset : {size_t{0}, size_t{1}, size_t{33}}) {
      const std::string fault = kernel_runner::Check(
          in.source, in.separator, mode, offset, ForcedKernel());
      FUZZ_CHECK(fault.empty(), "mode " + std::to_string(mode) + " offset " +
                                    std::to_string(offset) + ": " + fault);
      if (!everywhere) break;
    }
    if (!everywhere) break;
  }
  const std::string fault = kernel_runner::CheckAtGuards(
      in.source, in.separator, StoredMode(in.mode), ForcedKernel(), in.with);
  FUZZ_CHECK(fault.empty(), fault);
  scripted_heap::Reset();
}

// The C library on the same source and separator, under both comparisons,
// with the source cut into pieces of a few sizes (its own among them).
void CApiAgrees(const Input& in) {
  if (in.separator.empty()) return;
  for (bool folds : {true, false})
    for (size_t limit : {size_t{7}, kPieceBytes}) {
      const std::string fault =
          capi_check::Fault(in.source, in.separator, folds, limit);
      FUZZ_CHECK(fault.empty(),
                 std::string("C library, ") + (folds ? "folded" : "exact") +
                     ", pieces of " + std::to_string(limit) + ": " + fault);
    }
}

// The CSV reader on the same text and separator, both comparisons.
void CsvAgrees(const Input& in) {
  for (bool folded : {false, true}) {
    const std::string fault = csv_check::Fault(in.source, in.separator, folded);
    FUZZ_CHECK(fault.empty(), std::string("CSV reader") +
                                  (folded ? ", folded: " : ": ") + fault);
  }
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  StartOnce();
  const Input in = Decode(data, size);
  Current() = &in;

  std::vector<Outcome> reference, record;
  bool first = true;
  for (int kernel : Kernels()) {
    UseKernel(kernel);
    host::ResetHost();
    scripted_heap::Reset();
    const Handles h = MakeHandles(in);
    std::vector<Outcome>& into = first ? reference : record;
    first = false;
    into.clear();
    gRecord = &into;
    EveryCallUnderOneMode(in, h);
    ChainUnderOneSetting(in, h);
    ChainWithAFailedBuild(in, h);
    gRecord = nullptr;
    if (&into == &record) {
      FUZZ_CHECK(record.size() == reference.size(),
                 "kernel " + std::to_string(kernel));
      for (size_t i = 0; i < record.size(); ++i)
        FUZZ_CHECK(record[i] == reference[i],
                   "kernel " + std::to_string(kernel) + ", call " +
                       std::to_string(i) + ": " +
                       Describe(record[i], Op::ReplaceAll) + ", scalar " +
                       Describe(reference[i], Op::ReplaceAll));
    }
  }
  UseFastestKernel();
  host::ResetHost();
  KernelsAgreeDirectly(in);
  CApiAgrees(in);
  CsvAgrees(in);
  // The conversion of the same text, cut where the input's bytes say.
  uint32_t seed = 2166136261u;
  for (size_t k = 0; k < size; ++k) seed = (seed ^ data[k]) * 16777619u;
  const std::string conversion = conversion_check::Fault(in.source, seed);
  FUZZ_CHECK(conversion.empty(), "conversion: " + conversion);

  EndInput();
  return 0;
}
