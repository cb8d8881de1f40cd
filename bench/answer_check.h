// The check before the timing: every route answers every case once, and
// each answer is compared with the library's. The correct routes must
// agree always; a blind route may differ where a separator byte is the
// trail byte of a double-byte character, and the table says so.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/case_list.h"
#include "bench/text_route.h"

namespace bench {

struct CheckOptions {
  std::string outPath;      // CSV of every comparison
  size_t slowMaxBytes = 0;  // slow routes skip larger inputs
};

// Sets each case's `fields` from the library, writes one CSV row per case,
// route and operation, and returns false when a correct route disagrees.
bool CheckAnswers(std::vector<BenchCase>* cases, TextRoute* library,
                  const std::vector<std::unique_ptr<TextRoute>>& peers,
                  const CheckOptions& options);

}  // namespace bench
