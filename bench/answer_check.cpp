/*
 * Runs the library over each case first and takes its four answers as the reference, then puts the
 * same calls to the peers not skipped for that case. Large string results are reduced to digests
 * as soon as they are made, so comparing routes means comparing short texts. Mismatches are all
 * written to the CSV, but only one from a route that reports itself correct turns the result
 * false.
 */
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "bench/suite.h"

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

std::string Digest(std::string_view bytes) {
  char text[32];
  // At most 8 hex digits, a colon, 20 digits of a 64-bit length and the terminator: 30 of the 32
  // bytes. Empty input gives 00000000:0.
  std::snprintf(text, sizeof text, "%08x:%zu", Crc32(bytes), bytes.size());
  return text;
}

// The last field is the one the route itself counts last, so that every
// route searches the whole source for it.
Answers Ask(TextRoute* route, const BenchCase& c) {
  const std::string& text = InputBytes(c.path);
  const bool folded = CaseFolds(c);
  Answers a;
  const int64_t count = route->CountFields(text, c.sep, folded);
  a.count = std::to_string(count);
  a.nth = Digest(route->NthField(text, c.sep, count, folded));
  // The fourth argument is firstOnly: false replaces every occurrence, true just the first.
  a.replaceAll = Digest(route->Replace(text, c.sep, c.with, false, folded));
  a.replace = Digest(route->Replace(text, c.sep, c.with, true, folded));
  return a;
}

}  // namespace

bool CheckAnswers(std::vector<BenchCase>* cases, TextRoute* library,
                  const Peers& peers, const CheckOptions& options) {
  std::ofstream out(options.outPath);
  if (!out) throw std::runtime_error("cannot write " + options.outPath);
  out << "input,size,separator,route,correct,op,answer,library,agrees\n";
  bool allAgree = true;
  for (BenchCase& c : *cases) {
    // c is a reference, so the count stays in the caller's case after the check.
    c.fields = library->CountFields(InputBytes(c.path), c.sep, CaseFolds(c));
    const Answers ours = Ask(library, c);
    // The library's rows show its answer in both columns with agrees fixed at 1, since it is its
    // own reference.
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
      // Without folding, a route searching for "a" would miss "A" and differ for that reason
      // alone, so the pair gets no rows.
      if (!peer->Folds() && CaseFolds(c)) continue;
      const Answers theirs = Ask(peer.get(), c);
      const std::pair<const char*, const std::string*> rows[] = {
          {"count", &theirs.count},
          {"nth", &theirs.nth},
          {"replaceall", &theirs.replaceAll},
          {"replace", &theirs.replace}};
      // Must keep the order of rows, because the loop below pairs the two by index.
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
