/*
 * Runs the text operations on UTF-16: each call converts its arguments with one windows-932
 * converter, hands them to the shared loops in field_loops.h, and converts a string result back. A
 * folded call first lowers the ASCII letters of the separator and of the text to be searched, and
 * string results are still cut from the unfolded text. The offsets agree because folding never
 * changes a length. Conversion failures are thrown as exceptions.
 */
#include <unicode/ucnv.h>

#include <climits>
#include <stdexcept>

#include "bench/field_loops.h"
#include "bench/routes.h"

namespace bench {
namespace {

using U16View = std::u16string_view;

size_t U16Find(U16View text, U16View sep, size_t from) {
  return text.find(sep, from);
}

// UTF-16 text in a buffer that is not cleared before conversion.
struct U16Text {
  std::unique_ptr<char16_t[]> data;
  size_t size = 0;
  U16View View() const { return {data.get(), size}; }
};

// Runs after conversion, when a double-byte character is one unit, so the second byte of 83 41 can
// no longer be taken for 'A'. Units outside A to Z, full-width letters included, stay as they are.
void FoldAscii(char16_t* text, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (text[i] >= u'A' && text[i] <= u'Z')
      text[i] = static_cast<char16_t>(text[i] + 32);
}

U16Text FoldedCopy(const U16Text& text) {
  U16Text copy{std::make_unique_for_overwrite<char16_t[]>(text.size),
               text.size};
  std::char_traits<char16_t>::copy(copy.data.get(), text.data.get(), text.size);
  FoldAscii(copy.data.get(), copy.size);
  return copy;
}

class IcuRoute final : public TextRoute {
 public:
  IcuRoute() {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open("windows-932", &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  }
  ~IcuRoute() override { ucnv_close(converter_); }
  IcuRoute(const IcuRoute&) = delete;
  IcuRoute& operator=(const IcuRoute&) = delete;

  const char* Name() const override { return "icu"; }
  bool Correct() const override { return true; }
  bool Folds() const override { return true; }
  bool Slow() const override { return true; }

  int64_t CountFields(std::string_view text, std::string_view sep,
                      bool folded) override {
    U16Text t = ToUtf16(text);
    U16Text s = ToUtf16(sep);
    if (folded) {
      FoldAscii(t.data.get(), t.size);
      FoldAscii(s.data.get(), s.size);
    }
    return CountFieldsWith(t.View(), s.View(), U16Find);
  }

  // The view of a found field points into field_, so it holds only until the next NthField call on
  // this route.
  std::string_view NthField(std::string_view text, std::string_view sep,
                            int64_t number, bool folded) override {
    const U16Text t = ToUtf16(text);
    U16Text s = ToUtf16(sep);
    if (!folded)
      return field_ =
                 FromUtf16(NthFieldWith(t.View(), s.View(), number, U16Find));
    const U16Text searched = FoldedCopy(t);
    FoldAscii(s.data.get(), s.size);
    const U16View field =
        NthFieldWith(searched.View(), s.View(), number, U16Find);
    // Only a missing field has a null pointer; an empty field between two adjacent separators
    // still points into the searched copy and has an offset.
    if (field.data() == nullptr) return {};
    // The same offsets in the unfolded text.
    return field_ = FromUtf16(t.View().substr(
               static_cast<size_t>(field.data() - searched.data.get()),
               field.size()));
  }

  std::string Replace(std::string_view text, std::string_view sep,
                      std::string_view with, bool firstOnly,
                      bool folded) override {
    const U16Text t = ToUtf16(text);
    U16Text s = ToUtf16(sep);
    const U16Text w = ToUtf16(with);
    if (!folded)
      return FromUtf16(ReplaceWith(t.View(), t.View(), s.View(), w.View(),
                                   firstOnly, U16Find));
    const U16Text searched = FoldedCopy(t);
    FoldAscii(s.data.get(), s.size);
    return FromUtf16(ReplaceWith(t.View(), searched.View(), s.View(), w.View(),
                                 firstOnly, U16Find));
  }

 private:
  U16Text ToUtf16(std::string_view bytes) {
    if (bytes.size() >= INT_MAX) throw std::length_error("text too long");
    // A Shift_JIS character of one or two bytes is one UTF-16 unit.
    U16Text out{std::make_unique_for_overwrite<char16_t[]>(bytes.size() + 1),
                0};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(
        converter_, out.data.get(), static_cast<int32_t>(bytes.size() + 1),
        bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    out.size = static_cast<size_t>(length);
    return out;
  }

  std::string FromUtf16(U16View text) {
    // A missing field arrives here as a null view and leaves as an empty string, without reaching
    // ICU.
    if (text.empty()) return {};
    // Keeps 2 * size + 1 within the int32_t capacity passed to ICU.
    if (text.size() >= INT_MAX / 2) throw std::length_error("text too long");
    // Two bytes per unit is the most this converter writes; the extra one leaves room for the
    // terminator, and the resize below drops what was not used.
    std::string out(2 * text.size() + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(
        converter_, out.data(), static_cast<int32_t>(out.size()), text.data(),
        static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    out.resize(static_cast<size_t>(length));
    return out;
  }

  // Holds conversion state and is reused by every call, so one route must not be used from two
  // threads at once.
  UConverter* converter_ = nullptr;
  std::string field_;
};

}  // namespace

std::unique_ptr<TextRoute> MakeIcuRoute() {
  return std::make_unique<IcuRoute>();
}

}  // namespace bench
