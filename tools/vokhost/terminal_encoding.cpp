#include "tools/vokhost/terminal_encoding.h"

#include <cerrno>
#include <clocale>
#include <cwchar>

#include "host/hex_bytes.h"
#include "include/vokstr.h"

#if defined(_WIN32)
#include <windows.h>

#include "tools/vokhost/wide_text.h"
#else
#include <iconv.h>
#include <langinfo.h>
#endif

namespace vokhost {

size_t Utf8CharLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) {
    return static_cast<unsigned char>(text[at + i]);
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no UTF-16 half
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // at most U+10FFFF
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

namespace {

#if defined(_WIN32)
constexpr UINT kShiftJisCodePage = 932;

struct EncodingState {
  std::string name;
  UINT codePage = 0;
};
#else
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

struct EncodingState {
  std::string name;  // as iconv knows it
  bool utf8 = false;
  iconv_t toShiftJis = kNoConverter;
  iconv_t fromUtf8 = kNoConverter;  // for a terminal that is not UTF-8
};
#endif

EncodingState& State() {
  static EncodingState state;
  return state;
}

bool TerminalIsUtf8() {
#if defined(_WIN32)
  return true;  // the command line is kept in UTF-8
#else
  return State().utf8;
#endif
}

// The length of the character at text[at] in the terminal's encoding, or 0
// for bytes that form none.
size_t CharLength(std::string_view text, size_t at) {
  if (TerminalIsUtf8()) return Utf8CharLength(text, at);
  std::mbstate_t state{};
  wchar_t wide = 0;
  const size_t length =
      std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
  return length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)
             ? 0
             : (length == 0 ? 1 : length);
}

// The offset of the first byte that is no valid UTF-8, or npos.
size_t FirstInvalidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8CharLength(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

#if defined(_WIN32)
// UTF-16 to a code page; a character without a form there is an error, not
// a silent default or best-fit character.
bool WideToCodePage(UINT codePage, std::wstring_view wide, std::string* out) {
  out->clear();
  if (wide.empty()) return true;
  const int inSize = static_cast<int>(wide.size());
  // UTF-8 and UTF-7 take neither the flag nor the default-character report.
  const bool exact = codePage != CP_UTF8 && codePage != CP_UTF7;
  const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultFlag = exact ? &usedDefault : nullptr;
  const int size = WideCharToMultiByte(codePage, flags, wide.data(), inSize,
                                       nullptr, 0, nullptr, usedDefaultFlag);
  if (size <= 0 || usedDefault) return false;
  out->assign(static_cast<size_t>(size), '\0');
  return WideCharToMultiByte(codePage, flags, wide.data(), inSize, out->data(),
                             size, nullptr, nullptr) == size;
}
#else
// One iconv pass; false with the offset of the first byte that cannot be
// converted.
bool Convert(iconv_t converter, std::string_view in, std::string* out,
             size_t* badOffset) {
  out->clear();
  *badOffset = 0;
  if (converter == kNoConverter) return false;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // initial state
  std::string buffer(in.size() * 3 + 16, '\0');
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) !=
        static_cast<size_t>(-1))
      continue;
    if (errno == E2BIG) {
      const size_t used = buffer.size() - outLeft;
      buffer.resize(buffer.size() * 2);
      outPtr = buffer.data() + used;
      outLeft = buffer.size() - used;
      continue;
    }
    ok = false;  // EILSEQ or EINVAL: no form, or a cut-off character
    break;
  }
  if (ok && iconv(converter, nullptr, nullptr, &outPtr, &outLeft) ==
                static_cast<size_t>(-1))
    ok = false;
  *badOffset = in.size() - inLeft;
  if (ok) out->assign(buffer.data(), buffer.size() - outLeft);
  return ok;
}
#endif

// The text in quotes, as a message shows it. Built by appending: GCC 12
// warns falsely about "'" + std::string at -O3.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += Shown(text);
  quoted += '\'';
  return quoted;
}

}  // namespace

void InitTerminalEncoding() {
  EncodingState& state = State();
#if defined(_WIN32)
  state.codePage = GetACP();
  state.name = "code page " + std::to_string(state.codePage);
#else
  // A locale that cannot be loaded leaves C, whose codeset is ASCII. In
  // both cases the bytes are read as UTF-8, as current tools do; they are
  // never passed on unconverted.
  const bool loaded = std::setlocale(LC_ALL, "") != nullptr;
  const std::string codeset = nl_langinfo(CODESET);
  const bool ascii = codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
                     codeset == "US-ASCII";
  state.name = !loaded || ascii ? "UTF-8" : codeset;
  state.utf8 = state.name == "UTF-8" || state.name == "utf8";
  state.toShiftJis = iconv_open("CP932", state.name.c_str());
  if (!state.utf8) state.fromUtf8 = iconv_open(state.name.c_str(), "UTF-8");
#endif
}

const std::string& TerminalEncodingName() { return State().name; }

bool TextToShiftJis(std::string_view text, std::string* bytes,
                    std::string* error) {
  if (TerminalIsUtf8()) {
    if (const size_t bad = FirstInvalidUtf8(text); bad != text.npos) {
      *error = Quoted(text) + " is not valid UTF-8 (byte " +
               std::to_string(bad + 1) +
               "); give Shift_JIS bytes as x:" + hex::Encode(text) +
               ", in a file as @FILE, or on standard "
               "input as -";
      return false;
    }
  }
#if defined(_WIN32)
  std::wstring wide;
  if (WideFromUtf8(text, &wide) &&
      WideToCodePage(kShiftJisCodePage, wide, bytes))
    return true;
  *error = "cannot convert " + Quoted(text) +
           " to Shift_JIS (CP932): it has a character without a form there";
#else
  size_t bad = 0;
  if (Convert(State().toShiftJis, text, bytes, &bad)) return true;
  *error = "cannot convert " + Quoted(text) + " from " + State().name +
           " to Shift_JIS (CP932) at byte " + std::to_string(bad + 1);
#endif
  return false;
}

size_t Utf8Room(size_t size) { return VOK_DECODE_BOUND(size); }

size_t ShiftJisToUtf8(std::string_view bytes, char* out, size_t* bad) {
  vok_decoder decoder;
  vok_decoder_init(&decoder, VOK_STRICT);
  vok_progress done{};
  if (vok_decode(&decoder, bytes.data(), bytes.size(), 1, out,
                 Utf8Room(bytes.size()), &done) != VOK_OK) {
    *bad = static_cast<size_t>(done.bad_at);
    return std::string_view::npos;
  }
  // U+0080 comes only from a byte 80 that starts a character: the first
  // is where vok_validate stops (it stops at A0 and FD-FF too).
  const std::string_view utf8(out, done.written);
  if (utf8.find("\xC2\x80") == std::string_view::npos) return done.written;
  for (size_t at = 0;; ++at) {
    size_t invalid = 0;
    vok_validate(bytes.data() + at, bytes.size() - at, &invalid);
    at += invalid;
    if (at >= bytes.size() || bytes[at] == '\x80') {
      *bad = at;
      return std::string_view::npos;
    }
  }
}

bool TerminalTakesUtf8() {
#if defined(_WIN32)
  return false;  // a console takes UTF-16, a file the ANSI code page
#else
  return State().utf8;
#endif
}

bool ShiftJisToTerminal(std::string_view bytes, std::string* text,
                        std::string* error) {
  const EncodingState& state = State();
#if defined(_WIN32)
  if (state.codePage == kShiftJisCodePage) {
    text->assign(bytes);
    return true;
  }
#endif
  std::string utf8(Utf8Room(bytes.size()), '\0');
  size_t bad = 0;
  const size_t length = ShiftJisToUtf8(bytes, utf8.data(), &bad);
  if (length != std::string_view::npos) {
    utf8.resize(length);
#if defined(_WIN32)
    std::wstring wide;
    if (WideFromUtf8(utf8, &wide) && WideToCodePage(state.codePage, wide, text))
      return true;
    bad = 0;
#else
    if (state.utf8) {
      *text = std::move(utf8);
      return true;
    }
    if (Convert(state.fromUtf8, utf8, text, &bad)) return true;
    bad = 0;  // an offset in the UTF-8, not in the result
#endif
  }
  *error = "result is not Shift_JIS text that " + state.name +
           " can show (at byte " + std::to_string(bad + 1) + ")";
  return false;
}

bool IsShiftJisText(std::string_view bytes) {
  vok_inspection report{};
  return vok_inspect(bytes.data(), bytes.size(), &report) == VOK_OK &&
         report.first_undecodable == bytes.size();
}

std::string Shown(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const size_t length =
        byte < 0x20 || byte == 0x7F ? 0 : CharLength(text, at);
    if (length == 0) {
      shown += "\\x";
      shown.push_back(kDigits[byte >> 4]);
      shown.push_back(kDigits[byte & 0x0F]);
      ++at;
      continue;
    }
    for (const size_t stop = at + length; at < stop; ++at)
      shown.push_back(text[at]);
  }
  return shown;
}

}  // namespace vokhost
