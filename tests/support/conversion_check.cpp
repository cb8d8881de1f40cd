/*
 * Checks the library's CP932 and UTF-8 conversions against two slow reference readers that share
 * its code tables. Fault runs both directions over the same bytes, strict and replacing, first in
 * one piece and then cut in three, and compares output and bad reports through Converted. The
 * strict pass also makes a round trip, and the inspection's totals come last. The first
 * disagreement ends the check and names itself.
 */
#include "tests/support/conversion_check.h"

#include <vector>

#include "capi/cp932_tables.h"
#include "include/vokstr.h"
#include "tests/support/utf8_of.h"

namespace conversion_check {
namespace {

struct Bad {
  // Counted from the start of the whole text, not of a piece.
  uint64_t at;
  uint32_t len;
  uint32_t kind;
  bool operator==(const Bad&) const = default;
};

struct Converted {
  std::string out;
  std::vector<Bad> bads;
  bool operator==(const Converted&) const = default;
};

bool IsLead(unsigned b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsTrail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// CP932 read one byte at a time; a bad byte is replaced (or, strict,
// reported) and the reading goes on at the next byte.
Converted ReferenceDecode(const std::string& text, bool replace) {
  Converted r;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!IsLead(b)) {
      r.out += Utf8Of(kCp932Single[b]);
      continue;
    }
    // Stands when the lead is the text's last byte; otherwise replaced below.
    Bad bad{i, 1, VOK_BAD_TRUNCATED};
    if (i + 1 < n) {
      const auto t = static_cast<unsigned char>(text[i + 1]);
      const unsigned c = IsTrail(t) ? kCp932Pairs[Cp932Row(b) * 256 + t] : 0;
      if (c != 0) {
        r.out += Utf8Of(c);
        ++i;
        continue;
      }
      // An unassigned pair is reported with length 2, yet i moves by one, so its trail is read
      // again by itself.
      bad =
          IsTrail(t) ? Bad{i, 2, VOK_BAD_UNASSIGNED} : Bad{i, 1, VOK_BAD_BYTE};
    }
    if (replace)
      r.out += "\xEF\xBF\xBD";
    else
      r.bads.push_back(bad);
  }
  return r;
}

// UTF-8 read as Unicode reads it; each maximal subpart of an ill-formed
// sequence, and each character CP932 lacks, is one '?' (or report).
Converted ReferenceEncode(const std::string& text, bool replace) {
  Converted r;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      r.out += static_cast<char>(b);
      ++i;
      continue;
    }
    size_t need = 0;
    // lo and hi bound the second byte only: E0 and F0 narrow it against overlong forms, ED against
    // surrogates, F4 against values above 10FFFF.
    unsigned c = 0, lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
      need = 1, c = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
      need = 2, c = b & 0x0F, lo = b == 0xE0 ? 0xA0 : 0x80,
      hi = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4)
      need = 3, c = b & 0x07, lo = b == 0xF0 ? 0x90 : 0x80,
      hi = b == 0xF4 ? 0x8F : 0xBF;
    size_t len = 1;
    uint32_t kind = VOK_BAD_UTF8;
    if (need > 0) {
      // len counts the lead and the continuation bytes accepted so far. E3 81 41 stops at len 2 as
      // VOK_BAD_UTF8, and 41 is then read as a character of its own.
      while (len <= need && i + len < n) {
        const auto t = static_cast<unsigned char>(text[i + len]);
        if (t < lo || t > hi) break;
        c = c << 6 | (t & 0x3F);
        lo = 0x80, hi = 0xBF;
        ++len;
      }
      if (len == need + 1) {
        // Code 0 means no mapping; U+0000 never gets here, as bytes below 80 are copied above.
        const unsigned code = c <= 0xFFFF ? Cp932Code(c) : 0;
        if (code != 0) {
          if (code >= 0x100) r.out += static_cast<char>(code >> 8);
          r.out += static_cast<char>(code);
          i += len;
          continue;
        }
        kind = VOK_BAD_UNMAPPED;
      } else if (i + len == n) {
        kind = VOK_BAD_TRUNCATED;
      }
    }
    if (replace)
      r.out += '?';
    else
      r.bads.push_back({i, static_cast<uint32_t>(len), kind});
    i += len;
  }
  return r;
}

// The library's conversion of the text given in three pieces (cut at a
// and b), `room` bytes of output a call; strict goes on past each report.
Converted Library(bool decode, const std::string& text, bool replace, size_t a,
                  size_t b, size_t room) {
  vok_decoder d;
  vok_encoder e;
  vok_decoder_init(&d, replace ? VOK_REPLACE : VOK_STRICT);
  vok_encoder_init(&e, replace ? VOK_REPLACE : VOK_STRICT);
  Converted r;
  std::vector<char> out(room);
  size_t at = 0;
  for (const size_t cut : {a, b, text.size()}) {
    // Also true for an earlier cut that equals the size; the later pieces are then empty and last
    // again.
    const int last = cut == text.size();
    // The bound ends a conversion that never reports VOK_OK, instead of hanging.
    for (int calls = 0; calls < 1 << 24; ++calls) {
      vok_progress p;
      const int status = decode ? vok_decode(&d, text.data() + at, cut - at,
                                             last, out.data(), room, &p)
                                : vok_encode(&e, text.data() + at, cut - at,
                                             last, out.data(), room, &p);
      if (status < 0) return {"status " + std::to_string(status), {}};
      r.out.append(out.data(), p.written);
      at += p.read;
      // bad_at is taken as it comes, so it has to count across pieces to match the reference.
      if (status == VOK_INVALID)
        r.bads.push_back({p.bad_at, p.bad_len, p.bad_kind});
      if (status == VOK_OK) break;
    }
  }
  return r;
}

std::string Compare(const char* what, const Converted& got,
                    const Converted& want) {
  if (got == want) return "";
  // Only sizes are shown, so equal numbers on both sides mean the contents differ.
  return std::string(what) + ": " + std::to_string(got.out.size()) +
         " bytes, " + std::to_string(got.bads.size()) + " bad; want " +
         std::to_string(want.out.size()) + " bytes, " +
         std::to_string(want.bads.size()) + " bad";
}

}  // namespace

std::string Fault(const std::string& text, uint32_t seed) {
  const size_t n = text.size();
  // The cuts satisfy a <= b <= n, and room is 3 to 7. With 10 bytes and seed 0x20304, a is 9, b is
  // 9 + 515 % 2 = 10 and room is 3 + 2 = 5.
  const size_t a = n == 0 ? 0 : seed % (n + 1);
  const size_t b = a + (n == 0 ? 0 : (seed >> 8) % (n - a + 1));
  const size_t room = 3 + (seed >> 16) % 5;
  for (const bool replace : {false, true}) {
    const Converted decoded = ReferenceDecode(text, replace);
    const Converted encoded = ReferenceEncode(text, replace);
    std::string f;
    // A byte decodes to at most three UTF-8 bytes, and encoding never yields more bytes than it
    // reads, so these rooms hold the whole output.
    if (!(f = Compare("decode", Library(true, text, replace, n, n, 3 * n + 3),
                      decoded))
             .empty() ||
        !(f = Compare("decode in pieces",
                      Library(true, text, replace, a, b, room), decoded))
             .empty() ||
        !(f = Compare("encode", Library(false, text, replace, n, n, n + 4),
                      encoded))
             .empty() ||
        !(f = Compare("encode in pieces",
                      Library(false, text, replace, a, b, room), encoded))
             .empty())
      return std::string(replace ? "replace " : "strict ") + f;
    // What decodes comes back as the same characters.
    if (replace) continue;
    const size_t m = decoded.out.size();
    // Strict decoding leaves bad bytes out of its output, so nothing in it may fail to encode.
    const Converted again = Library(false, decoded.out, false, m, m, m + 4);
    // Characters are compared, not bytes: CP932 has several codes for some characters, and
    // encoding gives back one of them.
    if (!again.bads.empty() ||
        ReferenceDecode(again.out, false).out != decoded.out)
      return "decode, encode and decode again";
  }
  vok_inspection r;
  size_t first = 0;
  vok_inspect(text.data(), n, &r);
  vok_validate(text.data(), n, &first);
  const uint64_t pairs = r.jis_x0208 + r.nec_row13 + r.nec_ibm + r.ibm +
                         r.user_defined + r.unassigned;
  const std::vector<Bad> bads = ReferenceDecode(text, false).bads;
  // Each byte falls in one class, pairs counting twice, unassigned ones included. Those also count
  // for first_undecodable, which is n when strict decoding reports nothing.
  if (r.ascii + r.kana + r.single_extra + r.invalid + 2 * pairs != n ||
      r.first_invalid != first ||
      r.first_undecodable != (bads.empty() ? n : bads[0].at))
    return "inspection";
  return "";
}

}  // namespace conversion_check
