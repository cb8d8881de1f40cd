// The four text methods as the host calls them: each reads its strings,
// runs the text operation and hands the result to the host.
#include <cstddef>

#include "ops/count_fields.h"
#include "ops/nth_field.h"
#include "ops/replace_occurrences.h"
#include "plugin/host_services.h"
#include "plugin/kept_output.h"
#include "plugin/methods.h"
#include "plugin/mode_rule.h"
#include "plugin/result_string.h"

namespace {

// Whether a method reads its strings before it locks them or after.
enum ReadOrder { ReadBeforeLock, ReadAfterLock };

TextSpan Read(HostString string) {
  return TextSpan{HostStringBytes(string), HostStringLength(string)};
}

// The frame of every text call: the status cleared, the strings locked in
// argument order and read (before the status is cleared, or after the
// locks, as `order` says), `work` run on their texts while they are held
// (so that a result built from the source is built from live bytes), the
// strings unlocked in the same order, and the end-of-call mode rule.
template <ReadOrder order, size_t N, typename Work>
auto TextCall(const HostString (&strings)[N], Work work) {
  TextSpan texts[N];
  if constexpr (order == ReadBeforeLock)
    for (size_t i = 0; i < N; ++i) texts[i] = Read(strings[i]);
  BeginTextCall();
  for (HostString string : strings) LockString(string);
  if constexpr (order == ReadAfterLock)
    for (size_t i = 0; i < N; ++i) texts[i] = Read(strings[i]);
  const auto result = work(texts);
  for (HostString string : strings) UnlockString(string);
  EndTextCall();
  return result;
}

}  // namespace

extern "C" VOK_CDECL int32_t vok_CountFields(HostString source,
                                             HostString separator) {
  const HostString strings[] = {source, separator};
  return TextCall<ReadBeforeLock>(strings, [](const TextSpan* t) {
    const FieldCount counted =
        CountFields(t[0], t[1], ModeFolds(gStrState.checkType));
    gStrState.status = counted.status;
    return static_cast<int32_t>(counted.count);
  });
}

extern "C" VOK_CDECL HostString vok_NthField(HostString source,
                                             HostString separator,
                                             int32_t fieldNumber) {
  const HostString strings[] = {source, separator};
  return TextCall<ReadBeforeLock>(strings, [=](const TextSpan* t) {
    FieldPlace field;
    NthField(t[0], t[1], fieldNumber, ModeFolds(gStrState.checkType), &field);
    gStrState.status = field.status;
    return BuildResultString(
        field.inSource ? t[0].bytes + field.start : nullptr, field.length);
  });
}

extern "C" VOK_CDECL HostString vok_ReplaceAll(HostString sourceString,
                                               HostString oldString,
                                               HostString newString) {
  const HostString strings[] = {sourceString, oldString, newString};
  return TextCall<ReadAfterLock>(strings, [](const TextSpan* t) {
    // The result is written into the kept output block when it fits; the
    // host copies it from there before the block is given back.
    Replaced replaced =
        ReplaceOccurrences(t[0], t[1], t[2], ModeFolds(gStrState.checkType),
                           gStrState.firstOnly != 0, &gKeptOutput);
    gStrState.status = replaced.status;
    HostString result = nullptr;
    if (replaced.build)
      result = BuildResultString(replaced.text.bytes, replaced.text.length);
    ReleaseReplaced(&replaced, &gKeptOutput);
    return result;
  });
}

extern "C" VOK_CDECL HostString vok_Replace(HostString sourceString,
                                            HostString oldString,
                                            HostString newString) {
  gStrState.firstOnly = 1;
  HostString result = vok_ReplaceAll(sourceString, oldString, newString);
  gStrState.firstOnly = 0;
  return result;
}
