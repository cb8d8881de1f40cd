// Ways of doing the four text operations on Shift_JIS bytes: the library
// through the plug-in boundary, and its peers in the benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bench/plugin_session.h"

namespace bench {

class TextRoute {
 public:
  virtual ~TextRoute() = default;
  virtual const char* Name() const = 0;
  // True when the route treats the bytes as Shift_JIS characters; a blind
  // route may find a separator inside a double-byte character.
  virtual bool Correct() const = 0;
  // False when the route has no way to match letters in either case.
  virtual bool Folds() const = 0;
  // Slow routes are run on the smaller inputs only.
  virtual bool Slow() const = 0;

  // `folded`: ASCII letters of the separator match either case.
  virtual int64_t CountFields(std::string_view text, std::string_view sep,
                              bool folded) = 0;
  // Field `number` (from 1), empty when there are fewer: a view into the
  // text, or into the route's own storage until its next call.
  virtual std::string_view NthField(std::string_view text, std::string_view sep,
                                    int64_t number, bool folded) = 0;
  virtual std::string Replace(std::string_view text, std::string_view sep,
                              std::string_view with, bool firstOnly,
                              bool folded) = 0;
};

// memchr for one-byte separators, memmem for longer ones, memcpy for the
// output: blind to Shift_JIS.
std::unique_ptr<TextRoute> MakeMemchrRoute();
// std::string_view::find: blind to Shift_JIS.
std::unique_ptr<TextRoute> MakeStringViewRoute();
// ICU: windows-932 to UTF-16, the search there, and back.
std::unique_ptr<TextRoute> MakeIcuRoute();
// The library itself, one call of its method per operation, for checking
// the peers' answers. Unfolded calls run in comparison mode 1.
std::unique_ptr<TextRoute> MakePluginRoute(const PluginMethods& methods);

}  // namespace bench
