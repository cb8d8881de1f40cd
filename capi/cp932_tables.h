// The tables of code page 932 (capi/cp932_tables.cpp, which
// scripts/make_cp932_tables.py writes), and how they are read.
#pragma once

#include <cstdint>

// Rows of pairs: one for each lead byte, 0x81-0x9F then 0xE0-0xFC.
constexpr unsigned kCp932Rows = 60;

extern const uint16_t kCp932Single[256];
extern const uint16_t kCp932Pairs[kCp932Rows * 256];
extern const uint64_t kCp932JisBits[kCp932Rows * 4];
extern const uint64_t kCp932ChangeBits[kCp932Rows * 4];
extern const uint8_t kCp932EncodePage[256];
extern const uint16_t kCp932EncodeCodes[];

// The row of a lead byte.
constexpr unsigned Cp932Row(unsigned char lead) {
  return lead < 0xA0 ? lead - 0x81u : lead - 0xE0u + 31u;
}

// The index of a pair in kCp932Pairs and in the bit tables.
constexpr unsigned Cp932PairIndex(unsigned char lead, unsigned char trail) {
  return Cp932Row(lead) * 256u + trail;
}

// The character of a pair, 0 for none.
inline uint16_t Cp932PairChar(unsigned char lead, unsigned char trail) {
  return kCp932Pairs[Cp932PairIndex(lead, trail)];
}

inline bool Cp932Bit(const uint64_t* bits, unsigned index) {
  return (bits[index / 64] >> (index % 64) & 1u) != 0;
}

// The code written for a character from U+0080 up to U+FFFF, 0 for none.
inline uint16_t Cp932Code(uint32_t c) {
  return kCp932EncodeCodes[kCp932EncodePage[c >> 8] * 256u + (c & 0xFFu)];
}
