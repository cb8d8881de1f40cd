// The built plug-in as the benchmarks' host sees it, and the jobs that
// every timer (Google Benchmark natively, the plain timer of dll_timing
// under wine) runs the same way.
//
// The benchmarks' host builds a result string with one allocation and one
// copy, and frees it when the caller releases it, as a real host frees a
// string that goes out of scope. Every job releases its results inside the
// timed part, the library's and the peers' alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/host_api.h"
#include "host/text_op.h"

namespace bench {

using CountFieldsFn = int32_t(VOK_CDECL*)(HostString, HostString);
using NthFieldFn = HostString(VOK_CDECL*)(HostString, HostString, int32_t);
using ReplaceFn = HostString(VOK_CDECL*)(HostString, HostString, HostString);
using CheckTypeFn = void(VOK_CDECL*)(int32_t);
using StrErrorFn = int32_t(VOK_CDECL*)();

struct PluginMethods {
  CountFieldsFn countFields = nullptr;
  NthFieldFn nthField = nullptr;
  ReplaceFn replaceAll = nullptr;
  ReplaceFn replace = nullptr;
  CheckTypeFn checkType = nullptr;
  StrErrorFn strError = nullptr;
};

// Loads the plug-in at `path`, starts it with the benchmarks' host and
// finds the methods, each by name and by the parameter and result types of
// its declaration. False with a message when any step fails. The plug-in
// stays loaded for the rest of the process; comparison mode 0 is set. Two
// plug-ins may be started, so that one can be timed against the other.
bool StartPlugin(const std::string& path, PluginMethods* methods,
                 std::string* error);

// The resolver handed to REALPluginMain: the registration entries are the
// stand-in host's, the string entries the benchmarks' own.
EntryResolver BenchResolver();

// The host's REALBuildString, called directly; null when out of memory.
HostString BuildString(const unsigned char* bytes, int32_t count);
HostString BuildString(std::string_view bytes);
// Frees a string that BuildString made; null is ignored.
void ReleaseString(HostString string);
// A host string's text; null reads as empty.
std::string_view StringView(HostString string);

using text_op::kOps;
using text_op::Op;
inline const char* OpName(Op op) { return text_op::ShortName(op); }

// The arguments of one library job, made once outside the timing.
struct JobArgs {
  HostString source = nullptr;
  HostString separator = nullptr;
  HostString with = nullptr;
  int32_t number = 0;  // the field NthField asks for
  int mode = 0;        // 1: set before every call, as it lasts for one
};

// JobArgs whose strings this object built, and releases.
class HeldArgs {
 public:
  HeldArgs(std::string_view source, std::string_view separator,
           std::string_view with, int32_t number = 0, int mode = 0);
  ~HeldArgs();
  HeldArgs(const HeldArgs&) = delete;
  HeldArgs& operator=(const HeldArgs&) = delete;
  const JobArgs& operator*() const { return args_; }

 private:
  JobArgs args_;
};

// One call of the library's method for `op`, its result released. Returns
// the count, or the result's length.
int64_t RunLibrary(const PluginMethods& m, Op op, const JobArgs& a);

}  // namespace bench
