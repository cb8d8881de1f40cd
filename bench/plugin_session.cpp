/*
 * Plays the host for a loaded plug-in. StartPlugin loads it, runs its main with BenchResolve and
 * looks up the registered methods; RunLibrary then calls them on strings made by BenchBuild. The
 * plug-in's results come from the same BenchBuild, through the resolver, so ReleaseString can free
 * arguments and results alike.
 */
#include "bench/plugin_session.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/plugin_loader.h"
#include "host/registered_method.h"
#include "host/stand_in_host.h"

namespace bench {
namespace {

using host::ValueType;

// A result string: the record, then the host's first byte and the text,
// in one block.
struct BuiltString {
  // The text starts at text[1]: "abc" is stored as 0, 'a', 'b', 'c' with length 3 and no
  // terminator.
  HostStringRecord record;
  unsigned char text[1];
};

extern "C" {

// Locks are only counted, since a block never moves; ReleaseString frees it whatever the count.
static VOK_CDECL void BenchLock(HostString string) {
  if (string != nullptr) ++string->hostWord2;
}

static VOK_CDECL void BenchUnlock(HostString string) {
  if (string != nullptr) --string->hostWord2;
}

// Null bytes with count 0 give an empty record, not null, so a HeldArgs made with `{}` still
// passes a real string. A negative count, null bytes with a positive count, or a failed malloc
// gives null.
static VOK_CDECL HostString BenchBuild(const unsigned char* bytes,
                                       int32_t count) {
  if (count < 0 || (bytes == nullptr && count > 0)) return nullptr;
  const size_t size = static_cast<size_t>(count);
  auto* block = static_cast<BuiltString*>(
      std::malloc(offsetof(BuiltString, text) + 1 + size));
  if (block == nullptr) return nullptr;
  block->record = HostStringRecord{0, block->text, 0, count};
  block->text[0] = 0;
  if (size > 0) std::memcpy(block->text + 1, bytes, size);
  return &block->record;
}

static VOK_CDECL void* BenchResolve(const char* name) {
  if (name == nullptr) return nullptr;
  const std::string_view key(name);
  if (key == "REALLockString") return reinterpret_cast<void*>(&BenchLock);
  if (key == "REALUnlockString") return reinterpret_cast<void*>(&BenchUnlock);
  if (key == "REALBuildString") return reinterpret_cast<void*>(&BenchBuild);
  return host::HostResolver()(name);
}

}  // extern "C"

// The cast to Fn checks nothing, so the declared parameters, in order, and the result type are
// compared first. A nullopt result stands for a method that returns nothing.
template <typename Fn>
bool Find(const char* name, const std::vector<ValueType>& parameters,
          std::optional<ValueType> result, Fn* out, std::string* error) {
  host::RegisteredMethod method;
  if (!host::FindRegisteredMethod(name, &method, error)) return false;
  if (method.parameters != parameters || method.result != result) {
    *error = std::string("unexpected declaration: ") + method.text;
    return false;
  }
  *out = reinterpret_cast<Fn>(method.function);
  return true;
}

// The mode lasts for one text operation when it is 1.
void SetMode(const PluginMethods& m, const JobArgs& a) {
  if (a.mode != 0) m.checkType(a.mode);
}

}  // namespace

bool StartPlugin(const std::string& path, PluginMethods* methods,
                 std::string* error) {
  // Up to two plug-ins at once (one held against the other), each loaded
  // for the rest of the process.
  static host::LoadedPlugin plugins[2];
  static int loaded = 0;
  if (loaded == 2) {
    *error = "two plug-ins are loaded already";
    return false;
  }
  // A failed load leaves `loaded` unchanged and the slot free for another try. Once loaded, the
  // plug-in keeps its slot even if a method is not found below.
  host::LoadedPlugin& plugin = plugins[loaded];
  host::ResetHost();
  if (!host::LoadPlugin(path, &plugin, error)) return false;
  ++loaded;
  // Main has to run before the lookups, as it is what registers the methods Find searches for.
  plugin.main(BenchResolver());

  constexpr auto S = ValueType::String;
  constexpr auto I = ValueType::Integer;
  // The chain stops at the first failure, so `error` describes that method and the later pointers
  // are left unset.
  const bool found =
      Find("vok_CountFields", {S, S}, I, &methods->countFields, error) &&
      Find("vok_NthField", {S, S, I}, S, &methods->nthField, error) &&
      Find("vok_ReplaceAll", {S, S, S}, S, &methods->replaceAll, error) &&
      Find("vok_Replace", {S, S, S}, S, &methods->replace, error) &&
      Find("vok_StrCheckType", {I}, std::nullopt, &methods->checkType, error) &&
      Find("vok_StrError", {}, I, &methods->strError, error);
  if (!found) return false;
  methods->checkType(0);
  return true;
}

EntryResolver BenchResolver() { return &BenchResolve; }

HostString BuildString(const unsigned char* bytes, int32_t count) {
  return BenchBuild(bytes, count);
}

// The size must fit in int32_t, the type of the record's length.
HostString BuildString(std::string_view bytes) {
  return BenchBuild(reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int32_t>(bytes.size()));
}

void ReleaseString(HostString string) {
  if (string != nullptr)
    std::free(reinterpret_cast<BuiltString*>(
        reinterpret_cast<unsigned char*>(string) -
        offsetof(BuiltString, record)));
}

// Skips the host's first byte. The view borrows the record's buffer and ends with ReleaseString.
std::string_view StringView(HostString string) {
  if (string == nullptr || string->buffer == nullptr || string->length <= 0)
    return {};
  return {reinterpret_cast<const char*>(string->buffer + 1),
          static_cast<size_t>(string->length)};
}

HeldArgs::HeldArgs(std::string_view source, std::string_view separator,
                   std::string_view with, int32_t number, int mode)
    : args_{BuildString(source), BuildString(separator), BuildString(with),
            number, mode} {}

HeldArgs::~HeldArgs() {
  ReleaseString(args_.source);
  ReleaseString(args_.separator);
  ReleaseString(args_.with);
}

// The mode is set again on each call because mode 1 covers a single operation. Count returns
// early, having no string to release.
int64_t RunLibrary(const PluginMethods& m, Op op, const JobArgs& a) {
  SetMode(m, a);
  HostString result = nullptr;
  switch (op) {
    case Op::Count:
      return m.countFields(a.source, a.separator);
    case Op::Nth:
      result = m.nthField(a.source, a.separator, a.number);
      break;
    case Op::ReplaceAll:
      result = m.replaceAll(a.source, a.separator, a.with);
      break;
    case Op::Replace:
      result = m.replace(a.source, a.separator, a.with);
      break;
  }
  // The length is read before the release frees the record; a null result counts as 0.
  const int64_t length = result == nullptr ? 0 : result->length;
  ReleaseString(result);
  return length;
}

}  // namespace bench
