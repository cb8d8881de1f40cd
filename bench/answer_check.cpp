#include "bench/answer_check.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "bench/crc32.h"
#include "bench/input_cache.h"

namespace bench {
namespace {

// The answers of one route to the four operations of one case: the field
// count, and each string result as "crc32:length".
struct Answers {
  std::string count;
  std::string nth;
  std::string replaceAll;
  std::string replace;
};

std::string Digest(const std::string& bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%08x:%zu", Crc32(bytes), bytes.size());
  return text;
}

Answers Ask(TextRoute* route, const BenchCase& c, int64_t number) {
  const std::string& text = InputBytes(c.path);
  const bool folded = SeparatorFolds(c.sep);
  Answers a;
  a.count = std::to_string(route->CountFields(text, c.sep, folded));
  a.nth = Digest(route->NthField(text, c.sep, number, folded));
  a.replaceAll = Digest(route->Replace(text, c.sep, c.with, false, folded));
  a.replace = Digest(route->Replace(text, c.sep, c.with, true, folded));
  return a;
}

}  // namespace

bool CheckAnswers(std::vector<BenchCase>* cases, TextRoute* library,
                  const std::vector<std::unique_ptr<TextRoute>>& peers,
                  const CheckOptions& options) {
  std::ofstream out(options.outPath);
  if (!out) throw std::runtime_error("cannot write " + options.outPath);
  out << "input,size,separator,route,correct,op,answer,library,agrees\n";
  bool allAgree = true;
  for (BenchCase& c : *cases) {
    // The library's count names the last field, which every route is
    // asked for: the whole source is searched.
    c.fields = library->CountFields(InputBytes(c.path), c.sep, true);
    const Answers ours = Ask(library, c, c.fields);
    for (const auto& [op, answer] :
         {std::pair{"count", &ours.count}, std::pair{"nth", &ours.nth},
          std::pair{"replaceall", &ours.replaceAll},
          std::pair{"replace", &ours.replace}}) {
      out << c.input << ',' << c.size << ',' << c.separator << ','
          << library->Name() << ",1," << op << ',' << *answer << ',' << *answer
          << ",1\n";
    }
    for (const auto& peer : peers) {
      if (peer->Slow() && c.bytes > options.slowMaxBytes) continue;
      if (!peer->Folds() && SeparatorFolds(c.sep)) continue;
      const Answers theirs = Ask(peer.get(), c, c.fields);
      const std::pair<const char*, const std::string*> rows[] = {
          {"count", &theirs.count},
          {"nth", &theirs.nth},
          {"replaceall", &theirs.replaceAll},
          {"replace", &theirs.replace}};
      const std::string* mine[] = {&ours.count, &ours.nth, &ours.replaceAll,
                                   &ours.replace};
      for (size_t i = 0; i < 4; ++i) {
        const bool agrees = *rows[i].second == *mine[i];
        out << c.input << ',' << c.size << ',' << c.separator << ','
            << peer->Name() << ',' << (peer->Correct() ? 1 : 0) << ','
            << rows[i].first << ',' << *rows[i].second << ',' << *mine[i] << ','
            << (agrees ? 1 : 0) << '\n';
        if (!agrees && peer->Correct()) {
          allAgree = false;
          std::fprintf(stderr, "DISAGREE %s %s/%s/%s: %s, library %s\n",
                       peer->Name(), rows[i].first, c.input.c_str(),
                       c.separator.c_str(), rows[i].second->c_str(),
                       mine[i]->c_str());
        }
      }
    }
  }
  return allAgree;
}

}  // namespace bench
