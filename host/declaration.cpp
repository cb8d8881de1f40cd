/*
 * Parses a method declaration in one pass from left to right, without backtracking beyond a single
 * word. ParseDeclaration drives a Reader, whose cursor moves over blanks, identifiers and the word
 * "as", and checks the punctuation between them itself. The caller's declaration is written only
 * on success and the error text only on failure.
 */
#include "host/declaration.h"

#include <cctype>

namespace host {
namespace {

bool IsIdentifierStart(char c) {
  // The cast matters: the ctype functions take an unsigned char value or EOF, so a negative char
  // would be undefined behaviour.
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A cursor over the declaration text that reads blanks and identifiers.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
      ++pos_;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void Skip() { ++pos_; }
  size_t Position() const { return pos_; }

  // The identifier at the cursor, or empty when none starts there.
  std::string_view Identifier() {
    // On failure the cursor stays put, so an error column points at the offending character.
    if (AtEnd() || !IsIdentifierStart(text_[pos_])) return {};
    const size_t start = pos_;
    while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Reads the word "as" (any case) as a whole word; leaves the cursor alone
  // when something else stands there.
  bool Keyword() {
    // Identifier takes the longest word, so "asString" is read whole, does not match and the
    // cursor goes back to its first letter.
    const size_t start = pos_;
    if (EqualsIgnoringCase(Identifier(), "as")) return true;
    pos_ = start;
    return false;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseDeclaration(std::string_view text, Declaration* declaration,
                      std::string* error) {
  Declaration result;
  Reader reader(text);
  auto fail = [&](const std::string& what) {
    *error = "malformed declaration \"" + std::string(text) + "\": " + what +
             " (at column " + std::to_string(reader.Position() + 1) + ")";
    return false;
  };

  reader.SkipBlanks();
  result.name = reader.Identifier();
  if (result.name.empty()) return fail("empty method name");
  reader.SkipBlanks();

  if (reader.Peek() == '(') {
    // An empty list, as in "Foo()", gives the same result as no parentheses at all.
    reader.Skip();
    reader.SkipBlanks();
    if (reader.Peek() == ')') {
      reader.Skip();
    } else {
      for (;;) {
        Parameter parameter;
        parameter.name = reader.Identifier();
        if (parameter.name.empty())
          return fail(reader.AtEnd() ? "unbalanced parenthesis: missing ')'"
                                     : "missing parameter name");
        reader.SkipBlanks();
        if (!reader.Keyword())
          return fail("missing 'as' after parameter '" + parameter.name + "'");
        reader.SkipBlanks();
        parameter.type = reader.Identifier();
        if (parameter.type.empty())
          return fail("missing type of parameter '" + parameter.name + "'");
        result.parameters.push_back(std::move(parameter));
        reader.SkipBlanks();
        // A comma must be followed by another parameter: "Foo(a as String,)" comes back to the top
        // of the loop at ')' and fails with a missing name.
        if (reader.Peek() == ',') {
          reader.Skip();
          reader.SkipBlanks();
          continue;
        }
        if (reader.Peek() == ')') {
          reader.Skip();
          break;
        }
        return fail(reader.AtEnd() ? "unbalanced parenthesis: missing ')'"
                                   : "expected ',' or ')'");
      }
    }
    reader.SkipBlanks();
  }

  if (reader.Keyword()) {
    reader.SkipBlanks();
    result.resultType = reader.Identifier();
    if (result.resultType.empty()) return fail("missing result type");
    reader.SkipBlanks();
  }
  // Whatever is left is an error. For "Foo bar" Keyword restores the cursor to 'b', so the message
  // says trailing text at column 5.
  if (!reader.AtEnd()) {
    if (reader.Peek() == ')')
      return fail("unbalanced parenthesis: ')' without '('");
    return fail("trailing text");
  }
  *declaration = std::move(result);
  return true;
}

}  // namespace host
