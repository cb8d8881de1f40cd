// One job on one text, run a given number of times, for counting the
// instructions it executes under an emulator (insn_counts.sh beside it
// runs it twice with different repeats, so that start-up and reading the
// file cancel out):
//
//   insn_probe JOB TEXT_FILE SEPARATOR_HEX REPEATS
//
// JOB is count-scalar, count-neon, replace-scalar or replace-neon (the
// library's field count or ReplaceAll, through the stand-in host, under
// that search kernel), or a reference: blind-count (a NEON loop that counts
// the separator's first byte, knowing nothing of double-byte characters:
// the least a count can do), memchr-count (the same with the C library's
// memchr) or memcpy (a copy of the text). Prints the job's answer: a count
// or a result's length.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/stand_in_host.h"
#include "plugin/methods.h"
#include "sjis/scan_kernels.h"

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace {

volatile int64_t gSink;

int64_t BlindCount(const std::string& text, unsigned char byte) {
  int64_t count = 0;
  size_t i = 0;
#if defined(__aarch64__)
  const uint8x16_t want = vdupq_n_u8(byte);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  // Up to 255 steps of 16 bytes summed in byte lanes, then widened.
  while (i + 16 <= text.size()) {
    uint8x16_t sums = vdupq_n_u8(0);
    for (int step = 0; step < 255 && i + 16 <= text.size(); ++step, i += 16)
      sums = vsubq_u8(sums, vceqq_u8(vld1q_u8(p + i), want));
    count += vaddlvq_u8(sums);
  }
#endif
  for (; i < text.size(); ++i) count += text[i] == static_cast<char>(byte);
  return count;
}

int64_t MemchrCount(const std::string& text, unsigned char byte) {
  int64_t count = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (const void* hit =
             std::memchr(at, byte, static_cast<size_t>(end - at))) {
    ++count;
    at = static_cast<const char*>(hit) + 1;
  }
  return count;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

bool UseKernel(const std::string& job) {
  const bool neon =
      job.size() > 5 && job.compare(job.size() - 5, 5, "-neon") == 0;
  return SelectSearchKernel(neon ? SearchKernelNeon : SearchKernelScalar);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: insn_probe JOB TEXT_FILE SEPARATOR_HEX REPEATS\n");
    return 2;
  }
  const std::string job = argv[1];
  std::ifstream file(argv[2], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)),
                         std::istreambuf_iterator<char>());
  const std::string sep = FromHex(argv[3]);
  const long repeats = std::strtol(argv[4], nullptr, 10);
  if (text.empty() || sep.empty() || repeats < 1) {
    std::fprintf(stderr, "insn_probe: no text, no separator or no repeats\n");
    return 2;
  }

  host::ResetHost();
  REALPluginMain(host::HostResolver());
  vok_StrCheckType(0);
  const HostString source = host::MakeString(text);
  const HostString separator = host::MakeString(sep);
  const HostString with = host::MakeString("##");
  std::vector<unsigned char> copy(text.size());

  int64_t answer = -1;
  for (long r = 0; r < repeats; ++r) {
    if (job == "count-scalar" || job == "count-neon") {
      if (!UseKernel(job)) break;
      answer = vok_CountFields(source, separator);
    } else if (job == "replace-scalar" || job == "replace-neon") {
      if (!UseKernel(job)) break;
      const HostString result = vok_ReplaceAll(source, separator, with);
      answer = static_cast<int64_t>(host::StringBytes(result).size());
      host::ReleaseString(result);
    } else if (job == "blind-count") {
      answer = BlindCount(text, static_cast<unsigned char>(sep[0]));
    } else if (job == "memchr-count") {
      answer = MemchrCount(text, static_cast<unsigned char>(sep[0]));
    } else if (job == "memcpy") {
      std::memcpy(copy.data(), text.data(), text.size());
      answer = copy[text.size() / 2];
    } else {
      std::fprintf(stderr, "insn_probe: unknown job %s\n", job.c_str());
      return 2;
    }
    gSink = answer;
  }
  if (answer < 0) {
    std::fprintf(stderr, "insn_probe: %s does not run here\n", job.c_str());
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(answer));
  return 0;
}
