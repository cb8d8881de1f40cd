/*
 * Scans raw bytes with memchr and memmem and passes that search, MemFind, to the shared loops of
 * field_loops.h for counting, field lookup and replacing. The class itself keeps no state, and its
 * flags tell the benchmarks which cases to run it on.
 */
#include <cstring>

#include "bench/field_loops.h"
#include "bench/routes.h"

namespace bench {
namespace {

// The result is an offset into the whole text, not into the part searched: for "a,b,c" and `from`
// 2, the hit lies one byte past `begin` and 3 is returned.
size_t MemFind(std::string_view text, std::string_view sep, size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  const char* begin = text.data() + from;
  const size_t left = text.size() - from;
  const void* hit = sep.size() == 1
                        ? std::memchr(begin, sep[0], left)
                        : memmem(begin, left, sep.data(), sep.size());
  if (hit == nullptr) return std::string_view::npos;
  return static_cast<size_t>(static_cast<const char*>(hit) - text.data());
}

class MemchrRoute final : public TextRoute {
 public:
  const char* Name() const override { return "memchr"; }
  // A Shift_JIS trail byte can equal an ASCII byte: in 83 5C the second byte matches a backslash
  // separator.
  bool Correct() const override { return false; }
  bool Folds() const override { return false; }
  bool Slow() const override { return false; }

  int64_t CountFields(std::string_view text, std::string_view sep,
                      bool) override {
    return CountFieldsWith(text, sep, MemFind);
  }
  std::string_view NthField(std::string_view text, std::string_view sep,
                            int64_t number, bool) override {
    return NthFieldWith(text, sep, number, MemFind);
  }
  std::string Replace(std::string_view text, std::string_view sep,
                      std::string_view with, bool firstOnly, bool) override {
    return ReplaceWith(text, text, sep, with, firstOnly, MemFind);
  }
};

}  // namespace

std::unique_ptr<TextRoute> MakeMemchrRoute() {
  return std::make_unique<MemchrRoute>();
}

}  // namespace bench
