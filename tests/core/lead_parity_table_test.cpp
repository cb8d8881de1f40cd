// The worked tables of the lead-run parity, read from the engine's own
// source and recomputed row by row: each row from the formula beside it,
// and each result both from the engine's function (in this build's form)
// and from a walk over the text's bytes. A table that the formatter broke,
// or that no longer shows what the code computes, fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sjis/debug_check.h"
#include "sjis/scan_state.h"

namespace parity {
#include "sjis/block_bits.inc"
#include "sjis/block_masks.inc"
#include "sjis/lead_run_parity.inc"
#undef VOK_BLOCK_INLINE
}  // namespace parity

namespace {

constexpr unsigned kBits = 16;
constexpr uint32_t kLow = (1u << kBits) - 1;
constexpr uint32_t kEven = 0x5555;

struct Table {
  std::string title;
  std::map<std::string, std::string> rows;
};

// The tables between the formatter's off and on marks.
std::vector<Table> ReadTables() {
  std::ifstream in(VOK_SOURCE_DIR "/sjis/lead_run_parity.inc");
  std::vector<Table> tables;
  bool inside = false;
  const std::regex row(R"(^//   (\S.*?)  +(\S+).*$)");
  for (std::string line; std::getline(in, line);) {
    if (line == "// clang-format off") inside = true;
    if (line == "// clang-format on") break;
    std::smatch m;
    if (!inside) continue;
    if (line.rfind("//   Carry in", 0) == 0) {
      tables.push_back(Table{line.substr(5), {}});
    } else if (!tables.empty() && std::regex_match(line, m, row)) {
      tables.back().rows[m[1]] = m[2];
    }
  }
  return tables;
}

uint32_t Bits(const std::string& row) {
  uint32_t m = 0;
  for (size_t j = 0; j < row.size(); ++j)
    if (row[j] == '1' || row[j] == 'L') m |= 1u << j;
  return m;
}

std::string Row(uint32_t m) {
  std::string row;
  for (unsigned j = 0; j < kBits; ++j) row += (m >> j & 1) ? '1' : '.';
  return row;
}

// Bit j where byte j follows an odd run of leads, by walking the bytes;
// bit 16 for the byte after the block.
uint32_t Walked(uint32_t lead, uint32_t carryIn) {
  uint32_t odd = carryIn, follows = 0;
  for (unsigned j = 0; j <= kBits; ++j) {
    if (odd) follows |= 1u << j;
    odd = (lead >> j & 1) ? odd ^ 1 : 0;
  }
  return follows;
}

TEST(LeadParityTables, EveryRowIsWhatTheCodeComputes) {
  const std::vector<Table> tables = ReadTables();
  ASSERT_EQ(tables.size(), 3u) << "the worked tables are missing or broken";
  for (const Table& t : tables) {
    SCOPED_TRACE(t.title);
    const uint32_t carryIn = t.title.find("Carry in 1") == 0 ? 1 : 0;
    const bool carriedFirst = t.title.find("32-bit form") != std::string::npos;
    ASSERT_EQ(t.rows.count("text"), 1u);
    const uint32_t text = Bits(t.rows.at("text"));
    // Each row from its formula.
    uint32_t lead = text;
    if (carriedFirst) lead &= ~carryIn;
    uint32_t follows = (lead << 1) & kLow;
    if (carriedFirst) follows |= carryIn;
    const uint32_t oddRunStarts = lead & ~follows & ~kEven & kLow;
    const uint32_t total = oddRunStarts + lead;
    const uint32_t sum = total & kLow;
    const uint32_t evenCarry = (kEven ^ (sum << 1)) & follows & kLow;
    const uint32_t other = ~text & kLow;
    const uint32_t firstRun = (other ^ (other - 1)) & kLow;
    const std::map<std::string, uint32_t> want = {
        {"lead", lead},
        {"follows", follows},
        {"odd bits", ~kEven & kLow},
        {"oddRunStarts", oddRunStarts},
        {"sum", sum},
        {"evenCarry", evenCarry},
        {"other", other},
        {"firstRun", firstRun},
    };
    for (const auto& [label, value] : t.rows) {
      if (label == "text" || label == "result" || label == "carry out")
        continue;
      ASSERT_EQ(want.count(label), 1u) << "no formula for row " << label;
      EXPECT_EQ(value, Row(want.at(label))) << label;
    }
    // The result and the carry out: by the walk, and by the engine's form
    // of this build, with the block's other bytes no lead bytes (the carry
    // out then shows as the bit after the block).
    const uint32_t walked = Walked(text, carryIn);
    EXPECT_EQ(t.rows.at("result"), Row(walked & kLow));
    EXPECT_EQ(t.rows.at("carry out"), (walked >> kBits) ? "1" : "0");
    parity::Mask carry = carryIn;
    const parity::Mask got = parity::FollowsOddLeadRun(text, &carry);
    EXPECT_EQ(got, parity::Mask{walked}) << "the engine's form";
    EXPECT_EQ(carry, 0u);
  }
}

}  // namespace
