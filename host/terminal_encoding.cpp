/*
 * Converts text between the terminal's encoding and CP932, strictly: a failed conversion gives a
 * message and no partial text. The constructor picks the terminal's encoding once and decides
 * whether bytes pass through untouched; both directions then test that flag before calling
 * Convert. Convert has one form per platform, through UTF-16 on Windows and through iconv
 * elsewhere, and only the iconv form can tell where the input went wrong.
 */
#include "host/terminal_encoding.h"

#include <cerrno>
#include <clocale>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#endif

namespace host {
namespace {

#if defined(_WIN32)
constexpr UINT kShiftJisCodePage = 932;

// Through UTF-16; a character without a form in the target code page is
// an error, not a silent default character.
bool Convert(UINT from, UINT to, std::string_view in, std::string* out) {
  out->clear();
  // MultiByteToWideChar fails on a zero length, so empty text has to succeed here.
  if (in.empty()) return true;
  const int inSize = static_cast<int>(in.size());
  const int wideSize = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS,
                                           in.data(), inSize, nullptr, 0);
  if (wideSize <= 0) return false;
  std::wstring wide(static_cast<size_t>(wideSize), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), inSize,
                      wide.data(), wideSize);
  BOOL usedDefault = FALSE;
  // WideCharToMultiByte rejects the default-character flag and WC_NO_BEST_FIT_CHARS when the
  // target is UTF-8. For other code pages both are needed to notice a character that would be
  // replaced.
  BOOL* usedDefaultFlag = to == CP_UTF8 ? nullptr : &usedDefault;
  const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int outSize = WideCharToMultiByte(to, flags, wide.data(), wideSize,
                                          nullptr, 0, nullptr, usedDefaultFlag);
  if (outSize <= 0 || usedDefault) return false;
  out->assign(static_cast<size_t>(outSize), '\0');
  WideCharToMultiByte(to, flags, wide.data(), wideSize, out->data(), outSize,
                      nullptr, nullptr);
  return true;
}
#else
constexpr const char* kShiftJis = "CP932";

// One iconv pass; false at the first byte that cannot be converted.
bool Convert(const char* from, const char* to, std::string_view in,
             std::string* out, size_t* badOffset) {
  out->clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    *badOffset = 0;
    return false;
  }
  // A first guess with room to spare: 10 input bytes get 56. The loop below grows it when that is
  // not enough.
  std::string buffer(in.size() * 4 + 16, '\0');
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) !=
        static_cast<size_t>(-1))
      continue;
    // The output is full but the input so far is converted, so the loop goes on from where it
    // stopped. The resize may move the buffer, so outPtr is rebuilt from the count of bytes used.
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
  // A call without input writes any closing shift sequence that a stateful encoding needs, so it
  // must come before the output is measured.
  if (ok &&
      iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
    ok = false;
  *badOffset = in.size() - inLeft;
  iconv_close(cd);
  if (ok) out->assign(buffer.data(), buffer.size() - outLeft);
  return ok;
}
#endif

}  // namespace

TerminalEncoding::TerminalEncoding() {
#if defined(_WIN32)
  const UINT codePage = GetACP();
  name_ = "code page " + std::to_string(codePage);
  passThrough_ = codePage == kShiftJisCodePage;
#else
  // A C program starts in the "C" locale, so the user's locale must be adopted before its codeset
  // is asked for. The name is also what iconv_open receives later, not just text for messages.
  std::setlocale(LC_ALL, "");
  name_ = nl_langinfo(CODESET);
  // In an ASCII locale there is no telling what the bytes are: leave them.
  passThrough_ =
      name_ == "ANSI_X3.4-1968" || name_ == "ASCII" || name_ == "US-ASCII";
#endif
}

bool TerminalEncoding::ToShiftJis(std::string_view text, std::string* bytes,
                                  std::string* error) const {
  // Passing through also means no checking: bytes that are not valid Shift_JIS are accepted as
  // they are.
  if (passThrough_) {
    bytes->assign(text);
    return true;
  }
#if defined(_WIN32)
  if (Convert(CP_ACP, kShiftJisCodePage, text, bytes)) return true;
  *error = "cannot convert '" + std::string(text) + "' from " + name_ +
           " to Shift_JIS (CP932)";
#else
  size_t bad = 0;
  if (Convert(name_.c_str(), kShiftJis, text, bytes, &bad)) return true;
  *error = "cannot convert '" + std::string(text) + "' from " + name_ +
           " to Shift_JIS (CP932) at byte " + std::to_string(bad + 1);
#endif
  return false;
}

bool TerminalEncoding::FromShiftJis(std::string_view bytes, std::string* text,
                                    std::string* error) const {
  if (passThrough_) {
    text->assign(bytes);
    return true;
  }
#if defined(_WIN32)
  if (Convert(kShiftJisCodePage, CP_ACP, bytes, text)) return true;
  *error = "result is not Shift_JIS text that " + name_ + " can show";
#else
  size_t bad = 0;
  if (Convert(kShiftJis, name_.c_str(), bytes, text, &bad)) return true;
  *error = "result is not Shift_JIS text that " + name_ +
           " can show (at byte " + std::to_string(bad + 1) + ")";
#endif
  return false;
}

}  // namespace host
