// The option table's parser, in-process, through the two tables vokhost
// has: every form a value takes, where options end, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/vokhost/cut_options.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost_test {
namespace {

using vokhost::CutOptions;
using vokhost::VokhostOptions;

// A value as the next argument, after = or attached to a short name; --
// makes the rest files, and - is one.
TEST(OptionTable, EveryFormOfAValueAndTheOperands) {
  struct Case {
    std::vector<std::string> args;
    std::string separator;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"-d", "x:3B", "-f", "1"}, ";", {}},
      {{"-dx:3B", "-f1"}, ";", {}},
      {{"--delimiter=x:3B", "--fields=1"}, ";", {}},
      {{"--delimiter", "x:3B", "a", "-f", "1", "b"}, ";", {"a", "b"}},
      {{"-f", "1", "-d", "-", "-"}, "-", {"-"}},
      {{"-f", "1", "--", "-d", "x"}, "\t", {"-d", "x"}},
      {{"-f", "1", "-d", "x:2D2D"}, "--", {}},
  };
  for (const Case& c : cases) {
    CutOptions cut;
    std::string error;
    ASSERT_TRUE(vokhost::ParseCutOptions(c.args, &cut, &error))
        << c.args[0] << ": " << error;
    EXPECT_EQ(cut.separator, c.separator) << c.args[0];
    EXPECT_EQ(cut.files, c.files) << c.args[0];
    EXPECT_EQ(cut.fields.ranges.size(), 1u) << c.args[0];
  }
}

TEST(OptionTable, GlobalOptionsEndAtTheCommand) {
  VokhostOptions options;
  std::string error;
  ASSERT_TRUE(vokhost::ParseVokhostOptions(
      {"-q", "--mode=1", "--plugin", "p.so", "--lines", "call", "m", "--raw"},
      &options, &error))
      << error;
  EXPECT_TRUE(options.quiet && options.lines && !options.raw);
  EXPECT_EQ(options.mode, 1);
  EXPECT_EQ(options.pluginPath, "p.so");
  EXPECT_EQ(options.method, "m");
  EXPECT_EQ(options.arguments, std::vector<std::string>{"--raw"});

  // Help ends the reading: what follows is not looked at.
  VokhostOptions help;
  EXPECT_TRUE(vokhost::ParseVokhostOptions({"-h", "--frob"}, &help, &error));
  EXPECT_TRUE(help.help);
}

TEST(OptionTable, RefusesWithTheOptionNamed) {
  struct Case {
    bool cut;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {true, {"-f", "1", "-d"}, "-d needs a value"},
      {true, {"-f", "1", "--delimiter"}, "--delimiter needs a value"},
      {true, {"-f", "1", "-x"}, "unknown option '-x'"},
      {true, {"-f", "1", "--csv=1"}, "unknown option '--csv=1'"},
      {false, {"--mode"}, "--mode needs a value"},
      {false, {"--mode=x", "methods"}, "not 'x'"},
      {false, {"--frob", "methods"}, "unknown option '--frob'"},
      {false,
       {"-x"},
       "unknown command '-x' (methods, call, cut, grep, conv or check)"},
  };
  for (const Case& c : cases) {
    std::string error;
    CutOptions cut;
    VokhostOptions options;
    EXPECT_FALSE(c.cut ? vokhost::ParseCutOptions(c.args, &cut, &error)
                       : vokhost::ParseVokhostOptions(c.args, &options, &error))
        << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vokhost_test
