// Drives the differential fuzz target without libFuzzer, where it is not
// built for the target (64-bit ARM under qemu-user) and in every test
// build: each file of the corpus folders given, then inputs made by a
// seeded generator, half of them mutations of corpus files and half built
// from bytes at the edges of the byte classes. The same seed gives the same
// inputs, so a failure repeats.
//
//   vok_diff_seeded [--seed=N] [--inputs=N] [CORPUS_FOLDER or FILE...]
//
// A failed check aborts with the target's own message; the input that
// failed is first written to `seeded-failure` in the working folder, so
// that the fuzz target, or this program given that file and --inputs=0,
// replays it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// The input being run, for the abort handler.
const Bytes* gRunning = nullptr;

void SaveRunningInput(int) {
  if (gRunning != nullptr) {
    const int fd = open("seeded-failure", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      const ssize_t written = write(fd, gRunning->data(), gRunning->size());
      static_cast<void>(written);
      close(fd);
    }
  }
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

void Run(const Bytes& input) {
  gRunning = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  gRunning = nullptr;
}

// Bytes on either side of the class edges, the trail bytes that look like
// ASCII separators, and a few plain letters.
constexpr uint8_t kAlphabet[] = {0x81, 0x95, 0x9F, 0xE0, 0xFC, 0x5C, 0x5B,
                                 0x7C, 0x40, 0x7E, 0x7F, 0x80, 0xA0, 0xB1,
                                 0xDF, 0xFD, 0x2C, 0x61, 0x41, 0x62};

using Rng = std::mt19937_64;

size_t Below(Rng& rng, size_t n) { return static_cast<size_t>(rng() % n); }

uint8_t SomeByte(Rng& rng) {
  return Below(rng, 16) == 0 ? static_cast<uint8_t>(rng())
                             : kAlphabet[Below(rng, std::size(kAlphabet))];
}

Bytes SomeBytes(Rng& rng, size_t n) {
  Bytes b(n);
  for (uint8_t& c : b) c = SomeByte(rng);
  return b;
}

// A source over the alphabet with copies of the separator (or of a piece
// of it) dropped in, often after runs of lead bytes.
Bytes SomeSource(Rng& rng, const Bytes& sep) {
  const size_t length = Below(rng, 4) == 0 ? Below(rng, 2000) : Below(rng, 200);
  Bytes s = SomeBytes(rng, length);
  const size_t drops = s.empty() ? 0 : Below(rng, 1 + length / 8);
  for (size_t i = 0; i < drops; ++i) {
    Bytes piece = sep;
    if (!piece.empty() && Below(rng, 4) == 0)
      piece.resize(1 + Below(rng, piece.size()));
    if (Below(rng, 3) == 0)
      piece.insert(piece.begin(), 1 + Below(rng, 70), 0x81);
    const size_t at = Below(rng, s.size() + 1);
    s.insert(s.begin() + static_cast<ptrdiff_t>(at), piece.begin(),
             piece.end());
  }
  return s;
}

// A source in pieces ([r][l][l bytes] runs), for thousands of hits.
Bytes SomePieces(Rng& rng, const Bytes& sep) {
  Bytes s;
  const size_t count = 1 + Below(rng, 4);
  for (size_t i = 0; i < count; ++i) {
    Bytes unit = SomeBytes(rng, Below(rng, 6));
    if (Below(rng, 2) == 0) unit.insert(unit.end(), sep.begin(), sep.end());
    unit.resize(std::min<size_t>(unit.size(), 255));
    s.push_back(static_cast<uint8_t>(rng()));
    s.push_back(static_cast<uint8_t>(unit.size()));
    s.insert(s.end(), unit.begin(), unit.end());
  }
  return s;
}

// A fresh input in the target's layout: header, separator, new string,
// source.
Bytes Generate(Rng& rng) {
  const Bytes sep = SomeBytes(rng, Below(rng, 8) == 0 ? 0 : 1 + Below(rng, 5));
  const Bytes with = SomeBytes(rng, Below(rng, 9));
  const bool extension = Below(rng, 3) == 0;
  const uint8_t extra = static_cast<uint8_t>(rng()) & 0x1F;
  Bytes in;
  // Null handles now and then only: most inputs carry all three texts.
  uint8_t mode = static_cast<uint8_t>(rng());
  if (Below(rng, 4) != 0) mode &= 0x0F;
  in.push_back(mode);
  in.push_back(
      static_cast<uint8_t>(Below(rng, 4) == 0 ? rng() : Below(rng, 9)));
  in.push_back(static_cast<uint8_t>(sep.size() | (extension ? 0x80 : 0)));
  in.push_back(static_cast<uint8_t>(with.size()));
  if (extension) in.push_back(extra);
  in.insert(in.end(), sep.begin(), sep.end());
  in.insert(in.end(), with.begin(), with.end());
  const Bytes source = extension && (extra & 0x10) != 0 ? SomePieces(rng, sep)
                                                        : SomeSource(rng, sep);
  in.insert(in.end(), source.begin(), source.end());
  return in;
}

// One to four edits of a corpus input: a byte changed, inserted or
// removed, or a stretch repeated.
Bytes Mutate(Rng& rng, Bytes in) {
  const size_t edits = 1 + Below(rng, 4);
  for (size_t e = 0; e < edits; ++e) {
    const size_t at = Below(rng, in.size() + 1);
    const auto it = in.begin() + static_cast<ptrdiff_t>(at);
    switch (Below(rng, 4)) {
      case 0:
        if (at < in.size()) in[at] = SomeByte(rng);
        break;
      case 1:
        in.insert(it, SomeByte(rng));
        break;
      case 2:
        if (at < in.size()) in.erase(it);
        break;
      default: {
        const size_t n = std::min<size_t>(in.size() - at, 1 + Below(rng, 16));
        const Bytes stretch(it, it + static_cast<ptrdiff_t>(n));
        for (size_t k = Below(rng, 8); k > 0; --k)
          in.insert(in.begin() + static_cast<ptrdiff_t>(at), stretch.begin(),
                    stretch.end());
      }
    }
  }
  return in;
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file),
               std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  long inputs = 1000;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--seed=", 0) == 0) {
      seed = std::strtoull(arg.c_str() + 7, nullptr, 10);
    } else if (arg.rfind("--inputs=", 0) == 0) {
      inputs = std::strtol(arg.c_str() + 9, nullptr, 10);
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(arg)) {
      files.push_back(arg);
    } else {
      std::fprintf(stderr,
                   "usage: vok_diff_seeded [--seed=N] [--inputs=N] "
                   "[CORPUS_FOLDER or FILE...]\n");
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  std::signal(SIGABRT, SaveRunningInput);

  std::vector<Bytes> corpus;
  for (const auto& path : files) corpus.push_back(ReadFile(path));
  for (const Bytes& input : corpus) Run(input);

  Rng rng(seed);
  for (long i = 0; i < inputs; ++i) {
    if (!corpus.empty() && Below(rng, 2) == 0)
      Run(Mutate(rng, corpus[Below(rng, corpus.size())]));
    else
      Run(Generate(rng));
  }
  std::printf(
      "differential check: %zu corpus inputs and %ld generated "
      "(seed %llu) agree with the model\n",
      corpus.size(), inputs, static_cast<unsigned long long>(seed));
  return 0;
}
