// Out-of-memory fuzz target: each text operation of an input is run once
// with the heap unrestricted, then again with the Nth heap request refused
// (once, and from then on) for N = 1, 2, ... until the call succeeds. A
// refused call gives -108 and the failure result (count 0, nth empty,
// replace null) with every block released and every lock matched; the call
// that succeeds gives exactly the unrestricted result. The sweep goes on
// until the refused request is no longer reached. The scans use the
// fastest search kernel; the C library's replacement and CSV reader go
// through the same sweep. The input layout is in fuzz_input.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "include/vokstr.h"
#include "tests/support/conversion_check.h"
#include "tests/support/csv_check.h"
#include "tests/support/scripted_heap.h"

namespace fuzz {
namespace {

void Sweep(Op op, const Input& in, const Handles& h, int32_t fieldNumber) {
  const int16_t mode = StoredMode(in.mode);

  scripted_heap::Reset();
  vok_StrCheckType(in.mode);
  const Outcome want = Call(op, h, fieldNumber);
  CheckAfterCall(op, mode);
  const int requests = scripted_heap::RequestCount();
  FUZZ_CHECK(want.status != StrErrNoMemory,
             "unrestricted " + Describe(want, op));

  for (bool fromThenOn : {false, true}) {
    for (int n = 1;; ++n) {
      // A refusal never adds requests; the margin only guards the loop.
      FUZZ_CHECK(n <= 2 * requests + 40,
                 std::string(OpName(op)) + " still reaches request " +
                     std::to_string(n) + "; unrestricted it made " +
                     std::to_string(requests));
      scripted_heap::Reset();
      scripted_heap::RefuseRequest(n, fromThenOn);
      vok_StrCheckType(in.mode);
      const Outcome got = Call(op, h, fieldNumber);
      const bool reached = scripted_heap::RequestCount() >= n;
      auto where = [&] {
        return std::string(fromThenOn ? "from then on" : "once") +
               ", request " + std::to_string(n) + " refused, mode " +
               std::to_string(mode) + ", field " + std::to_string(fieldNumber) +
               "\n    got  " + Describe(got, op) + "\n    want " +
               Describe(want, op);
      };
      CheckAfterCall(op, mode);
      if (got.status == StrErrNoMemory) {
        if (!(got == OutOfMemory(op))) FUZZ_CHECK(false, where());
        if (!reached)
          FUZZ_CHECK(false, where() + ": -108 with nothing refused");
      } else if (!(got == want)) {
        FUZZ_CHECK(false, where());
      }
      // Once the refused request is no longer reached, the call ran as it
      // did unrestricted: the sweep is complete.
      if (!reached) break;
    }
  }
}

// The C library's replacement and walk of occurrences under the same
// sweep: a refusal of the working heap gives VOK_ERR_NO_MEMORY before the
// caller's allocator is asked, with every block released; a refusal by the
// caller's allocator the same; any other run the unrestricted result.
struct Hook {
  int calls = 0;
  bool refuse = false;
  std::string block;
};

void* HookAllocate(void* context, size_t size) {
  auto* hook = static_cast<Hook*>(context);
  ++hook->calls;
  if (hook->refuse) return nullptr;
  hook->block.assign(size, '\0');
  return hook->block.data();
}

struct CApiResult {
  int status = 0;
  std::string text;  // the replaced text, then the offsets' count
  uint64_t replaced = 0;
  size_t found = 0;
  bool operator==(const CApiResult&) const = default;
};

CApiResult CallCApi(const Input& in, Hook* hook) {
  const unsigned flags = StoredMode(in.mode) == 0 ? VOK_FOLD_ASCII : 0;
  CApiResult r;
  void* result = nullptr;
  size_t length = 0;
  r.status = vok_replace(in.source.data(), in.source.size(),
                         in.separator.data(), in.separator.size(),
                         in.with.data(), in.with.size(), flags, UINT64_MAX,
                         HookAllocate, hook, &result, &length, &r.replaced);
  if (result != nullptr) r.text.assign(static_cast<char*>(result), length);
  uint64_t offsets[4];
  const int found =
      vok_find_all(in.source.data(), in.source.size(), in.separator.data(),
                   in.separator.size(), flags, 0, offsets, 4, &r.found);
  if (r.status == VOK_OK) r.status = found;
  return r;
}

void SweepCApi(const Input& in) {
  if (in.separator.empty()) return;
  scripted_heap::Reset();
  Hook free;
  const CApiResult want = CallCApi(in, &free);
  FUZZ_CHECK(want.status == VOK_OK, "unrestricted C library");
  const int live = scripted_heap::LiveBlocks();
  for (int n = 1;; ++n) {
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(n, false);
    Hook hook;
    const CApiResult got = CallCApi(in, &hook);
    const bool reached = scripted_heap::RequestCount() >= n;
    FUZZ_CHECK(scripted_heap::LiveBlocks() == live, "C library leaked");
    if (got.status == VOK_ERR_NO_MEMORY)
      FUZZ_CHECK(reached && hook.calls <= 1,
                 "C library: refused with nothing refused, request " +
                     std::to_string(n));
    else
      FUZZ_CHECK(got == want, "C library, request " + std::to_string(n));
    if (!reached) break;
  }
  if (want.replaced == 0) return;
  scripted_heap::Reset();
  Hook refusing;
  refusing.refuse = true;
  const CApiResult got = CallCApi(in, &refusing);
  FUZZ_CHECK(got.status == VOK_ERR_NO_MEMORY && refusing.calls == 1 &&
                 scripted_heap::LiveBlocks() == live,
             "C library: the allocator's refusal");
}

// The CSV reader under the same sweep, in blocks of 3 bytes so that
// records are gathered across blocks: a refusal gives VOK_ERR_NO_MEMORY
// with every block released, any other run the unrestricted records.
// Every one of the first kEveryRequest requests is refused in turn, then
// every request whose number doubles: a long text of many records asks
// the heap again and again for the same growths, and a read per request
// would cost the square of the text.
void SweepCsv(const Input& in) {
  if (in.separator.empty() ||
      in.separator.find_first_of("\"\r\n") != std::string::npos)
    return;
  const unsigned flags =
      (StoredMode(in.mode) == 0 ? VOK_FOLD_ASCII : 0u) | VOK_CSV_UNQUOTE;
  scripted_heap::Reset();
  int status = VOK_OK;
  const std::vector<csv_check::Record> want =
      csv_check::Read(in.source, in.separator, flags, 3, 16, &status);
  FUZZ_CHECK(status == VOK_OK, "unrestricted CSV reader");
  const int live = scripted_heap::LiveBlocks();
  constexpr int kEveryRequest = 32;
  for (int n = 1;; n = n < kEveryRequest ? n + 1 : 2 * n) {
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(n, false);
    const std::vector<csv_check::Record> got =
        csv_check::Read(in.source, in.separator, flags, 3, 16, &status);
    const bool reached = scripted_heap::RequestCount() >= n;
    FUZZ_CHECK(scripted_heap::LiveBlocks() == live, "CSV reader leaked");
    if (status == VOK_ERR_NO_MEMORY)
      FUZZ_CHECK(reached, "CSV reader: refused with nothing refused");
    else
      FUZZ_CHECK(status == VOK_OK && got == want,
                 "CSV reader, request " + std::to_string(n));
    if (!reached) break;
  }
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  StartOnce();
  UseFastestKernel();
  const Input in = Decode(data, size);
  Current() = &in;
  host::ResetHost();
  const Handles h = MakeHandles(in);

  Sweep(Op::Count, in, h, 0);
  Sweep(Op::Nth, in, h, in.fieldNumber);
  if (in.fieldNumber != 1) Sweep(Op::Nth, in, h, 1);
  Sweep(Op::ReplaceAll, in, h, 0);
  Sweep(Op::Replace, in, h, 0);
  SweepCApi(in);
  SweepCsv(in);
  // The conversion asks the heap for nothing: with every request refused
  // it gives what it gives.
  scripted_heap::Reset();
  scripted_heap::RefuseRequest(1, true);
  const std::string conversion = conversion_check::Fault(in.source, 0x030507u);
  FUZZ_CHECK(conversion.empty() && scripted_heap::RequestCount() == 0,
             "conversion with the heap refusing: " + conversion);
  scripted_heap::Reset();

  EndInput();
  return 0;
}
