// vokhost --lines does the four text methods on its per-line path (the
// separators found by the library for many lines at once, the plug-in's
// rules from ops/) where the line is the source: each of its answers and
// statuses held against the plug-in's own for the same line, in-process.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/plugin_loader.h"
#include "host/registered_method.h"
#include "host/stand_in_host.h"
#include "tools/vokhost/library_mode.h"
#include "tools/vokhost/separator_hits.h"
#include "tools/vokhost/text_calls.h"

namespace vokhost_test {
namespace {

using vokhost::TextMethod;

struct Answer {
  int32_t integer = 0;
  std::string bytes;
  int32_t status = 0;
  bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* out) {
  *out << "{" << a.integer << ", '" << a.bytes << "', status " << a.status
       << "}";
}

struct Input {
  const char* name;
  std::string text;  // lines ended by LF or CR LF, as the reader cuts them
  std::string separator;
  std::string with;
  std::vector<int32_t> fields;
  int32_t mode = 0;
};

std::vector<Input> Inputs() {
  std::string manyFields = "x";
  for (int i = 0; i < 5000; ++i) manyFields += ",y" + std::to_string(i);
  return {
      {"BlankLinesAndFieldNumbers",
       "a,b\r\n\r\nc,,d,\n,\nlast",
       ",",
       ";;",
       {-1, 0, 1, 2, 3, 4, 5}},
      // 表 (95 5C) and ソ (83 5C) hold a backslash byte that cuts nothing.
      {"TrailBytesAreNoSeparator",
       "\x95\x5C\\\x83\x5C\\x\n\\\n\x95\x5C\n",
       "\\",
       "",
       {1, 2, 3}},
      {"LettersFoldInModeZero", "1AB2ab3aB\nAb\nab\n", "ab", "xyz", {1, 2, 4}},
      {"ExactInOtherModes", "1AB2ab3aB\nAb\nab\n", "ab", "x", {1, 2}, 2},
      {"ModeOneLastsOneCall", "1AB2ab3aB\nab\n", "ab", "x", {2}, 65537},
      {"KanjiSeparator",
       "\x95\x5C\x95\x5C\x41\x95\x5C\r\nno\n",
       "\x95\x5C",
       "-",
       {1, 2, 3, 4}},
      // A separator holding the line end is in no line; one that runs into
      // the CR of a CR LF is left out.
      {"SeparatorsAtTheLineEnd", "a\r\nb,\r\n,\r\n", "\r\n", "+", {1, 2}},
      {"SeparatorsAtTheLineEndTwo", "a,\r\nb,\r\n", ",\r", "+", {1, 2}},
      {"ThousandsOfFields",
       manyFields + "\n" + manyFields + "\r\n",
       ",",
       "::",
       {1, 4096, 4097, 5001, 5002}},
  };
}

// The input's lines, as the line reader hands them out: the text without
// its line end, and what the reader holds from the line on.
struct Line {
  vokhost::TextLine line;
  vokhost::LinePlace place;
};

std::vector<Line> LinesOf(std::string_view text) {
  std::vector<Line> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t lf = text.find('\n', start);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    size_t textEnd = end;
    if (lf != std::string_view::npos && end > start && text[end - 1] == '\r')
      --textEnd;
    const size_t next = lf == std::string_view::npos ? end : end + 1;
    Line l;
    l.line = {text.substr(start, textEnd - start),
              text.substr(textEnd, next - textEnd)};
    l.place.number = lines.size() + 1;
    l.place.ahead = text.substr(start);
    lines.push_back(l);
    start = next;
  }
  return lines;
}

class LinePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetHost();
    std::string error;
    ASSERT_TRUE(host::LoadPlugin(host::PluginBeside(), &plugin_, &error))
        << error;
    plugin_.main(host::HostResolver());
    for (const char* name :
         {"vok_StrCheckType", "vok_StrError", "vok_CountFields", "vok_NthField",
          "vok_ReplaceAll", "vok_Replace"}) {
      host::RegisteredMethod method;
      ASSERT_TRUE(host::FindRegisteredMethod(name, &method, &error)) << error;
      methods_.push_back(method);
    }
  }
  void TearDown() override {
    host::UnloadPlugin(&plugin_);
    host::ResetHost();
  }

  // The plug-in's answer for the line, the mode set first.
  Answer ByPlugin(TextMethod text, const Input& in, std::string_view line,
                  int32_t field) {
    host::Invoke(methods_[0], {host::Value{in.mode, {}}});
    const host::Value source{0, std::string(line)};
    const host::Value separator{0, in.separator};
    Answer a;
    if (text == TextMethod::CountFields) {
      a.integer = host::Invoke(methods_[2], {source, separator}).integer;
    } else if (text == TextMethod::NthField) {
      a.bytes =
          host::Invoke(methods_[3], {source, separator, {field, {}}}).bytes;
    } else {
      const size_t which = text == TextMethod::ReplaceAll ? 4 : 5;
      a.bytes = host::Invoke(methods_[which], {source, separator, {0, in.with}})
                    .bytes;
    }
    a.status = host::Invoke(methods_[1], {}).integer;
    return a;
  }

  host::LoadedPlugin plugin_;
  std::vector<host::RegisteredMethod> methods_;
};

TEST_F(LinePathTest, AnswersAndStatusesAreThePluginsForEveryLine) {
  struct Call {
    TextMethod text;
    int32_t field;
  };
  for (const Input& in : Inputs()) {
    std::vector<Call> calls = {{TextMethod::CountFields, 0},
                               {TextMethod::ReplaceAll, 0},
                               {TextMethod::Replace, 0}};
    for (int32_t field : in.fields)
      calls.push_back({TextMethod::NthField, field});
    for (const Call& call : calls) {
      vokhost::SeparatorHits hits;
      vokhost::StartHits(&hits, in.separator, vokhost::LibraryFlags(in.mode));
      std::string built;
      for (const Line& l : LinesOf(in.text)) {
        const vokhost::TextResult got =
            call.text == TextMethod::CountFields ||
                    call.text == TextMethod::NthField
                ? vokhost::FieldsOfLine(call.text, call.field, l.line, l.place,
                                        &hits)
                : vokhost::ReplaceInLine(call.text, in.with, l.line, l.place,
                                         &hits, &built);
        const Answer path{got.integer, std::string(got.bytes), got.status};
        ASSERT_EQ(path, ByPlugin(call.text, in, l.line.text, call.field))
            << in.name << ", method " << static_cast<int>(call.text)
            << ", field " << call.field << ", line " << l.place.number;
      }
    }
  }
}

}  // namespace
}  // namespace vokhost_test
