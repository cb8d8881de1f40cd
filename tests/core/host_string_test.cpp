// How the library reads a host string record: its text, or, for a null
// handle, a record without a buffer or one with a negative length, the
// empty text at a byte that can be read.
#include <gtest/gtest.h>

#include <string>

#include "plugin/host_services.h"

namespace {

TEST(HostStringRecord, ReadsTextOrTheEmptyTextAtAReadableByte) {
  unsigned char block[] = {0, 'x', 'y', 'z'};
  HostStringRecord text{0, block, 0, 3};
  HostStringRecord empty{0, block, 0, 0};
  HostStringRecord noBuffer{0, nullptr, 0, 3};
  HostStringRecord negative{0, block, 0, -1};
  const struct {
    const char* record;
    HostString string;
    std::string text;
  } cases[] = {
      {"text", &text, "xyz"},
      {"empty", &empty, ""},
      {"null", nullptr, ""},
      {"no buffer", &noBuffer, ""},
      {"negative length", &negative, ""},
  };
  for (const auto& c : cases) {
    const unsigned char* bytes = HostStringBytes(c.string);
    ASSERT_NE(bytes, nullptr) << c.record;
    const volatile unsigned char first = bytes[0];  // readable
    (void)first;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes),
                          HostStringLength(c.string)),
              c.text)
        << c.record;
  }
}

}  // namespace
