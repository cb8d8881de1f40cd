#include "bench/plugin_route.h"

#include <stdexcept>

#include "host/stand_in_host.h"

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
                      bool) override {
    host::ResetHost();
    const int32_t count =
        m_.countFields(host::MakeString(text), host::MakeString(sep));
    Check();
    return count;
  }

  std::string NthField(std::string_view text, std::string_view sep,
                       int64_t number, bool) override {
    host::ResetHost();
    const std::string field = host::StringText(
        m_.nthField(host::MakeString(text), host::MakeString(sep),
                    static_cast<int32_t>(number)));
    Check();
    return field;
  }

  std::string Replace(std::string_view text, std::string_view sep,
                      std::string_view with, bool firstOnly, bool) override {
    host::ResetHost();
    const ReplaceFn fn = firstOnly ? m_.replace : m_.replaceAll;
    const std::string out = host::StringText(fn(
        host::MakeString(text), host::MakeString(sep), host::MakeString(with)));
    Check();
    return out;
  }

 private:
  // The benchmarks' calls must succeed; a status code would mean the
  // figures time an error path.
  void Check() {
    const int32_t status = m_.strError();
    host::ResetHost();
    if (status != 0)
      throw std::runtime_error("plug-in status " + std::to_string(status));
  }

  PluginMethods m_;
};

}  // namespace

std::unique_ptr<TextRoute> MakePluginRoute(const PluginMethods& methods) {
  return std::make_unique<PluginRoute>(methods);
}

}  // namespace bench
