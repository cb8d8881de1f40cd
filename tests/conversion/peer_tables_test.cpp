// Where glibc iconv (CP932) and ICU (windows-31j) differ from the library's
// tables, through their C APIs: every single byte and every pair decoded,
// every character U+0001-U+FFFF encoded. Each difference found is named
// here; any other fails.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <optional>
#include <string>
#include <vector>

#include "include/vokstr.h"
#include "tests/support/utf8_of.h"

namespace {

using Result = std::optional<std::string>;  // nothing: refused

Result Ours(bool decode, const std::string& in) {
  vok_decoder d;
  vok_encoder e;
  vok_decoder_init(&d, VOK_STRICT);
  vok_encoder_init(&e, VOK_STRICT);
  std::string out(3 * in.size() + 3, '\0');
  vok_progress p;
  const int status =
      decode
          ? vok_decode(&d, in.data(), in.size(), 1, out.data(), out.size(), &p)
          : vok_encode(&e, in.data(), in.size(), 1, out.data(), out.size(), &p);
  if (status != VOK_OK) return std::nullopt;
  out.resize(p.written);
  return out;
}

Result Iconv(bool decode, const std::string& in) {
  iconv_t cd =
      decode ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(8 + 3 * in.size(), '\0');
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = out.data();
  size_t room = out.size();
  const size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || r > 0)
    return std::nullopt;  // r > 0: irreversible
  out.resize(out.size() - room);
  return out;
}

Result Icu(bool decode, const std::string& in) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open("windows-31j", &status);
  EXPECT_TRUE(U_SUCCESS(status));
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                      &status);
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                        nullptr, &status);
  UChar u16[16];
  std::string out(16, '\0');
  int32_t n = 0;
  if (decode) {
    const int32_t units = ucnv_toUChars(
        cnv, u16, 16, in.data(), static_cast<int32_t>(in.size()), &status);
    if (U_SUCCESS(status)) u_strToUTF8(out.data(), 16, &n, u16, units, &status);
  } else {
    int32_t units = 0;
    u_strFromUTF8(u16, 16, &units, in.data(), static_cast<int32_t>(in.size()),
                  &status);
    if (U_SUCCESS(status))
      n = ucnv_fromUChars(cnv, out.data(), 16, u16, units, &status);
  }
  ucnv_close(cnv);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Hex(const Result& r) {
  if (!r) return "refused";
  std::string s;
  for (const unsigned char b : *r) {
    static const char kDigits[] = "0123456789ABCDEF";
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// Every difference of a peer from the tables, "input: ours / theirs", in
// hexadecimal. Decoding: every single byte, and every pair that starts
// with a lead byte (a pair of two single-byte characters differs only
// where one of them does).
std::vector<std::string> Differences(Result (*peer)(bool, const std::string&),
                                     bool decode) {
  std::vector<std::string> inputs;
  if (decode) {
    for (int lead = 0; lead < 256; ++lead) {
      inputs.emplace_back(1, static_cast<char>(lead));
      if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))
        for (int trail = 0; trail < 256; ++trail)
          inputs.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  } else {
    for (unsigned c = 1; c < 0x10000; ++c)
      if (c < 0xD800 || c >= 0xE000) inputs.push_back(Utf8Of(c));
  }
  std::vector<std::string> found;
  for (const std::string& in : inputs) {
    const Result ours = Ours(decode, in), theirs = peer(decode, in);
    if (ours != theirs)
      found.push_back(Hex(in) + ": " + Hex(ours) + " / " + Hex(theirs));
  }
  return found;
}

using Names = std::vector<std::string>;

TEST(PeerTables, IconvRefusesFiveBytesAndWritesNineLookAlikes) {
  // Every pair decodes the same; 0x80, 0xA0, 0xFD-0xFF iconv refuses.
  EXPECT_EQ(Differences(Iconv, true),
            (Names{"80: C280 / refused", "A0: EFA3B0 / refused",
                   "FD: EFA3B1 / refused", "FE: EFA3B2 / refused",
                   "FF: EFA3B3 / refused"}));
  // It writes the same code for each duplicate (U+2170 as FA40); it writes
  // nine characters that no code decodes to, and not the five above.
  EXPECT_EQ(Differences(Iconv, false),
            (Names{"C280: 80 / refused",      // U+0080
                   "C2A2: refused / 8191",    // cent sign
                   "C2A3: refused / 8192",    // pound sign
                   "C2A5: refused / 5C",      // yen sign
                   "C2AC: refused / 81CA",    // not sign
                   "E28094: refused / 815C",  // em dash
                   "E28096: refused / 8161",  // double vertical line
                   "E280BE: refused / 7E",    // overline
                   "E28892: refused / 817C",  // minus sign
                   "E3809C: refused / 8160",  // wave dash
                   "EFA3B0: A0 / refused", "EFA3B1: FD / refused",
                   "EFA3B2: FE / refused", "EFA3B3: FF / refused"}));
}

TEST(PeerTables, IcuTurnsThreeControlsAndRefusesFiveBytes) {
  EXPECT_EQ(
      Differences(Icu, true),
      (Names{"1A: 1A / 1C", "1C: 1C / 7F", "7F: 7F / 1A", "80: C280 / refused",
             "A0: EFA3B0 / refused", "FD: EFA3B1 / refused",
             "FE: EFA3B2 / refused", "FF: EFA3B3 / refused"}));
  // Encoding: the same rotation back, U+F86F written as 8782 (numero
  // sign), and nothing at all written for a default-ignorable character.
  Names named, ignorable;
  for (const std::string& d : Differences(Icu, false)) {
    if (d.size() > 10 && d.substr(d.size() - 10) == "refused / ")
      ignorable.push_back(d);
    else
      named.push_back(d);
  }
  EXPECT_EQ(named, (Names{"1A: 1A / 7F", "1C: 1C / 1A", "7F: 7F / 1C",
                          "C280: 80 / refused", "EFA1AF: refused / 8782",
                          "EFA3B0: A0 / refused", "EFA3B1: FD / refused",
                          "EFA3B2: FE / refused", "EFA3B3: FF / refused"}));
  size_t count = 0;
  for (unsigned c = 1; c < 0x10000; ++c)
    if (u_hasBinaryProperty(static_cast<UChar32>(c),
                            UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
        !Ours(false, Utf8Of(c)))
      ++count;
  EXPECT_EQ(ignorable.size(), count);
  EXPECT_EQ(count, 66u);
}

}  // namespace
