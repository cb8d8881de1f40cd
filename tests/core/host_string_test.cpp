// How the library reads a host string record: its text, or, for a null
// handle, a record without a buffer or one with a negative length, the
// empty text at a byte that can be read; and how it finds the host's
// entries.
#include <gtest/gtest.h>

#include <string>

#include "host/stand_in_host.h"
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

// Before the host hands over its resolver no entry is found, and the miss
// is not remembered: the first use after it finds the entry.
TEST(HostEntries, FoundOnlyOnceAResolverIsStored) {
  const HostEntries saved = gHostEntries;
  gHostEntries = HostEntries{};
  SetEntryResolver(nullptr);
  EXPECT_EQ(HostEntry(&gHostEntries.buildString, "REALBuildString"), nullptr);
  SetEntryResolver(host::HostResolver());
  EXPECT_NE(HostEntry(&gHostEntries.buildString, "REALBuildString"), nullptr);
  gHostEntries = saved;
}

}  // namespace
