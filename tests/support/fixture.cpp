#include "tests/support/fixture.h"

#include <cstdio>

std::string HexBytes(std::string_view hex) {
  std::string out;
  unsigned value = 0;
  int digits = 0;
  for (char c : hex) {
    if (c == ' ') continue;
    value = value * 16 +
            static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (++digits == 2) {
      out.push_back(static_cast<char>(value));
      value = 0;
      digits = 0;
    }
  }
  return out;
}

std::string Show(std::string_view bytes) {
  std::string out;
  char hex[4];
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02X ", c);
    out += hex;
  }
  return out.empty() ? "(empty)" : out;
}

void LibraryTest::SetUp() {
  scripted_host::ResetHost();
  scripted_heap::Reset();
  REALPluginMain(scripted_host::HostResolver());
  vok_StrCheckType(0);
  scripted_host::ClearHostCalls();
}

void LibraryTest::TearDown() {
  EXPECT_TRUE(scripted_host::AllLocksMatched());
  EXPECT_EQ(scripted_heap::LiveBlocks(), 0);
  EXPECT_EQ(gStrState.firstOnly, 0);
}
