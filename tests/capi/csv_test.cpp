// The C library's CSV reader: the cases of csv_cases.inc (what Python's
// csv module reads) in blocks of every size, the fields as they stand,
// the record limit and what the reader holds, exact record starts for
// every cut, arguments, and every refusal of the heap. Readers on many
// threads are tests/external/c_api_example.c's, under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "include/vokstr.h"
#include "tests/support/csv_check.h"
#include "tests/support/library_under_test.h"
#include "tests/support/scripted_heap.h"

namespace {

using csv_check::Record;

// Runs the C API's CSV reader and its record-start functions against a case table, random texts
// and a heap that refuses requests on demand. Reader tests go through Read, or drive a handle by
// hand: new, then feed, and next until it reports no record, then finish, the remaining records
// and free. The split tests take the offsets of a sequential read as the truth and compare them
// with starts found from arbitrary cuts. The table and the seeded inputs of SplitInputs serve both
// groups, so a new table entry reaches several tests at once.
struct Case {
  const char* what;
  std::string sep;
  bool fold;
  std::string text;
  std::vector<Record> records;
};

// The order matters at the end of the table: the heap test picks the second entry from the last by
// position, so new cases belong further up.
const Case kCases[] = {
#include "tests/capi/csv_cases.inc"
};

// The records of a read, with no status but VOK_OK expected.
std::vector<Record> Read(const std::string& text, const std::string& sep,
                         unsigned flags, size_t block, size_t limit = 0) {
  int status = VOK_OK;
  std::vector<Record> out =
      csv_check::Read(text, sep, flags, block, limit, &status);
  // An EXPECT, since gtest's ASSERT macros return without a value and would not compile in a
  // function that returns records. A record over the limit does not fail here: it comes back as an
  // entry with tooLong set, and the status stays VOK_OK.
  EXPECT_EQ(status, VOK_OK);
  return out;
}

// Blocks of 1, 2 and 3 bytes put block ends inside CR LF pairs, doubled quotes and separators of
// several bytes, where the reader has to carry its state from one feed to the next.
const size_t kBlocks[] = {0, 1, 2, 3, 4096};

// A separator's length past the longest pattern (1 GiB).
constexpr size_t kOverLongestSeparator = (size_t{1} << 30) + 1;

unsigned FlagsOf(const Case& c, unsigned more) {
  return (c.fold ? VOK_FOLD_ASCII : 0u) | more;
}

TEST(CsvReader, ReadsAsPythonsCsvModuleInBlocksOfAnySize) {
  for (const Case& c : kCases) {
    std::vector<Record> expected;
    for (const Record& r : c.records) expected.push_back(r);
    for (size_t block : kBlocks)
      EXPECT_EQ(Read(c.text, c.sep, FlagsOf(c, VOK_CSV_UNQUOTE), block),
                expected)
          << c.what << ", blocks of " << block;
  }
}

// Without VOK_CSV_UNQUOTE the fields keep their quotes, so joining them with the separator must
// give back the bytes of the input. For "a,b",c the fields are "a,b" with its quotes and c, and
// the join is the same seven bytes.
TEST(CsvReader, FieldsAsTheyStandRebuildTheRecord) {
  for (const Case& c : kCases)
    for (size_t block : kBlocks) {
      const std::vector<Record> raw = Read(c.text, c.sep, FlagsOf(c, 0), block);
      // The counts are asserted, not just expected, because the loops below index both lists with
      // the same i and f.
      ASSERT_EQ(raw.size(), c.records.size()) << c.what;
      for (size_t i = 0; i < raw.size(); ++i) {
        const Record& r = raw[i];
        const Record& content = c.records[i];
        ASSERT_EQ(r.fields.size(), content.fields.size()) << c.what;
        std::string joined;
        for (size_t f = 0; f < r.fields.size(); ++f) {
          joined += (f > 0 ? c.sep : "") + r.fields[f];
          // A field without quotes is its content.
          if (r.fields[f].find('"') == std::string::npos) {
            EXPECT_EQ(r.fields[f], content.fields[f]) << c.what;
          }
        }
        // Folded, the separators between may be spelled otherwise.
        std::string there =
            c.text.substr(static_cast<size_t>(r.offset), joined.size());
        // Both sides are lowered, not only the separators, as the join no longer knows which of
        // its bytes came from one. The cast to unsigned char is needed because std::tolower is
        // undefined for negative values other than EOF, which bytes above 7F can be as plain char.
        if (c.fold)
          for (std::string* t : {&there, &joined})
            for (char& ch : *t)
              ch = static_cast<char>(
                  std::tolower(static_cast<unsigned char>(ch)));
        // The text is cut to the join's length from the record's offset, so the line end stays out
        // of the comparison, and a wrong offset shows up as different bytes.
        EXPECT_EQ(there, joined)
            << c.what << ", record " << i << ", blocks of " << block;
      }
    }
}

// Records over the limit, written "line:offset" for a refused one and the
// fields joined by "|" for a record.
std::string Shown(const std::vector<Record>& outcomes) {
  std::string shown;
  for (const Record& o : outcomes) {
    if (!shown.empty()) shown += " ";
    // A refused record is shown by its place alone; its fields are not looked at.
    if (o.tooLong) {
      shown += "!" + std::to_string(o.line) + ":" + std::to_string(o.offset);
      continue;
    }
    std::string fields;
    for (const std::string& f : o.fields)
      fields += (fields.empty() ? "" : "|") + f;
    shown += "[" + fields + "]";
  }
  return shown;
}

TEST(CsvReader, ARecordOverTheLimitIsRefusedAndReadingGoesOnAtTheNextLine) {
  struct LimitCase {
    const char* text;
    size_t limit;
    const char* expected;
  };
  const LimitCase cases[] = {
      {"abc\nabcdefgh\nxy\n", 5, "[abc] !2:4 [xy]"},
      {"12345\n123456\n1234\n", 5, "[12345] !2:6 [1234]"},
      {"12345\r\n", 5, "[12345]"},
      {"12345\rx\n", 5, "[12345] [x]"},  // a lone CR at a block's end
      {"abcdefgh\r\nx", 5, "!1:0 [x]"},
      {"abcdefgh\r", 5, "!1:0"},
      {"abcdefgh\rx\n", 5, "!1:0 [x]"},  // no LF after a CR that ends a block
      {"abcdefgh", 5, "!1:0"},
      // A quote that never closes: the next lines are read as records.
      {"\"abc\nde\nfg", 5, "!1:0 [de] [fg]"},
      {"ok\n\"ab\r\ncdefgh\"\r\nz\n", 5, "[ok] !2:3 !3:8 [z]"},
      {"\"a\"\"b\"\"c\"\"d\"\nq", 5, "!1:0 [q]"},
      {"\"a,b\",c\n", 7, "[a,b|c]"},
  };
  // The same outcome is demanded for every block size, so a refusal may not depend on how much of
  // the record had arrived when the limit was passed.
  for (const LimitCase& c : cases)
    for (size_t block : kBlocks)
      EXPECT_EQ(Shown(Read(c.text, ",", VOK_CSV_UNQUOTE, block, c.limit)),
                c.expected)
          << c.text << ", blocks of " << block;
  // The default limit lets a record of 16 MiB through, not one byte more.
  const std::string big(VOK_CSV_RECORD_LIMIT_DEFAULT, 'x');
  // Read's limit stays 0 here, which selects the default. In blocks of 1 MiB the record spans many
  // feeds, so its length has to be summed across them; the LF does not count towards it.
  EXPECT_EQ(Read(big + "\n", ",", 0, 1 << 20).size(), 1u);
  EXPECT_EQ(Shown(Read(big + "x\ny", ",", 0, 1 << 20)), "!1:0 [y]");
}

TEST(CsvReader, HoldsNoMoreThanTheLimitOfALineAfterAHeldStart) {
  // A record begun in one block and running on past the limit in a long
  // line of the next: the hold takes no more than a few bytes past it.
  const std::string line(10000, 'c');
  for (const std::string& second : {line + "\nxy\n", line + "\r\nxy"}) {
    vok_csv* reader = nullptr;
    ASSERT_EQ(vok_csv_new(",", 1, 0, 5, &reader), VOK_OK);
    if (kHeapIsScripted) scripted_heap::Reset();  // the reader's own block
    vok_csv_record record{};
    // Starting at 7 makes the 0 expected below a value that next has written, not one left over.
    int got = 7;
    ASSERT_EQ(vok_csv_feed(reader, "ab", 2), VOK_OK);
    ASSERT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
    // The two bytes have no line end and the input is not finished, so no record can be given out
    // yet and the reader must keep them itself.
    EXPECT_EQ(got, 0);
    ASSERT_EQ(vok_csv_feed(reader, second.data(), second.size()), VOK_OK);
    EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_ERR_RECORD_TOO_LONG);
    uint64_t where = 0, offset = 9;
    EXPECT_EQ(vok_csv_where(reader, &where, &offset), VOK_OK);
    EXPECT_EQ(where, 1u);
    EXPECT_EQ(offset, 0u);
    // Finishing is allowed with records still waiting. The second text needs it: its xy has no
    // line end and becomes a record only because the input ends there.
    EXPECT_EQ(vok_csv_finish(reader), VOK_OK);
    ASSERT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(record.field_count, 1u);
    EXPECT_EQ(std::string(record.fields[0].data, record.fields[0].len), "xy");
    // Offsets count from the start of the whole input, not of the block. The 2 is the length of
    // the first feed: with LF, xy lies at 10001 in the second block, so at 10003 in the input.
    EXPECT_EQ(record.offset, 2 + second.rfind("xy"));
    EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
    EXPECT_EQ(got, 0);
    vok_csv_free(reader);
    if (kHeapIsScripted) {
      const std::vector<size_t>& sizes = scripted_heap::RequestedSizes();
      // The line has 10000 bytes, so a reader that copied it whole would show a request far above
      // this bound, while a limit of 5 needs little.
      EXPECT_LT(*std::max_element(sizes.begin(), sizes.end()), 1000u);
      scripted_heap::Reset();
    }
  }
}

TEST(CsvReader, ReadsOnFromTheHoldWhenTheInputEndsBeforeItsRecordsAreTaken) {
  vok_csv* reader = nullptr;
  ASSERT_EQ(vok_csv_new(",", 1, 0, 0, &reader), VOK_OK);
  vok_csv_record record{};
  int got = 7;
  ASSERT_EQ(vok_csv_feed(reader, "a,b", 3), VOK_OK);
  ASSERT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
  EXPECT_EQ(got, 0);
  // This block ends the held record and brings two more, and finish follows before any is taken.
  // The reader must first join the held a,b with c and then go on in the block without losing its
  // place.
  ASSERT_EQ(vok_csv_feed(reader, "c\nd\ne", 5), VOK_OK);
  ASSERT_EQ(vok_csv_finish(reader), VOK_OK);
  std::string shown;
  // An error ends the loop just as the end of the records does; the compared string then lacks the
  // records not reached.
  while (vok_csv_next(reader, &record, &got) == VOK_OK && got == 1) {
    shown += "[";
    for (size_t f = 0; f < record.field_count; ++f)
      shown += (f ? "|" : "") +
               std::string(record.fields[f].data, record.fields[f].len);
    shown += "]@" + std::to_string(record.offset);
  }
  // The input as a whole is a,bc LF d LF e: the first LF is byte 4, so d starts at 5, and after
  // the LF at 6, e starts at 7.
  EXPECT_EQ(shown, "[a|bc]@0[d]@5[e]@7");
  vok_csv_free(reader);
}

TEST(CsvReader, HoldsNoMoreThanTheLimitOfAnOpenQuote) {
  VOK_SKIP_UNLESS_HEAP_IS_SCRIPTED();
  // 4 MB after a quote that never closes, in blocks of 4096: the largest
  // request of the heap stays near the limit, not near the input.
  const size_t limit = 10000;
  std::string text = "a,\"b";
  while (text.size() < (4u << 20)) text += "表ソ,\"\"\r\n";
  scripted_heap::Reset();
  const std::vector<Record> out = Read(text, ",", VOK_CSV_UNQUOTE, 4096, limit);
  const std::vector<size_t>& sizes = scripted_heap::RequestedSizes();
  const size_t largest = *std::max_element(sizes.begin(), sizes.end());
  // The bound is 48192 bytes against an input of 4 MiB. The quotes inside the text come in pairs,
  // so they stand for content and do not close the field.
  EXPECT_LT(largest, 4 * limit + 8192);
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(out[0].tooLong);
  scripted_heap::Reset();
}

TEST(CsvReader, RefusesBadArguments) {
  vok_csv* reader = nullptr;
  EXPECT_EQ(vok_csv_new(",", 0, 0, 0, &reader), VOK_ERR_EMPTY_PATTERN);
  EXPECT_EQ(vok_csv_new(nullptr, 1, 0, 0, &reader), VOK_ERR_ARGUMENT);
  // The length is judged before the pointer: a null separator of length 0 counts as empty, while
  // one of length 1 is a bad argument.
  EXPECT_EQ(vok_csv_new(nullptr, 0, 0, 0, &reader), VOK_ERR_EMPTY_PATTERN);
  // A quote, CR or LF is refused anywhere in the separator, not just as its first byte, since
  // those bytes already decide fields and records.
  for (const char* bad : {"\"", "a\r", "\n", ",\","})
    EXPECT_EQ(vok_csv_new(bad, std::strlen(bad), 0, 0, &reader),
              VOK_ERR_ARGUMENT)
        << bad;
  // A separator over 1 GiB is refused by its length, before it is read.
  EXPECT_EQ(vok_csv_new(",", kOverLongestSeparator, 0, 0, &reader),
            VOK_ERR_TOO_LONG);
  EXPECT_EQ(vok_csv_new(",", 1, 4, 0, &reader), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_csv_new(",", 1, 0, 0, nullptr), VOK_ERR_ARGUMENT);
  EXPECT_EQ(reader, nullptr) << "untouched on a failure";

  ASSERT_EQ(vok_csv_new(",", 1, 0, 0, &reader), VOK_OK);
  vok_csv_record record{};
  int got = 7;
  EXPECT_EQ(vok_csv_feed(reader, nullptr, 1), VOK_ERR_ARGUMENT);
  // An empty block may come with a null pointer; next then reports no record, and the reader stays
  // ready for the next feed.
  EXPECT_EQ(vok_csv_feed(reader, nullptr, 0), VOK_OK);
  EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
  EXPECT_EQ(got, 0);
  got = 7;
  EXPECT_EQ(vok_csv_feed(reader, "a\nb\n", 4), VOK_OK);
  // A block has to be drained until next gives got as 0 before another is fed. Here both records
  // still wait, and the refused feed does not disturb them: a and b are read below.
  EXPECT_EQ(vok_csv_feed(reader, "c\n", 2), VOK_ERR_ARGUMENT)
      << "a block before the last one's records are taken";
  EXPECT_EQ(vok_csv_next(reader, nullptr, &got), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_csv_next(reader, &record, nullptr), VOK_ERR_ARGUMENT);
  // Neither failed call wrote to got, which still holds the 7 set before the feed.
  EXPECT_EQ(got, 7);
  EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
  EXPECT_EQ(got, 1);
  uint64_t line = 0, offset = 9;
  EXPECT_EQ(vok_csv_where(reader, nullptr, &offset), VOK_ERR_ARGUMENT);
  // With one output missing, the other is left alone as well, so the 9 here and the 0 of line
  // below are still the starting values.
  EXPECT_EQ(offset, 9u);
  EXPECT_EQ(vok_csv_where(reader, &line, nullptr), VOK_ERR_ARGUMENT);
  EXPECT_EQ(line, 0u);
  EXPECT_EQ(vok_csv_where(nullptr, &line, &offset), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_csv_next(nullptr, &record, &got), VOK_ERR_ARGUMENT);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(vok_csv_finish(reader), VOK_OK);
  EXPECT_EQ(vok_csv_feed(reader, "c\n", 2), VOK_ERR_ARGUMENT)
      << "a block after the input's end";
  EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(vok_csv_where(reader, &line, &offset), VOK_OK);
  EXPECT_EQ(line, 2u);
  EXPECT_EQ(offset, 2u);
  EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_OK);
  EXPECT_EQ(got, 0) << "and so on after the end";
  EXPECT_EQ(vok_csv_feed(reader, "c\n", 2), VOK_ERR_ARGUMENT)
      << "a block after the input's end, its records all taken";
  vok_csv_free(reader);
  // Freeing null is allowed, as with free, so callers need no check of their own.
  vok_csv_free(nullptr);
  EXPECT_EQ(vok_csv_feed(nullptr, "", 0), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_csv_finish(nullptr), VOK_ERR_ARGUMENT);
}

TEST(CsvReader, EveryRefusalOfTheHeapLeavesNothingHeld) {
  VOK_SKIP_UNLESS_HEAP_IS_SCRIPTED();
  const Case& c = kCases[std::size(kCases) - 2];  // the long quoted field
  const std::vector<Record> expected =
      Read(c.text, c.sep, VOK_CSV_UNQUOTE, 1000);
  // The number of blocks held before the runs; each run frees its reader, so the count has to come
  // back to this value whether the run succeeded or not.
  const int live = scripted_heap::LiveBlocks();
  // Run number n refuses the n-th request, so the refusal moves one request further each time. The
  // loop ends with the first run that makes fewer than n requests, as its script was never reached
  // and every request has had its turn.
  for (int refused = 1;; ++refused) {
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(refused, false);
    int status = VOK_OK;
    const std::vector<Record> out =
        csv_check::Read(c.text, c.sep, VOK_CSV_UNQUOTE, 1000, 0, &status);
    EXPECT_EQ(scripted_heap::LiveBlocks(), live) << "request " << refused;
    const bool reached = scripted_heap::RequestCount() >= refused;
    if (status == VOK_ERR_NO_MEMORY) {
      EXPECT_TRUE(reached);
      continue;
    }
    // A run may succeed although a request was refused, if the reader could do without it. Its
    // records must then be the full, correct ones, and the loop goes on.
    EXPECT_EQ(status, VOK_OK);
    EXPECT_EQ(out, expected) << "request " << refused;
    if (!reached) {
      // Ending at 4 or later proves that at least three requests were there to refuse; without
      // this the test could pass without having tried anything.
      EXPECT_GT(refused, 3);
      break;
    }
  }
  // A quoted field still open at the input's end, as the first field the
  // reader marks and after others, on each block size.
  const std::pair<const char*, const char*> open[] = {
      {"\"a,b\nc", "[a,b\nc]"}, {"a,b\nc,\"d\ne", "[a|b] [c|d\ne]"}};
  // An open quote at the input's end still gives a record: for the second text, the field opened
  // before d takes in the LF and e.
  for (const auto& [text, shown] : open)
    for (size_t block : kBlocks)
      for (int refused = 1;; ++refused) {
        scripted_heap::Reset();
        scripted_heap::RefuseRequest(refused, false);
        int status = VOK_OK;
        const std::vector<Record> out =
            csv_check::Read(text, ",", VOK_CSV_UNQUOTE, block, 0, &status);
        EXPECT_EQ(scripted_heap::LiveBlocks(), live) << "request " << refused;
        // The loop ends by the same rule as above: only a successful run with fewer requests than
        // the refused number leaves it.
        if (status == VOK_ERR_NO_MEMORY) continue;
        EXPECT_EQ(status, VOK_OK);
        EXPECT_EQ(Shown(out), shown)
            << "request " << refused << ", blocks of " << block;
        if (scripted_heap::RequestCount() < refused) break;
      }
  scripted_heap::Reset();
  // A reader the heap refused stays refused.
  vok_csv* reader = nullptr;
  ASSERT_EQ(vok_csv_new(",", 1, 0, 0, &reader), VOK_OK);
  scripted_heap::RefuseRequest(1, true);
  vok_csv_record record;
  int got = 0;
  // The feed succeeds although the heap refuses; the failure surfaces in next, so callers have to
  // check both.
  EXPECT_EQ(vok_csv_feed(reader, "a,b\n", 4), VOK_OK);
  EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_ERR_NO_MEMORY);
  scripted_heap::Reset();
  // The heap grants requests again after the reset, yet the reader keeps answering
  // VOK_ERR_NO_MEMORY. It can only be freed, and that must still give back all it held.
  EXPECT_EQ(vok_csv_next(reader, &record, &got), VOK_ERR_NO_MEMORY);
  vok_csv_free(reader);
  EXPECT_EQ(scripted_heap::LiveBlocks(), live);
}

// The record starts of a sequential read.
std::vector<uint64_t> StartsOf(const std::string& text,
                               const std::string& sep) {
  // For the text a LF b LF this gives 0 and 2: the end of the text after the last LF is no start
  // of its own.
  std::vector<uint64_t> starts;
  for (const Record& o : Read(text, sep, 0, 0)) starts.push_back(o.offset);
  return starts;
}

// Inputs for the record starts: the table's, and random ones of the bytes
// that decide where records start.
std::vector<std::pair<std::string, std::string>> SplitInputs() {
  // Folded cases are left out, because the sequential read and the split calls that use these
  // inputs pass no fold flag.
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const Case& c : kCases)
    if (!c.fold) inputs.emplace_back(c.text, c.sep);
  const char* pieces[] = {"a",    ",",      "\"", "\"\"", "\r", "\n",
                          "\r\n", "\x95\\", "|",  "||",   " "};
  // The seed is fixed and the engine local, so each call returns the same inputs and a failure can
  // be repeated.
  std::mt19937 random(41);
  for (int i = 0; i < 400; ++i) {
    std::string text;
    // Between 0 and 39 pieces, so the empty text can come up too.
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k)
      text += pieces[random() % std::size(pieces)];
    // The backslash is also the second byte of the piece 95 5C, where it must not count as a
    // separator, and one bar against two tests separators that are prefixes of one another.
    const char* seps[] = {",", "|", "||", "\\"};
    inputs.emplace_back(text, seps[random() % std::size(seps)]);
  }
  return inputs;
}

TEST(CsvReader, AgreesWithTheNaiveModel) {
  for (const auto& [text, sep] : SplitInputs())
    for (bool folded : {false, true})
      EXPECT_EQ(csv_check::Fault(text, sep, folded), "") << text;
}

TEST(CsvSplit, EveryCutGivesTheRecordStartOfASequentialRead) {
  std::mt19937 random(7);
  for (const auto& [text, sep] : SplitInputs()) {
    const std::vector<uint64_t> sequential = StartsOf(text, sep);
    const size_t n = text.size();
    std::vector<uint64_t> expected(n + 1);
    for (size_t cut = 0; cut <= n; ++cut) {
      auto first = std::lower_bound(sequential.begin(), sequential.end(), cut);
      // A cut maps to the first record start at or after it, or to the text's length if none
      // follows. For a LF b LF the starts 0 and 2 give, for cuts 0 to 4, the answers 0, 2, 2, 4,
      // 4.
      expected[cut] = first == sequential.end() ? n : *first;
    }
    // Every cut at once.
    std::vector<uint64_t> cuts(n + 1), starts(n + 1, 99);
    for (size_t cut = 0; cut <= n; ++cut) cuts[cut] = cut;
    ASSERT_EQ(vok_csv_record_starts(text.data(), n, sep.data(), sep.size(), 0,
                                    cuts.data(), cuts.size(), starts.data()),
              VOK_OK);
    EXPECT_EQ(starts, expected) << text;
    // Blocks summarized one by one at random cuts, then combined.
    std::vector<size_t> at = {0};
    while (at.back() < n) at.push_back(at.back() + 1 + random() % 9);
    // Steps of 1 to 9 bytes can overshoot, so the last cut is pulled back to the end: with 10
    // bytes, 0, 6, 13 becomes 0, 6, 10. The cut before it is below n, so no block is empty. An
    // empty text keeps the single cut 0 and has no blocks.
    at.back() = n;
    std::vector<vok_csv_block> blocks(at.size() - 1);
    // The call gets the whole text and only the range varies, so blocks can be summarized
    // independently; the combining step below is what brings them into order.
    for (size_t b = 0; b + 1 < at.size(); ++b)
      ASSERT_EQ(vok_csv_scan_block(text.data(), n, sep.data(), sep.size(), 0,
                                   at[b], at[b + 1], &blocks[b]),
                VOK_OK);
    std::vector<uint64_t> combined(blocks.size());
    ASSERT_EQ(
        vok_csv_block_starts(blocks.data(), blocks.size(), n, combined.data()),
        VOK_OK);
    // Combining gives one start for each block, the first at or after the block's beginning, so it
    // must equal the answer for a cut at that place.
    for (size_t b = 0; b < blocks.size(); ++b)
      EXPECT_EQ(combined[b], expected[at[b]]) << text << ", block " << b;
  }
}

TEST(CsvSplit, RefusesBadArguments) {
  uint64_t cuts[] = {3, 1}, starts[2] = {9, 9};
  EXPECT_EQ(vok_csv_record_starts("a\nb\n", 4, ",", 1, 0, cuts, 2, starts),
            VOK_ERR_ARGUMENT)
      << "cuts out of order";
  // The text has 4 bytes: a cut at 4 is still valid, as the test above shows with its cut at n,
  // and 5 is the first one refused.
  cuts[0] = 5;
  EXPECT_EQ(vok_csv_record_starts("a\nb\n", 4, ",", 1, 0, cuts, 1, starts),
            VOK_ERR_ARGUMENT)
      << "a cut past the end";
  // The separator is checked even when there are no cuts to answer.
  EXPECT_EQ(vok_csv_record_starts("a\nb\n", 4, "\"", 1, 0, cuts, 0, starts),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(starts[0], 9u);
  vok_csv_block block{};
  EXPECT_EQ(vok_csv_scan_block("a\nb\n", 4, ",", 1, 0, 3, 2, &block),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(
      vok_csv_scan_block("a\nb\n", 4, ",", 1, VOK_CSV_UNQUOTE, 0, 2, &block),
      VOK_ERR_ARGUMENT);
  // The first block must begin at 0, since the summaries are chained from the start of the text.
  block.line_start = 2;
  EXPECT_EQ(vok_csv_block_starts(&block, 1, 4, starts), VOK_ERR_ARGUMENT)
      << "blocks that do not start at the text's start";
  EXPECT_EQ(vok_csv_block_starts(nullptr, 1, 4, starts), VOK_ERR_ARGUMENT);
  block.line_start = 0;
  EXPECT_EQ(vok_csv_block_starts(&block, 1, 4, nullptr), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_csv_block_starts(nullptr, 0, 4, nullptr), VOK_OK)
      << "no blocks, nothing to write";
  EXPECT_EQ(starts[0], 9u);

  // What both functions refuse alike: the text, the separator, the flags.
  struct Bad {
    const char* what;
    const char* text;
    size_t textLen;
    const char* sep;
    size_t sepLen;
    unsigned flags;
    int status;
  };
  const Bad bad[] = {
      {"no text", nullptr, 4, ",", 1, 0, VOK_ERR_ARGUMENT},
      {"no separator", "a\nb\n", 4, nullptr, 1, 0, VOK_ERR_ARGUMENT},
      {"no separator, of no length", "a\nb\n", 4, nullptr, 0, 0,
       VOK_ERR_EMPTY_PATTERN},
      {"an empty separator", "a\nb\n", 4, ",", 0, 0, VOK_ERR_EMPTY_PATTERN},
      {"a separator over 1 GiB", "a\nb\n", 4, ",", kOverLongestSeparator, 0,
       VOK_ERR_TOO_LONG},
      {"a line end in the separator", "a\nb\n", 4, ",\r", 2, 0,
       VOK_ERR_ARGUMENT},
      {"an unknown flag", "a\nb\n", 4, ",", 1, 8, VOK_ERR_ARGUMENT},
      {"unquoting", "a\nb\n", 4, ",", 1, VOK_CSV_UNQUOTE, VOK_ERR_ARGUMENT},
  };
  for (const Bad& b : bad) {
    // The cut left over from above is 5 and would be refused by itself; a valid one makes sure
    // that the status comes from the row's own fault.
    cuts[0] = 1;
    EXPECT_EQ(vok_csv_record_starts(b.text, b.textLen, b.sep, b.sepLen, b.flags,
                                    cuts, 1, starts),
              b.status)
        << b.what;
    EXPECT_EQ(vok_csv_scan_block(b.text, b.textLen, b.sep, b.sepLen, b.flags, 0,
                                 2, &block),
              b.status)
        << b.what;
    // Refused calls leave both outputs as they were, so the 9 set at the top has to last through
    // every row.
    EXPECT_EQ(starts[0], 9u) << b.what;
    EXPECT_EQ(block.line_start, 0u) << b.what;
  }
  EXPECT_EQ(vok_csv_record_starts("a\nb\n", 4, ",", 1, 0, nullptr, 1, starts),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_csv_record_starts("a\nb\n", 4, ",", 1, 0, cuts, 1, nullptr),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_csv_record_starts(nullptr, 0, ",", 1, 0, nullptr, 0, nullptr),
            VOK_OK)
      << "no cuts, nothing to write";
  EXPECT_EQ(vok_csv_scan_block("a\nb\n", 4, ",", 1, 0, 0, 5, &block),
            VOK_ERR_ARGUMENT)
      << "a block past the text's end";
  EXPECT_EQ(vok_csv_scan_block("a\nb\n", 4, ",", 1, 0, 0, 2, nullptr),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_csv_scan_block(nullptr, 0, ",", 1, 0, 0, 0, &block), VOK_OK)
      << "no text";
  EXPECT_EQ(block.line_start, 0u);
  EXPECT_EQ(starts[0], 9u);
}

TEST(CsvSplit, EveryRefusalOfTheHeapIsReportedAndLeavesNothingHeld) {
  VOK_SKIP_UNLESS_HEAP_IS_SCRIPTED();
  // A folded separator with a letter and a double-byte character ending in
  // one: its search holds buffers of the heap.
  const std::string sep =
      "x\x83"
      "A";
  const std::string text = "a" + sep + "\"b\nc\"\nd" + sep + "e\n\"f\n";
  // The records start at 0, 10 and 16. Cut 2 lies in the first separator and cut 6 on the LF
  // within the quotes, which ends no record, so both answer 10; cut 12 lies in the second
  // separator and answers 16.
  const uint64_t cuts[] = {2, 6, 12};
  // The range cuts through awkward places: byte 3 is the second byte of the separator's
  // double-byte character, and the end at 17 comes just after a quote that stays open.
  const size_t from = 3, to = text.size() - 2;
  uint64_t expected[3];
  ASSERT_EQ(
      vok_csv_record_starts(text.data(), text.size(), sep.data(), sep.size(),
                            VOK_FOLD_ASCII, cuts, 3, expected),
      VOK_OK);
  vok_csv_block expectedBlock{};
  ASSERT_EQ(vok_csv_scan_block(text.data(), text.size(), sep.data(), sep.size(),
                               VOK_FOLD_ASCII, from, to, &expectedBlock),
            VOK_OK);
  const int live = scripted_heap::LiveBlocks();
  for (int refused = 1;; ++refused) {
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(refused, false);
    uint64_t starts[3] = {99, 99, 99};
    const int status =
        vok_csv_record_starts(text.data(), text.size(), sep.data(), sep.size(),
                              VOK_FOLD_ASCII, cuts, 3, starts);
    EXPECT_EQ(scripted_heap::LiveBlocks(), live) << "request " << refused;
    // Unlike in the reader's loop, the first success ends this one, so every earlier request must
    // have been reported as refused.
    if (status == VOK_ERR_NO_MEMORY) {
      // A call that runs out of memory must not leave partial answers, so the 99 is still there.
      EXPECT_EQ(starts[0], 99u) << "request " << refused;
      continue;
    }
    EXPECT_EQ(status, VOK_OK);
    EXPECT_TRUE(std::equal(starts, starts + 3, expected));
    // At least four refusals were reported before the first success, so the loop did test
    // something.
    EXPECT_GT(refused, 4);
    break;
  }
  for (int refused = 1;; ++refused) {
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(refused, false);
    vok_csv_block block{};
    block.line_start = 99;
    const int status =
        vok_csv_scan_block(text.data(), text.size(), sep.data(), sep.size(),
                           VOK_FOLD_ASCII, from, to, &block);
    EXPECT_EQ(scripted_heap::LiveBlocks(), live) << "request " << refused;
    if (status == VOK_ERR_NO_MEMORY) {
      EXPECT_EQ(block.line_start, 99u) << "request " << refused;
      continue;
    }
    EXPECT_EQ(status, VOK_OK);
    EXPECT_EQ(block.line_start, expectedBlock.line_start);
    // The summary holds two entries in each array, and both are compared, as a block that is right
    // for one of them can still be wrong for the other.
    for (int inside = 0; inside < 2; ++inside) {
      EXPECT_EQ(block.first_start[inside], expectedBlock.first_start[inside]);
      EXPECT_EQ(block.inside_after[inside], expectedBlock.inside_after[inside]);
    }
    EXPECT_GT(refused, 2);
    break;
  }
  scripted_heap::Reset();
}

}  // namespace
