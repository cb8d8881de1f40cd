// Reading method declarations as the plug-in registers them.
#include "host/declaration.h"

#include <gtest/gtest.h>

namespace boundary {
namespace {

// One row of the well-formed table: the text handed to the parser and the parts expected back. An
// empty resultType stands for a declaration without a result, as in "Tick".
struct Parsed {
  std::string text;
  std::string name;
  std::vector<std::string> parameters;  // "name type"
  std::string resultType;
};

// googletest finds this by argument-dependent lookup and shows the declaration itself in test
// output instead of a dump of the struct.
void PrintTo(const Parsed& p, std::ostream* out) { *out << p.text; }

class WellFormedDeclaration : public ::testing::TestWithParam<Parsed> {};

TEST_P(WellFormedDeclaration, Parses) {
  const Parsed& want = GetParam();
  host::Declaration got;
  std::string error;
  // Asserted, not expected: after a failed parse the comparisons below would only add noise to the
  // parser's own message.
  ASSERT_TRUE(host::ParseDeclaration(want.text, &got, &error)) << error;
  EXPECT_EQ(got.name, want.name);
  // Each parameter is flattened to "name type", so one vector comparison covers count, order and
  // spelling: "n AS Integer" becomes "n Integer".
  std::vector<std::string> parameters;
  for (const host::Parameter& p : got.parameters)
    parameters.push_back(p.name + " " + p.type);
  EXPECT_EQ(parameters, want.parameters);
  EXPECT_EQ(got.resultType, want.resultType);
}

// The rows pin that "as" is matched in either case while names and types keep their spelling, that
// blanks inside the parentheses are dropped, that ")AS" needs no blank between, and that "Tick"
// and "Tick()" read the same.
INSTANTIATE_TEST_SUITE_P(
    Rows, WellFormedDeclaration,
    ::testing::Values(
        Parsed{"vok_StrCheckType( Type as Integer )",
               "vok_StrCheckType",
               {"Type Integer"},
               ""},
        Parsed{"vok_StrError as Integer", "vok_StrError", {}, "Integer"},
        Parsed{"vok_CountFields(source as string, separator as string) as "
               "integer",
               "vok_CountFields",
               {"source string", "separator string"},
               "integer"},
        Parsed{"vok_NthField(source as String, separator as String, "
               "fieldNumber as Integer) as String",
               "vok_NthField",
               {"source String", "separator String", "fieldNumber Integer"},
               "String"},
        Parsed{"Tick", "Tick", {}, ""}, Parsed{"Tick()", "Tick", {}, ""},
        Parsed{
            "Tick(n AS Integer)AS Integer", "Tick", {"n Integer"}, "Integer"}));

struct Malformed {
  std::string text;
  std::string reason;  // part of the message
};

void PrintTo(const Malformed& m, std::ostream* out) { *out << m.text; }

class MalformedDeclaration : public ::testing::TestWithParam<Malformed> {};

// The reason is searched for within the message, so the parser may add other text around it.
TEST_P(MalformedDeclaration, IsRejectedWithReason) {
  host::Declaration got;
  std::string error;
  EXPECT_FALSE(host::ParseDeclaration(GetParam().text, &got, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Similar rows differ in where reading stops: "Name a as Integer)" fails at "a", which is not
// "as", while "Name as Integer)" gets as far as the stray parenthesis. "Name asInteger" shows that
// "as" must stand as a word of its own.
INSTANTIATE_TEST_SUITE_P(
    Rows, MalformedDeclaration,
    ::testing::Values(Malformed{"", "empty method name"},
                      Malformed{"(a as Integer)", "empty method name"},
                      Malformed{"Name(a Integer)", "missing 'as'"},
                      Malformed{"Name(a as)", "missing type"},
                      Malformed{"Name(a as Integer", "missing ')'"},
                      Malformed{"Name(a as Integer, ", "missing ')'"},
                      Malformed{"Name a as Integer)", "trailing text"},
                      Malformed{"Name as Integer)", "')' without '('"},
                      Malformed{"Name as", "missing result type"},
                      Malformed{"Name as Integer Integer", "trailing text"},
                      Malformed{"Name(a as Integer; b as Integer)",
                                "expected ',' or ')'"},
                      Malformed{"Name asInteger", "trailing text"}));

}  // namespace
}  // namespace boundary
