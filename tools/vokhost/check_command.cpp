#include "tools/vokhost/check_command.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/vokstr.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_encoding.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/text_place.h"
#include "tools/vokhost/whole_inputs.h"

namespace vokhost {
namespace {

constexpr size_t kBlockSize = size_t{4} << 20;

// A place in the file: the offset and its line and column.
struct Spot {
  uint64_t offset = 0;
  TextPlace place;
};

// The figures of a whole file: the inspection's counts summed over its
// blocks, and the first of each kind of place.
struct FileReport {
  vok_inspection sums{};
  uint64_t length = 0;
  std::optional<Spot> invalid;      // the first byte that starts no character
  std::optional<Spot> undecodable;  // where strict decoding stops
  std::optional<Spot> change;       // the first round-trip change
  std::optional<Spot> strict;       // where a JIS X 0208 decoder stops
  std::string_view looksLike;       // "UTF-8", "UTF-16" or empty
};

// The length of the part of `block` that ends at a character boundary, as
// the byte classes read it: a run of bytes that may each be a lead or a
// trail byte pairs from its start, so an odd run at the end leaves its
// last byte, a lead byte, to the next block.
size_t WholeCharacters(std::string_view block) {
  size_t run = 0;
  while (run < block.size()) {
    const auto byte = static_cast<unsigned char>(block[block.size() - 1 - run]);
    if (!((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)))
      break;
    ++run;
  }
  return block.size() - run % 2;
}

// Notes the place of `at` in `block` (which starts at `start`, at
// `place`) as the first of its kind, unless one was noted or `at` is the
// block's end (none).
void Note(std::optional<Spot>* spot, uint64_t at, uint64_t blockLength,
          uint64_t start, std::string_view block, const TextPlace& place) {
  if (*spot || at >= blockLength) return;
  Spot found{start + at, place};
  AdvanceCp932(&found.place, block.substr(0, static_cast<size_t>(at)));
  *spot = found;
}

void Add(FileReport* report, std::string_view block, const TextPlace& place) {
  vok_inspection r{};
  vok_inspect(block.data(), block.size(), &r);
  vok_inspection& s = report->sums;
  s.ascii += r.ascii;
  s.kana += r.kana;
  s.jis_x0208 += r.jis_x0208;
  s.nec_row13 += r.nec_row13;
  s.nec_ibm += r.nec_ibm;
  s.ibm += r.ibm;
  s.user_defined += r.user_defined;
  s.single_extra += r.single_extra;
  s.unassigned += r.unassigned;
  s.invalid += r.invalid;
  s.round_trip_changes += r.round_trip_changes;
  const uint64_t start = report->length;
  Note(&report->invalid, r.first_invalid, block.size(), start, block, place);
  Note(&report->undecodable, r.first_undecodable, block.size(), start, block,
       place);
  Note(&report->change, r.first_round_trip_change, block.size(), start, block,
       place);
  Note(&report->strict, r.strict_sjis_reject, block.size(), start, block,
       place);
}

// Inspects one input block by block. False with errno when reading failed.
bool InspectInput(int fd, FileReport* report, char* buffer) {
  size_t held = 0;  // bytes carried from the block before
  TextPlace place;
  FirstBlock first;
  for (;;) {
    const std::ptrdiff_t got = ReadInput(fd, buffer + held, kBlockSize - held);
    if (got < 0) return false;
    const size_t filled = held + static_cast<size_t>(got);
    const std::string_view all(buffer, filled);
    if (const std::string_view other =
            TakeFirstBlock(&first, all.substr(held), got == 0, false);
        !other.empty())
      report->looksLike = other;
    const std::string_view block =
        got == 0 ? all : all.substr(0, WholeCharacters(all));
    Add(report, block, place);
    AdvanceCp932(&place, block);
    report->length += block.size();
    held = filled - block.size();
    std::memmove(buffer, buffer + block.size(), held);
    if (got == 0) return true;
  }
}

// "1 code" or "2 codes".
std::string Counted(uint64_t count, const char* one, const char* many) {
  return Grouped(count) + " " + (count == 1 ? one : many);
}

std::string At(const Spot& spot) {
  return "byte offset " + Grouped(spot.offset) + " (" + PlaceText(spot.place) +
         ")";
}

std::string ReportLine(const std::string& file, const FileReport& r) {
  const vok_inspection& s = r.sums;
  std::string line = file + ": ";
  if (!r.undecodable) {
    line += "valid CP932";
  } else {
    std::string what;
    if (s.invalid > 0)
      what = Counted(s.invalid, "byte starts", "bytes start") + " no character";
    if (s.unassigned > 0)
      what += (what.empty() ? "" : ", ") +
              Counted(s.unassigned, "code", "codes") + " that no table assigns";
    if (what.empty()) what = "the last character is cut off";
    line += "not CP932 from " + At(*r.undecodable) + " on: " + what;
  }
  std::vector<std::string> parts;
  const auto add = [&](uint64_t n, const char* one, const char* many) {
    if (n > 0) parts.push_back(Counted(n, one, many));
  };
  add(s.nec_row13, "NEC row 13", "NEC row 13");
  add(s.nec_ibm, "NEC-selected IBM", "NEC-selected IBM");
  add(s.ibm, "IBM", "IBM");
  add(s.user_defined, "user-defined", "user-defined");
  add(s.single_extra, "single byte 80, A0 or FD-FF",
      "single bytes 80, A0 or FD-FF");
  std::string extensions;
  for (const std::string& part : parts)
    extensions += (extensions.empty() ? "" : ", ") + part;
  line += "; " + (extensions.empty() ? std::string("no extension characters")
                                     : extensions);
  line += r.change ? "; " +
                         Counted(s.round_trip_changes, "character changes",
                                 "characters change") +
                         " on a round trip, the first at " + At(*r.change)
                   : std::string(
                         "; every character comes back on a round "
                         "trip");
  line += r.strict
              ? "; a strict Shift_JIS decoder rejects it at " + At(*r.strict)
              : std::string("; a strict Shift_JIS decoder takes it");
  if (!r.looksLike.empty())
    line += "; it looks like " + std::string(r.looksLike) + " (" +
            (r.looksLike == "UTF-8" ? std::string("vokhost conv --from-utf8")
                                    : ConversionFrom(r.looksLike)) +
            " converts it)";
  return line + "\n";
}

// A JSON string: quotes, backslashes and control bytes escaped; bytes
// from 0x80 up as they are (file names are UTF-8 here).
std::string JsonString(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string json = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      json += "\\u00";
      json += kDigits[byte >> 4];
      json += kDigits[byte & 0x0F];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string JsonSpot(const std::optional<Spot>& spot) {
  if (!spot) return "null";
  return "{\"offset\": " + std::to_string(spot->offset) +
         ", \"line\": " + std::to_string(spot->place.line) +
         ", \"column\": " + std::to_string(spot->place.column) + "}";
}

std::string ReportJson(const std::string& file, const FileReport& r) {
  const vok_inspection& s = r.sums;
  std::string json = "{\"file\": " + JsonString(file) +
                     ", \"valid\": " + (r.undecodable ? "false" : "true") +
                     ", \"length\": " + std::to_string(r.length);
  const std::pair<const char*, uint64_t> counts[] = {
      {"ascii", s.ascii},
      {"kana", s.kana},
      {"jis_x0208", s.jis_x0208},
      {"nec_row13", s.nec_row13},
      {"nec_ibm", s.nec_ibm},
      {"ibm", s.ibm},
      {"user_defined", s.user_defined},
      {"single_extra", s.single_extra},
      {"unassigned", s.unassigned},
      {"invalid", s.invalid},
      {"round_trip_changes", s.round_trip_changes}};
  for (const auto& [name, count] : counts)
    json += ", \"" + std::string(name) + "\": " + std::to_string(count);
  json += ", \"first_invalid\": " + JsonSpot(r.invalid) +
          ", \"first_undecodable\": " + JsonSpot(r.undecodable) +
          ", \"first_round_trip_change\": " + JsonSpot(r.change) +
          ", \"strict_sjis_reject\": " + JsonSpot(r.strict) +
          ", \"looks_like\": " +
          (r.looksLike.empty() ? std::string("null") : JsonString(r.looksLike));
  return json + "}\n";
}

}  // namespace

int RunCheck(const VokhostOptions& options, const ConvOptions& check) {
  (void)options;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBlockSize);
  return ForEachWholeInput(
      check.files, [&](int fd, const std::string& file, const std::string& name,
                       int* worst) {
        FileReport report;
        if (!InspectInput(fd, &report, buffer.get())) {
          const int reason = errno;
          WriteMessage("vokhost: check: cannot read " + name + ": " +
                       std::strerror(reason) + "\n");
          *worst = kExitInputOutput;
          return true;
        }
        const std::string shownName = file == "-" ? "standard input" : file;
        WriteOutput(check.json ? ReportJson(shownName, report)
                               : ReportLine(shownName, report));
        if (report.undecodable && *worst == kExitOk)
          *worst = kExitFailureStatus;
        return true;
      });
}

}  // namespace vokhost
