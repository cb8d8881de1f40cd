// Shared test fixture: a fresh stand-in host with the library's methods
// registered, the scripted heap reset, no output block kept, mode 0; after
// each test every lock must be matched and, the kept block released, no
// block left live.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/methods.h"
#include "plugin/str_state.h"
#include "tests/support/kept_block.h"
#include "tests/support/scripted_heap.h"
#include "host/stand_in_host.h"
#include "tests/support/show_bytes.h"

// A text argument in a case table: null, or bytes, or a record that holds
// a buffer but a negative length, or one with a length but no buffer (both
// without text).
struct Text {
  bool null = false;
  std::string bytes;
  int32_t negativeLength = 0;
  bool noBuffer = false;
};

inline Text Null() { return Text{true, {}}; }
inline Text NegativeLength(int32_t length) { return Text{false, {}, length}; }
inline Text NoBuffer() { return Text{false, {}, 0, true}; }
inline Text T(std::string_view ascii) {
  return Text{false, std::string(ascii)};
}

inline Text H(std::string_view hex) { return Text{false, HexBytes(hex)}; }

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static HostString S(const Text& text) {
    if (text.null) return nullptr;
    if (text.negativeLength < 0) {
      // The buffer holds bytes that must never be read as text.
      HostString record = host::MakeString("xyz");
      record->length = text.negativeLength;
      return record;
    }
    if (text.noBuffer) {
      // A length of 3 that must not be believed.
      HostString record = host::MakeString("xyz");
      record->buffer = nullptr;
      return record;
    }
    return host::MakeString(text.bytes);
  }
  static HostString S(std::string_view bytes) {
    return host::MakeString(bytes);
  }
};
