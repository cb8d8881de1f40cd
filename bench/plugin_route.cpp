/*
 * Runs each text operation as one plug-in call: build host strings, set the comparison mode, call
 * the method, copy the result out, release it, then check the status. The steps keep this order
 * because mode 1 is used up by the next operation and a released string can't be read.
 */
#include <stdexcept>

#include "bench/routes.h"

namespace bench {
namespace {

class PluginRoute final : public TextRoute {
 public:
  explicit PluginRoute(const PluginMethods& methods) : m_(methods) {}

  const char* Name() const override { return "vok"; }
  bool Correct() const override { return true; }
  bool Folds() const override { return true; }
  bool Slow() const override { return false; }

  int64_t CountFields(std::string_view text, std::string_view sep,
                      bool folded) override {
    const HeldArgs args(text, sep, {});
    SetMode(folded);
    const int32_t count = m_.countFields((*args).source, (*args).separator);
    Check();
    return count;
  }

  std::string_view NthField(std::string_view text, std::string_view sep,
                            int64_t number, bool folded) override {
    const HeldArgs args(text, sep, {});
    SetMode(folded);
    HostString field = m_.nthField((*args).source, (*args).separator,
                                   static_cast<int32_t>(number));
    // The copy must come before the release, which frees the bytes under the view. The caller's
    // view points into `field_`, so the next NthField call overwrites it. A null result reads as
    // empty here, and Check then tells a failure from a missing field.
    field_ = StringView(field);
    ReleaseString(field);
    Check();
    return field_;
  }

  std::string Replace(std::string_view text, std::string_view sep,
                      std::string_view with, bool firstOnly,
                      bool folded) override {
    const HeldArgs args(text, sep, with);
    SetMode(folded);
    const ReplaceFn fn = firstOnly ? m_.replace : m_.replaceAll;
    HostString result = fn((*args).source, (*args).separator, (*args).with);
    std::string out(StringView(result));
    ReleaseString(result);
    // Check may throw, so the result is released first; the arguments are freed by the destructor
    // of `args` either way.
    Check();
    return out;
  }

 private:
  // Mode 1 compares exactly for the next operation; mode 0 stays set.
  void SetMode(bool folded) {
    if (!folded) m_.checkType(1);
  }

  // The benchmarks' calls must succeed; a status code would mean the
  // figures time an error path.
  void Check() {
    const int32_t status = m_.strError();
    if (status != 0)
      throw std::runtime_error("plug-in status " + std::to_string(status));
  }

  // A copy of the function pointers, so the caller's PluginMethods need not outlive the route.
  PluginMethods m_;
  std::string field_;
};

}  // namespace

std::unique_ptr<TextRoute> MakePluginRoute(const PluginMethods& methods) {
  return std::make_unique<PluginRoute>(methods);
}

}  // namespace bench
