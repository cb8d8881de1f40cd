/*
 * Runs the text operations as plain byte searches: each override passes ViewFind to a loop helper,
 * and the `folded` flag is left unnamed because a byte search has no use for it.
 */
#include "bench/field_loops.h"
#include "bench/routes.h"

namespace bench {
namespace {

size_t ViewFind(std::string_view text, std::string_view sep, size_t from) {
  return text.find(sep, from);
}

class StringViewRoute final : public TextRoute {
 public:
  const char* Name() const override { return "string_view"; }
  // The search can hit a trail byte: in 0x83 0x5C, one double-byte character, it finds the
  // separator 0x5C at offset 1.
  bool Correct() const override { return false; }
  bool Folds() const override { return false; }
  bool Slow() const override { return false; }

  int64_t CountFields(std::string_view text, std::string_view sep,
                      bool) override {
    return CountFieldsWith(text, sep, ViewFind);
  }
  std::string_view NthField(std::string_view text, std::string_view sep,
                            int64_t number, bool) override {
    return NthFieldWith(text, sep, number, ViewFind);
  }
  std::string Replace(std::string_view text, std::string_view sep,
                      std::string_view with, bool firstOnly, bool) override {
    return ReplaceWith(text, text, sep, with, firstOnly, ViewFind);
  }
};

}  // namespace

std::unique_ptr<TextRoute> MakeStringViewRoute() {
  return std::make_unique<StringViewRoute>();
}

}  // namespace bench
