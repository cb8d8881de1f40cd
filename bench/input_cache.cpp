/*
 * Keeps file contents in a map that lives until the program ends, so a path read once is served
 * from memory afterwards.
 */
#include "bench/input_cache.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace bench {

const std::string& InputBytes(const std::string& path) {
  static std::map<std::string, std::string> cache;
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::string bytes((std::istreambuf_iterator<char>(file)),
                    std::istreambuf_iterator<char>());
  // Map nodes never move, so references handed out earlier stay valid.
  return cache.emplace(path, std::move(bytes)).first->second;
}

}  // namespace bench
