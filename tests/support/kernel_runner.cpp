#include "tests/support/kernel_runner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "sjis/scan_kernels.h"
#include "sjis/separator_scan.h"
#include "tests/oracle/naive_model.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VOK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VOK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VOK_POISON(p, n) ((void)(p), (void)(n))
#define VOK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kernel_runner {
namespace {

// The bytes at `offset` inside a heap block that ends where they end;
// under AddressSanitizer the bytes before them are poisoned too, so reads
// outside them are caught on both sides.
class ExactBlock {
 public:
  ExactBlock(const std::string& bytes, size_t offset)
      : block_(std::make_unique<unsigned char[]>(offset + bytes.size())),
        offset_(offset) {
    if (!bytes.empty()) std::memcpy(text(), bytes.data(), bytes.size());
    VOK_POISON(block_.get(), offset_);
  }
  ~ExactBlock() { VOK_UNPOISON(block_.get(), offset_); }
  ExactBlock(const ExactBlock&) = delete;
  ExactBlock& operator=(const ExactBlock&) = delete;
  unsigned char* text() { return block_.get() + offset_; }

 private:
  std::unique_ptr<unsigned char[]> block_;
  size_t offset_;
};

// Pages with an inaccessible page on either side, so that any read past
// the bytes placed against one faults. One region per slot, kept and
// reused (grown when too small): the checks place a few strings each, and
// mapping them every time would cost more than the scans.
class GuardedRegion {
 public:
  // `size` bytes with their last byte right before the page after the
  // region, or their first byte right after the page before it.
  unsigned char* Place(const std::string& bytes, bool endAtGuard) {
    const size_t size = bytes.size();
    if (data_ == nullptr || size > dataBytes_) Map(size);
    unsigned char* at = endAtGuard ? data_ + dataBytes_ - size : data_;
    if (size != 0) std::memcpy(at, bytes.data(), size);
    return at;
  }

 private:
  static size_t PageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
  }
  void Map(size_t size) {
    const size_t page = PageSize();
    dataBytes_ = (size + page - 1) / page * page;
    if (dataBytes_ == 0) dataBytes_ = page;
    const size_t total = dataBytes_ + 2 * page;
#if defined(_WIN32)
    if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
    auto* base = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD was;
    if (base == nullptr || !VirtualProtect(base, page, PAGE_NOACCESS, &was) ||
        !VirtualProtect(base + page + dataBytes_, page, PAGE_NOACCESS, &was))
      std::abort();
#else
    if (base_ != nullptr) munmap(base_, mapped_);
    void* map = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) std::abort();
    auto* base = static_cast<unsigned char*>(map);
    if (mprotect(base, page, PROT_NONE) != 0 ||
        mprotect(base + page + dataBytes_, page, PROT_NONE) != 0)
      std::abort();
#endif
    base_ = base;
    mapped_ = total;
    data_ = base + page;
  }
  unsigned char* base_ = nullptr;  // the mapping, guards included
  size_t mapped_ = 0;
  unsigned char* data_ = nullptr;
  size_t dataBytes_ = 0;
};

// Where a check places the text, the separator and each new string.
enum class Placement {
  Heap,         // exact heap blocks, the text at the chosen offset
  BeforeGuard,  // each ends right before an inaccessible page
  AfterGuard,   // each starts right after one
};

// Places the strings of one check; they stay valid while it lives.
class Placer {
 public:
  Placer(Placement placement, size_t offset)
      : placement_(placement), offset_(offset) {}
  const unsigned char* Place(const std::string& bytes) {
    if (placement_ == Placement::Heap) {
      blocks_.push_back(std::make_unique<ExactBlock>(bytes, offset_));
      return blocks_.back()->text();
    }
    static GuardedRegion regions[kSlots];
    if (next_ == kSlots) std::abort();
    return regions[next_++].Place(bytes, placement_ == Placement::BeforeGuard);
  }

 private:
  static constexpr size_t kSlots = 12;
  Placement placement_;
  size_t offset_;
  size_t next_ = 0;
  std::vector<std::unique_ptr<ExactBlock>> blocks_;
};

// A string as a check placed it.
struct Bytes {
  const unsigned char* data;
  uint32_t size;
};

struct Scan {
  SeparatorScan scan;
  bool started;
  Scan(const ScanKernel& kernel, SeparatorRule rule, const unsigned char* text,
       uint32_t n, Bytes sep) {
    started = StartSeparatorScan(&scan, rule, text, n, sep.data, sep.size);
    scan.functions = kernel.functions;
  }
  ~Scan() { StopSeparatorScan(&scan); }
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;
};

std::string List(const std::vector<uint32_t>& v) {
  std::string s;
  for (size_t i = 0; i < v.size() && i < 40; ++i)
    s += (i ? " " : "") + std::to_string(v[i]);
  return v.size() > 40 ? s + " ..." : s;
}

// The text with the occurrences `at` (in order) from index `first` on,
// at most `most` of them, replaced by `with`, from text offset `from`.
std::string Replaced(const unsigned char* text, uint32_t n, uint32_t L,
                     const std::vector<uint32_t>& at, size_t first,
                     uint64_t most, uint32_t from, Bytes with) {
  std::string out;
  for (size_t i = first; i < at.size() && i - first < most; ++i) {
    out.append(reinterpret_cast<const char*>(text) + from, at[i] - from);
    out.append(reinterpret_cast<const char*>(with.data), with.size);
    from = at[i] + L;
  }
  out.append(reinterpret_cast<const char*>(text) + from, n - from);
  return out;
}

// Copies with replacements, after `first` occurrences taken one at a time,
// into an output of exactly the result's length followed by guard bytes
// (poisoned under AddressSanitizer); empty when the copy and its count are
// right and nothing past the output was written.
std::string CheckReplace(const ScanKernel& kernel, SeparatorRule rule,
                         const unsigned char* text, uint32_t n, Bytes sep,
                         const std::vector<uint32_t>& want, size_t first,
                         uint64_t most, Bytes with) {
  constexpr size_t kGuard = 64;
  Scan s(kernel, rule, text, n, sep);
  uint32_t from = 0;
  for (size_t i = 0; i < first; ++i) {
    uint32_t hit;
    if (NextOccurrences(&s.scan, &hit, 1) != 1) return "too few occurrences";
    from = hit + sep.size;
  }
  const std::string expect =
      Replaced(text, n, sep.size, want, first, most, from, with);
  std::vector<unsigned char> out(expect.size() + kGuard, 0xA5);
  VOK_POISON(out.data() + expect.size(), kGuard);
  ReplaceTarget target{
      out.data(), 0,         static_cast<uint32_t>(expect.size()),
      with.data,  with.size, from,
      most};
  const uint64_t replaced = CopyReplacingOccurrences(&s.scan, &target);
  VOK_UNPOISON(out.data() + expect.size(), kGuard);
  const uint64_t left = want.size() - first;
  const std::string what = "replacing " + std::to_string(most) + " after " +
                           std::to_string(first) + " with " +
                           std::to_string(with.size) + " bytes: ";
  if (replaced != (most < left ? most : left))
    return what + "replaced " + std::to_string(replaced);
  if (target.written != expect.size())
    return what + "wrote " + std::to_string(target.written) + " bytes, want " +
           std::to_string(expect.size());
  if (std::memcmp(out.data(), expect.data(), expect.size()) != 0)
    return what + "the copy differs";
  for (size_t i = expect.size(); i < out.size(); ++i)
    if (out[i] != 0xA5) return what + "wrote past the output";
  return {};
}

// The new strings of the copies; the third (two different bytes) also
// replaces single occurrences.
std::string CheckKernel(const ScanKernel& kernel, SeparatorRule rule,
                        const unsigned char* text, uint32_t n, Bytes sep,
                        const std::vector<uint32_t>& want,
                        const std::vector<Bytes>& withs) {
  const std::string who = std::string(kernel.name) + " kernel, rule " +
                          (rule.anywhere ? "anywhere" : "boundaries") +
                          (rule.folds ? ", folded" : "") +
                          (rule.verified ? ", verified" : "") + ": ";
  {
    Scan s(kernel, rule, text, n, sep);
    if (!s.started) return who + "the scan did not start";
    const uint64_t count = CountOccurrences(&s.scan);
    if (count != want.size())
      return who + "count " + std::to_string(count) + ", want " +
             std::to_string(want.size()) + " (" + List(want) + ")";
  }
  // 1020 leaves less room than a block's hits after the last whole block
  // that fits.
  for (uint32_t size : {1u, 2u, 3u, 7u, 64u, 1020u}) {
    Scan s(kernel, rule, text, n, sep);
    std::vector<uint32_t> got;
    // The batch's array and a guard after it that no call may write.
    constexpr uint32_t kGuard = 64, kUntouched = 0xA5A5A5A5u;
    std::vector<uint32_t> part(size + kGuard, kUntouched);
    for (;;) {
      const uint32_t k = NextOccurrences(&s.scan, part.data(), size);
      if (k > size || std::any_of(part.begin() + size, part.end(),
                                  [](uint32_t e) { return e != kUntouched; }))
        return who + "batch overran its array";
      if (k == 0) break;
      got.insert(got.end(), part.begin(), part.begin() + k);
      if (got.size() > n) break;
    }
    if (NextOccurrences(&s.scan, part.data(), size) != 0)
      return who + "occurrences after the end";
    if (got != want)
      return who + "batches of " + std::to_string(size) + " gave " + List(got) +
             ", want " + List(want);
    // A count after one batch counts the hits the batch left in its block.
    Scan counted(kernel, rule, text, n, sep);
    const uint32_t taken = NextOccurrences(&counted.scan, part.data(), size);
    const uint64_t rest = CountOccurrences(&counted.scan);
    if (taken + rest != want.size())
      return who + "a count after a batch of " + std::to_string(size) +
             " found " + std::to_string(rest) + " after " +
             std::to_string(taken) + ", want " + std::to_string(want.size());
  }
  // Copies with replacements: new strings shorter, as long and longer
  // (past one vector too), of all occurrences from the start and of some
  // after the first; and of one alone, the first or the second.
  const uint64_t all = want.size();
  struct Copy {
    size_t first;
    uint64_t most;
  };
  for (const Bytes with : withs) {
    for (const Copy copy : {Copy{0, all + 1}, Copy{1, all / 2 + 1}}) {
      if (copy.first > all) continue;
      std::string fault = CheckReplace(kernel, rule, text, n, sep, want,
                                       copy.first, copy.most, with);
      if (!fault.empty()) return who + fault;
    }
  }
  for (const Copy copy : {Copy{0, 1}, Copy{1, 1}}) {
    if (copy.first > all) continue;
    std::string fault = CheckReplace(kernel, rule, text, n, sep, want,
                                     copy.first, copy.most, withs[2]);
    if (!fault.empty()) return who + fault;
  }
  // The k-th occurrence: every k for few, a spread for many; one and two
  // past the last too.
  std::vector<uint64_t> ks;
  const uint64_t total = want.size();
  if (total <= 70) {
    for (uint64_t k = 1; k <= total + 2; ++k) ks.push_back(k);
  } else {
    for (uint64_t k :
         {uint64_t{1}, uint64_t{2}, uint64_t{63}, uint64_t{64}, uint64_t{65},
          total / 2, total - 1, total, total + 1, total + 2})
      ks.push_back(k);
  }
  for (uint64_t k : ks) {
    Scan s(kernel, rule, text, n, sep);
    uint32_t last = UINT32_MAX, beforeLast = UINT32_MAX;
    const uint64_t found = FindNthOccurrence(&s.scan, k, &last, &beforeLast);
    const uint64_t wantFound = k < total ? k : total;
    const auto where = [&] { return who + "occurrence " + std::to_string(k); };
    if (found != wantFound)
      return where() + ": found " + std::to_string(found) + ", want " +
             std::to_string(wantFound);
    const auto f = static_cast<size_t>(found);
    if (f >= 1 && last != want[f - 1])
      return where() + ": last " + std::to_string(last) + ", want " +
             std::to_string(want[f - 1]);
    if (found == k && f >= 2 && beforeLast != want[f - 2])
      return where() + ": the one before " + std::to_string(beforeLast) +
             ", want " + std::to_string(want[f - 2]);
    // A second search goes on after the one found.
    if (found == k) {
      Scan again(kernel, rule, text, n, sep);
      FindNthOccurrence(&again.scan, k, &last, &beforeLast);
      const size_t left = want.size() - f, more = left < 2 ? left : 2;
      if (FindNthOccurrence(&again.scan, 2, &last, &beforeLast) != more ||
          (more >= 1 && last != want[f + more - 1]) ||
          (more == 2 && beforeLast != want[f]))
        return where() + ": the next two after it differ";
    }
    // It resumes after the one found.
    if (found == k) {
      std::vector<uint32_t> rest(want.size() + 1);
      uint32_t got = 0;
      while (uint32_t more =
                 NextOccurrences(&s.scan, rest.data() + got,
                                 static_cast<uint32_t>(rest.size()) - got)) {
        got += more;
        if (got == rest.size()) break;
      }
      rest.resize(got);
      const std::vector<uint32_t> after(want.begin() + static_cast<long>(k),
                                        want.end());
      if (rest != after)
        return where() + ": then " + List(rest) + ", want " + List(after);
    }
  }
  return {};
}

}  // namespace

namespace {

// The new strings of every check: empty, shorter, two different bytes (so
// that bytes written in the wrong order show), longer, past one vector.
const std::string kWiths[] = {std::string(), std::string("#"),
                              std::string("XY"), std::string("abc"),
                              std::string(40, '@')};

// Every kernel asked for, with the strings placed as `placement` says,
// and `extraWith` (unless empty) among the new strings.
std::string CheckPlaced(const std::string& source, const std::string& separator,
                        int16_t mode, Placement placement, size_t offset,
                        int only, const std::string& extraWith) {
  if (separator.empty()) return {};
  Placer placer(placement, offset);
  const unsigned char* text = placer.Place(source);
  const Bytes sep{placer.Place(separator),
                  static_cast<uint32_t>(separator.size())};
  std::vector<Bytes> withs;
  for (const std::string& with : kWiths)
    withs.push_back(
        Bytes{placer.Place(with), static_cast<uint32_t>(with.size())});
  if (!extraWith.empty())
    withs.push_back(Bytes{placer.Place(extraWith),
                          static_cast<uint32_t>(extraWith.size())});
  const auto n = static_cast<uint32_t>(source.size());
  const SeparatorRule rule = ClassifySeparator(sep.data, sep.size, mode == 0);
  const std::vector<uint32_t> want =
      model::Occurrences(source, separator, mode);
  for (const ScanKernel& kernel : kScanKernels) {
    if (!kernel.supported() || (only >= 0 && kernel.id != only)) continue;
    std::string fault = CheckKernel(kernel, rule, text, n, sep, want, withs);
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace

std::string Check(const std::string& source, const std::string& separator,
                  int16_t mode, size_t offset, int only) {
  return CheckPlaced(source, separator, mode, Placement::Heap, offset, only,
                     {});
}

std::string CheckAtGuards(const std::string& source,
                          const std::string& separator, int16_t mode, int only,
                          const std::string& extraWith) {
  for (const Placement placement :
       {Placement::BeforeGuard, Placement::AfterGuard}) {
    std::string fault =
        CheckPlaced(source, separator, mode, placement, 0, only, extraWith);
    if (!fault.empty())
      return (placement == Placement::BeforeGuard
                  ? "ending before a guard page: "
                  : "starting after a guard page: ") +
             fault;
  }
  return {};
}

std::string KernelSkipReason(int kernel) {
  if (SearchKernelSupported(kernel)) return {};
  switch (kernel) {
    case SearchKernelSse2:
      return "SSE2 kernel skipped: this processor does not offer SSE2";
    case SearchKernelAvx2:
      return "AVX2 kernel skipped: this processor, or its operating system, "
             "does not offer AVX2 and POPCNT";
    case SearchKernelAvx512:
#if !VOK_CARRIES_AVX512
      return "AVX-512 kernel skipped: only 64-bit x86 builds outside "
             "Windows carry it";
#endif
      return "AVX-512 kernel skipped: this processor, or its operating "
             "system, does not offer AVX-512 F, BW, VL, VBMI and VBMI2, BMI1 "
             "and BMI2, with the mask and 512-bit register state";
    case SearchKernelNeon:
      return "NEON kernel skipped: only 64-bit ARM processors run it";
    default:
      return "kernel " + std::to_string(kernel) + " is unknown";
  }
}

std::string KernelsRun() {
  std::string names;
  for (const ScanKernel& kernel : kScanKernels)
    if (kernel.supported())
      names += (names.empty() ? "" : ", ") + std::string(kernel.name);
  return names;
}

}  // namespace kernel_runner
