// The blind peers: the four operations over a plain substring search that
// knows nothing of Shift_JIS, so a separator may be found inside a
// double-byte character.
#include <cstring>

#include "bench/field_loops.h"
#include "bench/routes.h"

namespace bench {
namespace {

// memchr for one-byte separators, memmem for longer ones.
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

size_t ViewFind(std::string_view text, std::string_view sep, size_t from) {
  return text.find(sep, from);
}

using Find = size_t (*)(std::string_view, std::string_view, size_t);

// The search is a template argument, so that it is known where it is called,
// as if written out in each route.
template <Find kFind>
class BlindRoute final : public TextRoute {
 public:
  explicit BlindRoute(const char* name) : name_(name) {}

  const char* Name() const override { return name_; }
  bool Correct() const override { return false; }
  bool Folds() const override { return false; }
  bool Slow() const override { return false; }

  int64_t CountFields(std::string_view text, std::string_view sep,
                      bool) override {
    return CountFieldsWith(text, sep, kFind);
  }
  std::string_view NthField(std::string_view text, std::string_view sep,
                            int64_t number, bool) override {
    return NthFieldWith(text, sep, number, kFind);
  }
  std::string Replace(std::string_view text, std::string_view sep,
                      std::string_view with, bool firstOnly, bool) override {
    return ReplaceWith(text, text, sep, with, firstOnly, kFind);
  }

 private:
  const char* name_;
};

}  // namespace

std::unique_ptr<TextRoute> MakeMemchrRoute() {
  return std::make_unique<BlindRoute<MemFind>>("memchr");
}

std::unique_ptr<TextRoute> MakeStringViewRoute() {
  return std::make_unique<BlindRoute<ViewFind>>("string_view");
}

}  // namespace bench
