#include "tools/vokhost/argument_bytes.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace vokhost {
namespace {

std::string ReadAll(std::FILE* file) {
  std::string bytes;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.append(chunk, got);
  return bytes;
}

}  // namespace

bool ParseInt32(std::string_view text, int32_t* value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, *value);
  return problem == std::errc() && stop == end;
}

bool ReadFileBytes(const std::string& path, std::string* bytes,
                   std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "cannot read file '" + path + "': " + std::strerror(errno);
    return false;
  }
  *bytes = ReadAll(file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    *error = "cannot read file '" + path + "'";
    return false;
  }
  return true;
}

std::string ReadStandardInput() {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  return ReadAll(stdin);
}

}  // namespace vokhost
