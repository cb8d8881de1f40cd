// Out-of-memory fuzz target: each text operation of an input is run once
// with the heap unrestricted, then again with the Nth heap request refused
// (once, and from then on) for N = 1, 2, ... until the call succeeds. A
// refused call gives -108 and the failure result (count 0, nth empty,
// replace null) with every block released and every lock matched; the call
// that succeeds gives exactly the unrestricted result. The sweep goes on
// until the refused request is no longer reached. The scans use the
// fastest search kernel. The input layout is in fuzz_input.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"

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

  vok_StrCheckType(0);
  host::ResetHost();
  scripted_heap::Reset();
  ForgetInput();
  Current() = nullptr;
  return 0;
}
