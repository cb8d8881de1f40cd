// The C library's jobs that hand out or rewrite occurrences, timed beside
// memcpy of the same bytes, for one or more builds of libvokstr.so loaded
// side by side in one process (dlopen of each path), rounds interleaved.
//
//   capi_jobs JOB SIZE_MB [--corpus FILE] [--rounds R] [--budget S]
//             [--kernel NAME] LIB [[--kernel NAME] LIB...]
//
// JOB is one of
//   walk    lines of "abc" and 200 spaces, pattern two spaces: one
//           vok_find_all of every offset, batches of 1,024 (each call from
//           the last hit + 2), one vok_find per hit, the cursor by 1,024
//   run8    a text of '8' only, pattern "88": one vok_find_all, the cursor
//           by 1,024, batches of 1,024 resumed without the cursor
//   hits    the corpus (repeated to SIZE_MB): vok_count, one
//           vok_find_all and one vok_find per hit of LF, ',' and '\'
//   replace the corpus: ',' -> ';' and ',' -> ";;" into a reused block,
//           and ',' -> ';' from the default allocator; ',' -> ";;" by
//           two loops without the library (memchr with memcpy of each
//           run, or with 16-byte moves), once, after the last library
//   align   the corpus in a malloc'd block (as malloc places it) and
//           64-byte aligned: vok_count of ',' and LF
// The kernel is the library's own choice, or VOKSTR_FORCE_KERNEL's; a
// --kernel before a library forces its kernel alone (give two copies of
// one file, under two paths, to time two kernels of one build side by
// side).
// Each line: job, library, best seconds, best memcpy seconds, ratio
// memcpy/job (above 1 is faster than the copy); a find per hit also its
// time over one find_all's of the same hits. A job that gave a wrong
// answer, or ran past the budget, says so instead of a time.
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "include/vokstr.h"

namespace {

struct Library {
  std::string path;
  const char* (*kernel)();
  int (*count)(const void*, size_t, const void*, size_t, unsigned, uint64_t*);
  int (*find)(const void*, size_t, const void*, size_t, unsigned, size_t,
              size_t*);
  int (*findAll)(const void*, size_t, const void*, size_t, unsigned, size_t,
                 uint64_t*, size_t, size_t*);
  int (*searchNew)(const void*, size_t, const void*, size_t, unsigned, size_t,
                   vok_search**);
  int (*searchNext)(vok_search*, uint64_t*, size_t, size_t*);
  void (*searchFree)(vok_search*);
  int (*replace)(const void*, size_t, const void*, size_t, const void*, size_t,
                 unsigned, uint64_t, vok_alloc_fn, void*, void**, size_t*,
                 uint64_t*);
};

template <typename F>
void Bind(void* handle, const char* name, F* fn) {
  *fn = reinterpret_cast<F>(dlsym(handle, name));
}

Library Load(const std::string& path, const std::string& kernel) {
  if (!kernel.empty()) setenv("VOKSTR_FORCE_KERNEL", kernel.c_str(), 1);
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    std::fprintf(stderr, "capi_jobs: %s\n", dlerror());
    std::exit(2);
  }
  Library l{};
  l.path = path;
  Bind(h, "vok_kernel", &l.kernel);
  Bind(h, "vok_count", &l.count);
  Bind(h, "vok_find", &l.find);
  Bind(h, "vok_find_all", &l.findAll);
  Bind(h, "vok_search_new", &l.searchNew);
  Bind(h, "vok_search_next", &l.searchNext);
  Bind(h, "vok_search_free", &l.searchFree);
  Bind(h, "vok_replace", &l.replace);
  l.kernel();  // the kernel is chosen now, while the variable holds
  return l;
}

double Now() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What a job's run reports: seconds, or a failure.
struct Outcome {
  double seconds;
  const char* failure;  // null when the answer was right
};

struct Job {
  std::string name;
  const Library* lib;
  // Runs once within a budget of seconds; the answer checked inside.
  std::function<Outcome(double budget)> run;
  double best = 1e30;
  const char* failure = nullptr;
  // The job of the same library this one's time is also given against
  // (a find per hit against one find_all of the same hits), or empty.
  std::string against{};
};

// A text's hits as the library's one call gives them, for the checks.
struct Hits {
  std::vector<uint64_t> offsets;
  uint64_t sum = 0;
};

uint64_t SumOf(const uint64_t* p, size_t n) {
  uint64_t s = 0;
  for (size_t i = 0; i < n; ++i) s = s * 31 + p[i];
  return s;
}

std::string ReadCorpus(const std::string& path, size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string unit((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  if (unit.empty()) {
    std::fprintf(stderr, "capi_jobs: cannot read %s\n", path.c_str());
    std::exit(2);
  }
  std::string text;
  while (text.size() < size) text += unit;
  text.resize(size);
  const size_t end = text.rfind('\n');
  if (end != std::string::npos) text.resize(end + 1);
  return text;
}

std::string FixedWidth(size_t size) {
  const std::string line = "abc" + std::string(200, ' ') + "\n";
  std::string text;
  text.reserve(size + line.size());
  while (text.size() + line.size() <= size) text += line;
  return text;
}

// The offsets of one vok_find_all of everything.
Hits AllHits(const Library& l, const std::string& text, const char* pattern) {
  const size_t L = std::strlen(pattern);
  uint64_t count = 0;
  l.count(text.data(), text.size(), pattern, L, 0, &count);
  Hits h;
  h.offsets.resize(count + 1);
  size_t written = 0;
  l.findAll(text.data(), text.size(), pattern, L, 0, 0, h.offsets.data(),
            h.offsets.size(), &written);
  h.offsets.resize(written);
  h.sum = SumOf(h.offsets.data(), written);
  return h;
}

// One vok_find per hit, each from the last hit + L, checked against `want`.
std::function<Outcome(double)> FindPerHit(
    const Library& l, const std::string& text, const char* pattern,
    const Hits& want, std::shared_ptr<std::vector<uint64_t>> buffer) {
  const size_t L = std::strlen(pattern);
  const auto* t = text.data();
  const size_t n = text.size();
  const size_t total = want.offsets.size();
  return [=, &l](double budget) {
    uint64_t* out = buffer->data();
    size_t from = 0, got = 0, at = 0;
    const double t0 = Now();
    for (;;) {
      l.find(t, n, pattern, L, 0, from, &at);
      if (at == n) break;
      if (got == total) return Outcome{0, "wrong answer"};
      out[got++] = at;
      from = at + L;
      if ((got & 0xFFFF) == 0 && Now() - t0 > budget)
        return Outcome{0, "over the budget"};
    }
    const double s = Now() - t0;
    const bool ok = got == total && SumOf(out, got) == want.sum;
    return Outcome{s, ok ? nullptr : "wrong answer"};
  };
}

// Jobs that hand out every hit of `pattern`, each checked against `want`.
void AddWalks(std::vector<Job>* jobs, const Library& l, const std::string& text,
              const char* pattern, const Hits& want, bool withFind) {
  const size_t L = std::strlen(pattern);
  const auto* t = text.data();
  const size_t n = text.size();
  const size_t total = want.offsets.size();
  auto buffer = std::make_shared<std::vector<uint64_t>>(total + 1024);
  jobs->push_back({"find_all every offset", &l, [=, &l](double) {
                     size_t written = 0;
                     const double t0 = Now();
                     l.findAll(t, n, pattern, L, 0, 0, buffer->data(),
                               buffer->size(), &written);
                     const double s = Now() - t0;
                     const bool ok = written == total &&
                                     SumOf(buffer->data(), written) == want.sum;
                     return Outcome{s, ok ? nullptr : "wrong answer"};
                   }});
  jobs->push_back(
      {"find_all by 1024 from last+L", &l, [=, &l](double budget) {
         uint64_t* out = buffer->data();
         size_t from = 0, got = 0, written = 0;
         const double t0 = Now();
         do {
           l.findAll(t, n, pattern, L, 0, from, out + got, 1024, &written);
           got += written;
           if (got > total) return Outcome{0, "wrong answer"};
           if (written > 0) from = out[got - 1] + L;
           if ((got & 0xFFFF) < 1024 && Now() - t0 > budget)
             return Outcome{0, "over the budget"};
         } while (written == 1024);
         const double s = Now() - t0;
         const bool ok = got == total && SumOf(out, got) == want.sum;
         return Outcome{s, ok ? nullptr : "wrong answer"};
       }});
  if (l.searchNew != nullptr)
    jobs->push_back({"cursor by 1024", &l, [=, &l](double) {
                       uint64_t* out = buffer->data();
                       size_t got = 0, written = 0;
                       const double t0 = Now();
                       vok_search* s = nullptr;
                       if (l.searchNew(t, n, pattern, L, 0, 0, &s) != VOK_OK)
                         return Outcome{0, "refused"};
                       do {
                         l.searchNext(s, out + got, 1024, &written);
                         got += written;
                       } while (written == 1024 && got <= total);
                       l.searchFree(s);
                       const double sec = Now() - t0;
                       const bool ok =
                           got == total && SumOf(out, got) == want.sum;
                       return Outcome{sec, ok ? nullptr : "wrong answer"};
                     }});
  if (withFind) {
    jobs->push_back({"find per hit from last+L", &l,
                     FindPerHit(l, text, pattern, want, buffer)});
    jobs->back().against = "find_all every offset";
  }
}

// A caller's block, reused from call to call.
struct ReusedBlock {
  std::vector<unsigned char> bytes;
};

void* FromReused(void* context, size_t size) {
  auto* b = static_cast<ReusedBlock*>(context);
  if (b->bytes.size() < size) b->bytes.resize(size);
  return b->bytes.data();
}

void AddReplace(std::vector<Job>* jobs, const Library& l,
                const std::string& text, const char* with, bool reused,
                const std::string& name) {
  auto block = std::make_shared<ReusedBlock>();
  const auto* t = text.data();
  const size_t n = text.size();
  uint64_t count = 0;
  l.count(t, n, ",", 1, 0, &count);
  const size_t W = std::strlen(with);
  const size_t expected = n + count * W - count;
  jobs->push_back({name, &l, [=, &l](double) {
                     void* result = nullptr;
                     size_t length = 0;
                     uint64_t replaced = 0;
                     const double t0 = Now();
                     const int st =
                         l.replace(t, n, ",", 1, with, W, 0, UINT64_MAX,
                                   reused ? FromReused : nullptr,
                                   reused ? block.get() : nullptr, &result,
                                   &length, &replaced);
                     const double s = Now() - t0;
                     const bool ok = st == VOK_OK && replaced == count &&
                                     length == expected;
                     if (!reused) std::free(result);
                     return Outcome{s, ok ? nullptr : "wrong answer"};
                   }});
}

// The same replacement of ',' without the library, into a reused block:
// a count, then memchr to each ',' with memcpy of the run before it (as a
// program writes it by hand), or with the run moved 16 bytes a step
// instead of a memcpy call. Blind to characters: right for ',' because it
// is no trail byte; each result is checked against the library's.
size_t BlindReplace(const unsigned char* t, size_t n, const char* with,
                    size_t W, bool wide, std::vector<unsigned char>* block) {
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) count += t[i] == ',';
  const size_t length = n + count * W - count;
  if (block->size() < length + 32) block->resize(length + 32);
  unsigned char* const out = block->data();
  size_t from = 0, written = 0;
  for (;;) {
    const auto* hit =
        static_cast<const unsigned char*>(std::memchr(t + from, ',', n - from));
    const size_t at = hit == nullptr ? n : static_cast<size_t>(hit - t);
    if (wide && n - at >= 16) {
      for (size_t j = 0; j < at - from; j += 16)
        std::memcpy(out + written + j, t + from + j, 16);
    } else {
      std::memcpy(out + written, t + from, at - from);
    }
    written += at - from;
    if (hit == nullptr) break;
    std::memcpy(out + written, with, W);
    written += W;
    from = at + 1;
  }
  return written;
}

void AddBlindReplace(std::vector<Job>* jobs, const Library& l,
                     const std::string& text, const char* with, bool wide,
                     const std::string& name) {
  const size_t W = std::strlen(with);
  void* want = nullptr;
  size_t wantLength = 0;
  uint64_t replaced = 0;
  l.replace(text.data(), text.size(), ",", 1, with, W, 0, UINT64_MAX, nullptr,
            nullptr, &want, &wantLength, &replaced);
  auto expected =
      std::make_shared<std::string>(static_cast<const char*>(want), wantLength);
  std::free(want);
  auto block = std::make_shared<std::vector<unsigned char>>();
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  jobs->push_back({name, nullptr, [=](double) {
                     const double t0 = Now();
                     const size_t length =
                         BlindReplace(t, n, with, W, wide, block.get());
                     const double s = Now() - t0;
                     const bool ok = length == expected->size() &&
                                     std::memcmp(block->data(),
                                                 expected->data(), length) == 0;
                     return Outcome{s, ok ? nullptr : "wrong answer"};
                   }});
}

// "  x<ratio> <name>": the job's time over that of the job it is given
// against, of the same library, in this run; empty when there is none.
std::string Against(const std::vector<Job>& jobs, const Job& j) {
  for (const Job& other : jobs)
    if (!j.against.empty() && other.lib == j.lib && other.name == j.against &&
        other.failure == nullptr) {
      char text[96];
      std::snprintf(text, sizeof text, "  x%.2f %s", j.best / other.best,
                    other.name.c_str());
      return text;
    }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: capi_jobs walk|run8|hits|replace|align SIZE_MB "
                 "[--corpus FILE] [--rounds R] [--budget S] LIB...\n");
    return 2;
  }
  const std::string job = argv[1];
  const size_t size = static_cast<size_t>(std::atof(argv[2]) * 1e6);
  std::string corpus;
  int rounds = 5;
  double budget = 30;
  std::vector<Library> libs;
  std::string kernel;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--corpus" && i + 1 < argc)
      corpus = argv[++i];
    else if (a == "--rounds" && i + 1 < argc)
      rounds = std::atoi(argv[++i]);
    else if (a == "--budget" && i + 1 < argc)
      budget = std::atof(argv[++i]);
    else if (a == "--kernel" && i + 1 < argc)
      kernel = argv[++i];
    else
      libs.push_back(Load(a, kernel));
  }
  std::string text;
  if (job == "walk")
    text = FixedWidth(size);
  else if (job == "run8")
    text = std::string(size, '8');
  else
    text = ReadCorpus(corpus, size);

  std::vector<Job> jobs;
  std::vector<std::string> aligned;  // "align": the 64-byte aligned copy
  unsigned char* alignedBlock = nullptr;
  unsigned char* mallocBlock = nullptr;
  for (const Library& l : libs) {
    if (job == "walk") {
      const Hits want = AllHits(libs[0], text, "  ");
      AddWalks(&jobs, l, text, "  ", want, true);
    } else if (job == "run8") {
      const Hits want = AllHits(libs[0], text, "88");
      AddWalks(&jobs, l, text, "88", want, false);
    } else if (job == "hits") {
      for (const char* p : {"\n", ",", "\\"}) {
        const Hits want = AllHits(libs[0], text, p);
        const std::string shown = p[0] == '\n' ? "LF" : p;
        auto buffer =
            std::make_shared<std::vector<uint64_t>>(want.offsets.size() + 1);
        const auto* t = text.data();
        const size_t n = text.size(), total = want.offsets.size();
        const uint64_t sum = want.sum;
        jobs.push_back({"count " + shown, &l, [=, &l](double) {
                          uint64_t c = 0;
                          const double t0 = Now();
                          l.count(t, n, p, 1, 0, &c);
                          const double s = Now() - t0;
                          return Outcome{s, c == total ? nullptr : "wrong"};
                        }});
        jobs.push_back(
            {"find_all " + shown, &l, [=, &l](double) {
               size_t w = 0;
               const double t0 = Now();
               l.findAll(t, n, p, 1, 0, 0, buffer->data(), buffer->size(), &w);
               const double s = Now() - t0;
               const bool ok = w == total && SumOf(buffer->data(), w) == sum;
               return Outcome{s, ok ? nullptr : "wrong answer"};
             }});
        jobs.push_back({"find per hit " + shown, &l,
                        FindPerHit(l, text, p, want, buffer)});
        jobs.back().against = "find_all " + shown;
      }
    } else if (job == "replace") {
      AddReplace(&jobs, l, text, ";", true, "replace , by ; reused block");
      AddReplace(&jobs, l, text, ";;", true, "replace , by ;; reused block");
      AddReplace(&jobs, l, text, ";", false, "replace , by ; default alloc");
      if (&l == &libs.back()) {
        AddBlindReplace(&jobs, l, text, ";;", false,
                        "blind , by ;; memchr+memcpy");
        AddBlindReplace(&jobs, l, text, ";;", true,
                        "blind , by ;; memchr+16B moves");
      }
    } else if (job == "align") {
      if (mallocBlock == nullptr) {
        mallocBlock = static_cast<unsigned char*>(std::malloc(text.size()));
        std::memcpy(mallocBlock, text.data(), text.size());
        alignedBlock = static_cast<unsigned char*>(
            std::aligned_alloc(64, (text.size() + 63) / 64 * 64));
        std::memcpy(alignedBlock, text.data(), text.size());
        std::fprintf(stderr, "malloc'd block at %zu past a 64-byte boundary\n",
                     reinterpret_cast<uintptr_t>(mallocBlock) % 64);
      }
      for (const char* p : {",", "\n"}) {
        const std::string shown = p[0] == '\n' ? "LF" : p;
        for (int a = 0; a < 2; ++a) {
          const unsigned char* t = a == 0 ? mallocBlock : alignedBlock;
          const size_t n = text.size();
          uint64_t want = 0;
          libs[0].count(text.data(), n, p, 1, 0, &want);
          jobs.push_back(
              {"count " + shown + (a == 0 ? " malloc'd" : " 64-aligned"), &l,
               [=, &l](double) {
                 uint64_t c = 0;
                 const double t0 = Now();
                 l.count(t, n, p, 1, 0, &c);
                 const double s = Now() - t0;
                 return Outcome{s, c == want ? nullptr : "wrong"};
               }});
        }
      }
    } else {
      std::fprintf(stderr, "capi_jobs: no job %s\n", job.c_str());
      return 2;
    }
  }

  // memcpy of the same bytes, before each job in every round.
  std::vector<unsigned char> copy(text.size());
  double bestCopy = 1e30;
  for (int r = 0; r < rounds; ++r)
    for (Job& j : jobs) {
      const double t0 = Now();
      std::memcpy(copy.data(), text.data(), text.size());
      const double c = Now() - t0;
      if (c < bestCopy) bestCopy = c;
      if (j.failure != nullptr) continue;
      const Outcome o = j.run(budget);
      if (o.failure != nullptr)
        j.failure = o.failure;
      else if (o.seconds < j.best)
        j.best = o.seconds;
    }
  std::printf("# %s, %zu bytes, best of %d rounds, memcpy %.6f s\n",
              job.c_str(), text.size(), rounds, bestCopy);
  for (const Job& j : jobs) {
    // A job without a library is a route that does not use one.
    const char* path = j.lib != nullptr ? j.lib->path.c_str() : "(no library)";
    const char* shown = j.lib != nullptr ? j.lib->kernel() : "-";
    if (j.failure != nullptr)
      std::printf("%-32s %-40s %s %s\n", j.name.c_str(), path, shown,
                  j.failure);
    else
      std::printf("%-32s %-40s %s %.6f s  x%.3f memcpy%s\n", j.name.c_str(),
                  path, shown, j.best, bestCopy / j.best,
                  Against(jobs, j).c_str());
  }
  std::free(mallocBlock);
  std::free(alignedBlock);
  return 0;
}
