// One way of doing the four text operations on Shift_JIS bytes: a peer of
// the library in the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  virtual std::string NthField(std::string_view text, std::string_view sep,
                               int64_t number, bool folded) = 0;
  virtual std::string Replace(std::string_view text, std::string_view sep,
                              std::string_view with, bool firstOnly,
                              bool folded) = 0;
};

}  // namespace bench
