// The conversion between CP932 and UTF-8 through its streaming state: the
// same output and the same bad bytes wherever the input is cut and however
// little room each call has; the arguments it refuses; and, on Windows,
// every code against the system's own conversion functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/vokstr.h"
#include "sjis/scan_kernels.h"
#include "tests/support/conversion_check.h"
#include "tests/support/utf8_of.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct Bad {
  uint64_t at;
  uint32_t len;
  uint32_t kind;
  bool operator==(const Bad&) const = default;
};

struct Converted {
  int status = VOK_OK;  // VOK_INVALID when a bad report was met
  std::string out;
  std::vector<Bad> bads;
  bool operator==(const Converted&) const = default;
};

struct Direction {
  const char* name;
  int (*init)(void* state, unsigned flags);
  int (*call)(void* state, const void* in, size_t in_len, int last, void* out,
              size_t out_cap, vok_progress* progress);
};

const Direction kDecode{
    "decode",
    [](void* s, unsigned f) {
      return vok_decoder_init(static_cast<vok_decoder*>(s), f);
    },
    [](void* s, const void* in, size_t n, int last, void* out, size_t cap,
       vok_progress* p) {
      return vok_decode(static_cast<vok_decoder*>(s), in, n, last, out, cap, p);
    }};
const Direction kEncode{
    "encode",
    [](void* s, unsigned f) {
      return vok_encoder_init(static_cast<vok_encoder*>(s), f);
    },
    [](void* s, const void* in, size_t n, int last, void* out, size_t cap,
       vok_progress* p) {
      return vok_encode(static_cast<vok_encoder*>(s), in, n, last, out, cap, p);
    }};

// The text given in pieces that end at `cuts` (then at its end), each call
// with `room` bytes of output; under VOK_STRICT every bad report is
// recorded and the conversion goes on past it.
Converted Convert(const Direction& d, unsigned flags, const std::string& text,
                  std::vector<size_t> cuts, size_t room) {
  alignas(8) unsigned char state[sizeof(vok_decoder) > sizeof(vok_encoder)
                                     ? sizeof(vok_decoder)
                                     : sizeof(vok_encoder)];
  EXPECT_EQ(d.init(state, flags), VOK_OK);
  Converted r;
  std::vector<unsigned char> out(room);
  cuts.push_back(text.size());
  size_t at = 0;
  for (const size_t cut : cuts) {
    const bool last = cut == text.size();
    do {
      vok_progress p;
      const int status =
          d.call(state, text.data() + at, cut - at, last, out.data(), room, &p);
      EXPECT_GE(status, VOK_OK);
      if (status < VOK_OK) return r;
      r.out.append(reinterpret_cast<const char*>(out.data()), p.written);
      at += p.read;
      if (status == VOK_INVALID) {
        r.status = VOK_INVALID;
        r.bads.push_back({p.bad_at, p.bad_len, p.bad_kind});
      } else if (status == VOK_OK) {
        EXPECT_EQ(at, cut);
        break;
      }
    } while (true);
  }
  return r;
}

// CP932 texts: every class of character, bad bytes of each kind, ASCII
// runs longer than a vector block, a lead byte at the very end.
const std::vector<std::string> kCp932Texts = {
    std::string("abc\x82\xa0\x88\x9f\xb1\x87\x40\xed\x40\xfa\x40\xf0\x40", 17) +
        std::string(70, 'x') + "\x8e\x73\x81",
    std::string("\x80\xa0\xfd\xfe\xff\x85\x40\x81\x20\xeb\x40\x81\x81\x40", 14),
    std::string("ppp\x8e\x73tail") + std::string(100, 'q') +
        "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8",
    std::string("\x81\x5f\x81\x60\x81\x7e\x81\x80\x84\x40\x83\x9f\xdf\xa1"),
};

// UTF-8 texts: characters of one to four bytes (the last unmapped), ill
// formed sequences, a surrogate, a sequence cut by the end.
const std::vector<std::string> kUtf8Texts = {
    "abc\xe3\x81\x82\xe5\xb8\x82\xc2\xa7\xef\xbd\xb1\xe2\x85\xb0\xee\x80\x80" +
        std::string(70, 'x') + "\xf0\x9f\x98\x80z\xe3\x81",
    "\x80\xc0\xaf\xe3\x81\x41\xed\xa0\x80\xf4\x90\x80\x80\xe3\xe3\x81\x82\xff",
    std::string(90, 'a') + "\xe8\xa1\xa8\xe2\x80\x94\xc2\xa5\xef\xbf\xbd",
};

struct Case {
  const Direction* d;
  const std::vector<std::string>* texts;
};

TEST(Conversion, TheSameWhereverTheInputIsCutAndHoweverLittleRoom) {
  for (const Case c :
       {Case{&kDecode, &kCp932Texts}, Case{&kEncode, &kUtf8Texts}}) {
    for (const unsigned flags : {VOK_STRICT, VOK_REPLACE}) {
      for (const std::string& text : *c.texts) {
        SCOPED_TRACE(std::string(c.d->name) +
                     (flags ? " replace " : " strict ") +
                     std::to_string(&text - c.texts->data()));
        const Converted whole =
            Convert(*c.d, flags, text, {}, 4 * text.size() + 8);
        for (size_t cut = 0; cut <= text.size(); ++cut)
          ASSERT_EQ(Convert(*c.d, flags, text, {cut}, 64), whole)
              << "cut " << cut;
        std::vector<size_t> everyByte;
        for (size_t cut = 1; cut < text.size(); ++cut) everyByte.push_back(cut);
        for (const size_t room : {3, 4, 7, 1000})
          ASSERT_EQ(Convert(*c.d, flags, text, everyByte, room), whole)
              << "1-byte pieces, room " << room;
        for (const size_t room : {3, 5, 17})
          ASSERT_EQ(Convert(*c.d, flags, text, {}, room), whole)
              << "room " << room;
      }
    }
  }
}

TEST(Conversion, AgreesWithTheReferenceOnRandomTexts) {
  // Characters of every class, and now and then a byte at the edge of the
  // byte classes or of UTF-8's, so that texts go on valid past a few
  // vector blocks before they hold a bad byte; with the cut points and the
  // room of the seed.
  const char* const kPieces[] = {"a",        "Z ",           "\x82\xa0",
                                 "\x88\x9f", "\x87\x40",     "\xed\x40",
                                 "\xfa\x40", "\xf0\x40",     "\xb1",
                                 "\x81\x81", "\xe3\x81\x82", "\xc2\xa7",
                                 "\x81\x5c"};
  const unsigned char kEdges[] = {0x00, 0x3F, 0x40, 0x7E, 0x7F, 0x80, 0x81,
                                  0x85, 0x9F, 0xA0, 0xBF, 0xC2, 0xE0, 0xED,
                                  0xEF, 0xF0, 0xF4, 0xFC, 0xFD, 0xFF};
  // Under each search kernel the processor runs, which chooses how
  // vok_validate and vok_inspect read blocks (a character at a time under
  // the scalar one).
  for (int kernel = 0; kernel < SearchKernelCount; ++kernel) {
    if (!SelectSearchKernel(kernel)) continue;
    SCOPED_TRACE(kScanKernels[kernel].name);
    uint32_t x = 43;
    const auto next = [&x] { return (x = x * 1664525u + 1013904223u) >> 8; };
    for (int k = 0; k < 3000; ++k) {
      std::string text;
      const size_t pieces = next() % 200;
      for (size_t i = 0; i < pieces; ++i)
        if (next() % 40 == 0)
          text += static_cast<char>(kEdges[next() % sizeof kEdges]);
        else
          text += kPieces[next() % (sizeof kPieces / sizeof kPieces[0])];
      const std::string fault = conversion_check::Fault(text, next());
      if (!fault.empty()) SelectSearchKernel(SearchKernelAuto);
      ASSERT_EQ(fault, "") << k;
    }
  }
  SelectSearchKernel(SearchKernelAuto);
  for (const std::string& text : kCp932Texts)
    EXPECT_EQ(conversion_check::Fault(text, 12345), "");
}

TEST(Conversion, BadBytesAreCountedFromTheStreamsFirstByte) {
  // A lead byte held from the first call, no trail byte in the second.
  const Converted held =
      Convert(kDecode, VOK_STRICT, std::string("ab\x81 c\x85\x40", 7), {3}, 64);
  EXPECT_EQ(held.out, "ab c@");
  EXPECT_EQ(held.bads, (std::vector<Bad>{{2, 1, VOK_BAD_BYTE},
                                         {5, 2, VOK_BAD_UNASSIGNED}}));
  const Converted cut =
      Convert(kEncode, VOK_STRICT, "a\xe3\x81\x41\xe3", {2}, 64);
  EXPECT_EQ(cut.out, "aA");
  EXPECT_EQ(cut.bads, (std::vector<Bad>{{1, 2, VOK_BAD_UTF8},
                                        {4, 1, VOK_BAD_TRUNCATED}}));
  const Converted replaced = Convert(kDecode, VOK_REPLACE, "\x81", {}, 64);
  EXPECT_EQ(replaced.out, "\xef\xbf\xbd");
}

TEST(Conversion, RefusesBadArgumentsAndChangesNothing) {
  vok_decoder d;
  vok_encoder e;
  EXPECT_EQ(vok_decoder_init(nullptr, 0), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_decoder_init(&d, 2), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_encoder_init(nullptr, 0), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_encoder_init(&e, 4), VOK_ERR_ARGUMENT);
  ASSERT_EQ(vok_decoder_init(&d, VOK_STRICT), VOK_OK);
  ASSERT_EQ(vok_encoder_init(&e, VOK_STRICT), VOK_OK);
  unsigned char out[8];
  vok_progress p{7, 7, 7, 7, 7};
  EXPECT_EQ(vok_decode(&d, "\x82", 1, 0, out, 8, &p), VOK_OK);  // holds 82
  const vok_decoder before = d;
  EXPECT_EQ(vok_decode(nullptr, "a", 1, 0, out, 8, &p), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_decode(&d, nullptr, 1, 0, out, 8, &p), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_decode(&d, "\xa0", 1, 0, nullptr, 8, &p), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_decode(&d, "\xa0", 1, 0, out, 8, nullptr), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_encode(&e, nullptr, 1, 1, out, 8, &p), VOK_ERR_ARGUMENT);
  EXPECT_EQ(std::memcmp(&before, &d, sizeof d), 0);
  EXPECT_EQ(p.read, 1u) << "the last good call's progress, untouched";
  // No room at all: nothing read, the held byte kept.
  EXPECT_EQ(vok_decode(&d, "\xa0", 1, 1, nullptr, 0, &p), VOK_OUTPUT_FULL);
  EXPECT_EQ(p.read + p.written, 0u);
  EXPECT_EQ(vok_decode(&d, "\xa0", 1, 1, out, 8, &p), VOK_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), p.written),
            "\xe3\x81\x82");
  // The encoder alike: a held sequence completed where its character finds
  // too little room is kept, with nothing read, and completes later.
  EXPECT_EQ(vok_encode(&e, "\xe3\x81", 2, 0, out, 8, &p), VOK_OK);
  EXPECT_EQ(p.read, 2u);
  EXPECT_EQ(p.written, 0u);
  EXPECT_EQ(vok_encode(&e, "\x82", 1, 1, out, 1, &p), VOK_OUTPUT_FULL);
  EXPECT_EQ(p.read + p.written, 0u);
  EXPECT_EQ(vok_encode(&e, "\x82", 1, 1, out, 8, &p), VOK_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), p.written), "\x82\xa0");
  vok_inspection report;
  EXPECT_EQ(vok_inspect(nullptr, 1, &report), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_inspect("a", 1, nullptr), VOK_ERR_ARGUMENT);
}

#ifdef _WIN32
// UTF-16 to UTF-8, for characters below U+10000.
std::string Utf8Of(const wchar_t* w, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += ::Utf8Of(static_cast<unsigned short>(w[k]));
  return s;
}

// Wine's table lacks what Windows' holds for the single bytes 0xA0 and
// 0xFD-0xFF (U+F8F0-U+F8F3): wine refuses to decode them, though it
// encodes U+F8F0-U+F8F3 as them. Those are the only differences.
bool WineLacks(const std::string& in) {
  for (const char b : in) {
    const auto u = static_cast<unsigned char>(b);
    if (u == 0xA0 || u >= 0xFD) return true;
  }
  return false;
}

TEST(Conversion, DecodesEveryByteAndPairAsWindowsDoes) {
  int compared = 0, wineLacks = 0;
  for (unsigned lead = 0; lead < 256; ++lead) {
    for (int trail = -1; trail < 256; ++trail) {
      std::string in(1, static_cast<char>(lead));
      if (trail >= 0) in += static_cast<char>(trail);
      wchar_t w[4];
      const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in.data(),
                                        static_cast<int>(in.size()), w, 4);
      const Converted ours = Convert(kDecode, VOK_STRICT, in, {}, 16);
      if (n == 0 && ours.status == VOK_OK && WineLacks(in)) {
        ++wineLacks;
      } else if (n == 0) {
        EXPECT_EQ(ours.status, VOK_INVALID) << lead << " " << trail;
      } else {
        EXPECT_EQ(ours, (Converted{VOK_OK, Utf8Of(w, n), {}}))
            << lead << " " << trail;
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 256 * 257);
  // None on Windows; under wine every input that holds one of the four as
  // a character: 4 alone, 4 x 196 before a byte that is a character of its
  // own (the 192 others and these 4), and 192 x 4 after one of the others.
  EXPECT_TRUE(wineLacks == 0 || wineLacks == 4 + 4 * 196 + 192 * 4)
      << wineLacks;
}

TEST(Conversion, EncodesEveryCharacterAsWindowsDoesWithoutBestFit) {
  for (unsigned c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const wchar_t w = static_cast<wchar_t>(c);
    char bytes[4];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, bytes,
                                      4, nullptr, &usedDefault);
    const Converted ours = Convert(kEncode, VOK_STRICT, Utf8Of(&w, 1), {}, 16);
    if (n == 0 || usedDefault)
      EXPECT_EQ(ours.bads.size(), 1u) << std::hex << c;
    else
      EXPECT_EQ(ours, (Converted{VOK_OK, std::string(bytes, n), {}}))
          << std::hex << c;
  }
}
#endif

}  // namespace
