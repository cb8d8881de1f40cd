#!/bin/sh
# Mutation check: plants each fault of the list at the end of this file,
# one at a time, in a copy of the tree (build/mutate/src), builds the
# `native` preset there and runs its suite (for a fault in the Python
# module, python/ext/, the Python suite). A fault that no test catches
# survives; the script names every survivor and exits 1 if there is one
# (or if a fault's code is no longer found exactly once). The tree itself
# is never changed. Slow (a build and a suite per fault); CI does not run it.
#
# Usage: scripts/mutate.sh [WORD...]   only the faults whose label holds WORD
#        scripts/mutate.sh --list      the labels
# Environment: MUTATE_JOBS  build and test jobs (default: the processors)
#
# Each fault is a unique snippet of code, its faulty replacement and a
# label. The snippet is looked for in every file under the folders of
# $folders, so faults keep working when code moves between files; it must
# occur exactly once there. A fault known to change nothing carries the
# reason after `=== `, and is reported, not counted, when it survives.
set -eu
cd "$(dirname "$0")/.."

work=build/mutate
list="$work/faults.txt"
mkdir -p "$work"
sed -n "/^: <<'__FAULTS__'\$/,/^__FAULTS__\$/p" "$0" | sed '1d;$d' >"$list"

if [ "${1:-}" = "--list" ]; then
  sed -n 's/^# //p' "$list"
  exit 0
fi

if ! command -v cmake >/dev/null 2>&1 || ! command -v ninja >/dev/null 2>&1; then
  sh scripts/deps.sh build test
fi

# A copy of the working tree as it stands, uncommitted changes included.
echo "== copying the tree to $work/src"
rm -rf "$work/src"
mkdir -p "$work/src"
tar cf - --exclude=./build --exclude=./.git --exclude=./python/_skbuild . | (cd "$work/src" && tar xf -)
src="$work/src"
log="$work/last.log"
folders="sjis ops plugin capi tools python/ext"
jobs=${MUTATE_JOBS:-$(nproc 2>/dev/null || echo 2)}

build_and_test() {
  (cd "$src" && cmake --build --preset native -j "$jobs" &&
    ctest --preset native -j "$jobs" --stop-on-failure) >"$log" 2>&1
}

# The Python suite, which builds its own module from the copy.
python_tests() {
  (cd "$src" && sh scripts/python_test.sh -x -q) >"$log" 2>&1
}
python_ready=no

echo "== the suite without faults"
(cd "$src" && cmake --preset native) >"$log" 2>&1
if ! build_and_test; then
  echo "mutate.sh: the suite fails without any fault; see $log" >&2
  exit 1
fi

# How often the fixed string $SNIPPET occurs in the file $1.
occurrences() {
  awk 'BEGIN { s = ENVIRON["SNIPPET"]; n = 0 }
       { line = $0
         while ((i = index(line, s)) > 0) { n++; line = substr(line, i + length(s)) } }
       END { print n }' "$1"
}

# Replaces the one occurrence of $SNIPPET in file $1 by $REPLACEMENT.
plant() {
  awk 'BEGIN { s = ENVIRON["SNIPPET"]; r = ENVIRON["REPLACEMENT"] }
       { i = index($0, s)
         if (i > 0) $0 = substr($0, 1, i - 1) r substr($0, i + length(s))
         print }' "$1" >"$1.planted"
  mv "$1.planted" "$1"
}

run=0
caught=0
survivors=""
explained=""
broken=""

# Runs the fault held in $label, $SNIPPET, $REPLACEMENT and $reason.
try_fault() {
  if [ $# -gt 0 ]; then
    wanted=no
    for word in "$@"; do
      case "$label" in *"$word"*) wanted=yes ;; esac
    done
    [ "$wanted" = yes ] || return 0
  fi
  run=$((run + 1))
  found=0
  file=""
  for f in $(cd "$src" && grep -rlF -e "$SNIPPET" $folders || true); do
    k=$(occurrences "$src/$f")
    found=$((found + k))
    file=$f
  done
  if [ "$found" -ne 1 ]; then
    echo "!! $label: its code occurs $found times under $folders: $SNIPPET"
    broken="$broken
  $label (found $found times)"
    return 0
  fi
  suite=build_and_test
  case "$file" in
    python/*)
      suite=python_tests
      if [ "$python_ready" = no ]; then
        if ! python_tests; then
          echo "mutate.sh: the Python suite fails without any fault; see $log" >&2
          exit 1
        fi
        python_ready=yes
      fi
      ;;
  esac
  cp "$src/$file" "$work/original"
  plant "$src/$file"
  if $suite; then
    if [ -n "$reason" ]; then
      echo "   $label ($file): survives, as expected: $reason"
      explained="$explained
  $label: $reason"
    else
      echo "!! $label ($file): SURVIVES"
      survivors="$survivors
  $label ($file)"
    fi
  elif grep -q 'FAILED: ' "$log" && ! grep -qE 'tests failed out of|[0-9]+ (failed|passed)' "$log"; then
    echo "!! $label ($file): the planted code does not build; see $log"
    broken="$broken
  $label (does not build)"
    cp "$log" "$work/broken.log"
  else
    caught=$((caught + 1))
    how=$(grep -E '^[[:space:]]*[0-9]+ - |^FAILED ' "$log" | grep -v '(Skipped)$' | head -n 1 | sed 's/^[[:space:]]*//' || true)
    echo "   $label ($file): caught${how:+ by $how}"
  fi
  cp "$work/original" "$src/$file"
}

label=""
SNIPPET=""
REPLACEMENT=""
reason=""
export SNIPPET REPLACEMENT
# One record: `# label`, `<<< snippet`, `>>> replacement`, then optionally
# `=== reason`; a blank line ends it.
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    '# '*) label=${line#'# '} ;;
    '<<< '*) SNIPPET=${line#'<<< '} ;;
    '>>> '*) REPLACEMENT=${line#'>>> '} ;;
    '=== '*) reason=${line#'=== '} ;;
    '')
      if [ -n "$label" ]; then try_fault "$@"; fi
      label="" SNIPPET="" REPLACEMENT="" reason=""
      ;;
  esac
done <"$list"
if [ -n "$label" ]; then try_fault "$@"; fi

# The tree is built once more as it is, so build/mutate/src holds no fault.
build_and_test || true

echo "== $run faults planted, $caught caught"
status=0
if [ -n "$explained" ]; then
  echo "survivors that change nothing:$explained"
fi
if [ -n "$survivors" ]; then
  echo "SURVIVORS:$survivors"
  status=1
fi
if [ -n "$broken" ]; then
  echo "faults to mend in this list:$broken"
  status=1
fi
[ "$status" -eq 0 ] && echo "mutate.sh: every fault caught or explained"
exit "$status"

# The faults. Snippets are short and specific, so that they survive code
# moving between files; each must stay unique under the folders searched.
: <<'__FAULTS__'
# the carry through a block of nothing but lead bytes dropped
<<< *carry = carryOut ^ (in & Mask{other == 0});
>>> *carry = carryOut;

# the carry into a block flips only its first byte, not its first run
<<< return evenCarry ^ (firstRun & (0 - in));
>>> return evenCarry ^ (firstRun & 1 & (0 - in));

# a three-byte separator's middle letter compared in one case only
<<< const unsigned char secondOr = folds && IsAsciiLetter(second) ? 0x20 : 0;
>>> const unsigned char secondOr = 0;

# the middle byte's test one byte off
<<< Passing<V>(w.head + 1, V::Splat(s->secondOr),
>>> Passing<V>(w.head + 2, V::Splat(s->secondOr),

# three-byte separators decided by their masks even where hits are verified
<<< if (middleTested && !s->verify) return accepted;
>>> if (middleTested) return accepted;

# the AVX-512 copy of a run takes its second half from the first
<<< _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
>>> _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));

# the exact copy forgets the new string's length in its write position
<<< return written + run + t->withLength;
>>> return written + run;

# the masked load of a short text reads one byte past it
<<< _mm512_maskz_loadu_epi8(_bzhi_u64(~uint64_t{0}, count), p);
>>> _mm512_maskz_loadu_epi8(_bzhi_u64(~uint64_t{0}, count + 1), p);

# the run of expanded whole blocks takes one occurrence more than is left
<<< if (c > r.left) break;
>>> if (c > r.left + 1) break;

# the run of expanded whole blocks goes on to the text's last whole block
<<< for (; local.n - r.b >= kBlock + 128; r.b += kBlock) {
>>> for (; s->n - r.b >= kBlock; r.b += kBlock) {

# a block without occurrences in the run of expanded blocks copied from one byte on
<<< Copy64<V>(out + r.written, local.text + r.b);
>>> Copy64<V>(out + r.written, s->text + r.b + 1);

# backward parity recovery ignores a lone lead byte that ends a block
<<< s->leadBreak - b < kBlock)
>>> s->leadBreak - b < kBlock - 1)

# separators of four bytes or more taken as unable to overlap themselves
<<< if (L > kBorderTestLimit) return true;
>>> if (L >= 4) return false;

# the count after the kept occurrences ignores the hits pending in the block
<<< Popcount(static_cast<Mask>(s->pending))
>>> 0

# allKept off by one at the kept occurrences
<<< allKept = rest == 0;
>>> allKept = rest <= 1;

# expansion table writes a two-byte new string in reverse
<<< static_cast<unsigned char>(8 + w)
>>> static_cast<unsigned char>(8 + D - 1 - w)

# wide copy path starts 32 bytes from the text's end instead of 128
<<< n - b >= kBlock + 128
>>> n - b >= kBlock + 32

# the first byte after an odd run of the block before is not marked
<<< return evenCarry ^ (firstRun & (0 - in));
>>> return evenCarry ^ (firstRun & ~Mask{1} & (0 - in));

# low bits of a whole block taken as none
<<< return k >= kBlock ? kAllStarts : (Mask{1} << k) - 1;
>>> return k > kBlock ? kAllStarts : (Mask{1} << (k % kBlock)) - 1;

# FC no longer a lead byte
<<< RangeLimit(0xA1, 0xDC)
>>> RangeLimit(0xA1, 0xDB)

# quiet-block skip tests only the first of its two blocks
<<< for (unsigned i = V::kWidth; i < 2 * kBlock; i += V::kWidth)
>>> for (unsigned i = V::kWidth; i < kBlock; i += V::kWidth)

# a sequential scan lets the next occurrence start inside the last
<<< cand &= ~LowBits(uint64_t{j} + L);
>>> cand &= ~LowBits(uint64_t{j} + 1);

# the lone lead break set one byte late
<<< s->leadBreak = at + L - 1;
>>> s->leadBreak = at + L;

# a lone lead break from a block before ignored on its block's last bit
<<< breakAt < kBlock) lead &=
>>> breakAt < kBlock - 1) lead &=

# the fold bits of a long separator's late bytes stop one letter short
<<< V::Splat(RangeLimit('a', 'z'))
>>> V::Splat(RangeLimit('a', 'y'))

# the fold bits of a long separator's late bytes take { for a letter
<<< V::Splat(RangeLimit('a', 'z'))
>>> V::Splat(RangeLimit('a', '{'))

# a lone lead break at the last byte of its own block is left to the next
<<< if (uint64_t{j} + L - 1 < kBlock) {
>>> if (uint64_t{j} + L < kBlock) {

# every verified hit accepted
<<< return !s->verify || VerifyFoldedHit(s, at);
>>> return true;

# inner bytes folded even when they are no letters
<<< return t == p || (IsAsciiLetter(p) && (t | 0x20) == (p | 0x20));
>>> return t == p || ((t | 0x20) == (p | 0x20));

# the look-back over a lead run stops one block short of where the parity is known
<<< for (uint32_t b = base; b != c.at;) {
>>> for (uint32_t b = base; b - c.at > kBlock;) {

# the look-back takes the byte that ends a block for a lead byte, so a run starting at the next block's first byte is not seen to start there
<<< Mask lead = LeadBytes<V>(s->text + b, k);
>>> Mask lead = LeadBytes<V>(s->text + b, k) | Mask{1} << (kBlock - 1);

# backward parity recovery counts the run from the wrong end
<<< return (kBlock - 1 - TopBit(~lead)) & 1;
>>> return (kBlock - TopBit(~lead)) & 1;

# a k-th search past n occurrences takes n as found
<<< static_cast<uint32_t>(wanted) : s->n + 1;
>>> static_cast<uint32_t>(wanted) : s->n;

# a full batch drops the first hit it leaves pending
<<< s->pending = m;
>>> s->pending = m & (m - 1);

# the replacement takes one occurrence more than it may
<<< if (c > left) {
>>> if (c > left + 1) {

# the expansion's output length ignores the shrink of an empty new string
<<< written += first + 8 + highHits * D - highHits;
>>> written += first + 8 + highHits * D - highHits * (D == 0 ? 0 : 1);

# three-byte new strings taken for the expansion table
<<< L == 1 && d <= 2;
>>> L == 1 && d <= 3;

# a short text's last loads end one start early
<<< tailBytes = lastStart + 1;
>>> tailBytes = lastStart;

# the one-shot mode 1 is never used up
<<< if (gStrState.checkType == 1) gStrState.checkType = 0;
>>> if (gStrState.checkType == 2) gStrState.checkType = 0;

# Replace leaves the first-only flag set
<<< gStrState.firstOnly = 0;
>>> gStrState.firstOnly = 1;

# the mode keeps only 15 bits
<<< static_cast<uint16_t>(type & 0xFFFF)
>>> static_cast<uint16_t>(type & 0x7FFF)

# ReplaceAll reads its strings before it locks them
<<< TextCall<ReadAfterLock>(strings
>>> TextCall<ReadBeforeLock>(strings

# strings unlocked in reverse order
<<< for (HostString string : strings) UnlockString(string);
>>> for (size_t i = N; i-- > 0;) UnlockString(strings[i]);

# a count of 2^31 fields wraps to a negative count
<<< if (found >= kMaxFieldCount)
>>> if (found > kMaxFieldCount)

# a result of exactly the longest host string refused
<<< return length <= kMaxResultLength;
>>> return length < kMaxResultLength;

# a field after the first starts one byte into the separator
<<< const uint64_t start = wanted >= 2 ? beforeLast + separatorLength : 0;
>>> const uint64_t start = wanted >= 2 ? beforeLast + 1 : 0;

# a double-byte character ending in an upper-case letter no longer verified
<<< letterTrail |= IsAsciiLetter(P[++i]);
>>> letterTrail |= P[++i] >= 0x61 && P[i] <= 0x7A;

# the lone-lead test stops one character early
<<< while (i + 1 < L) i += CharLen(P, L, i);
>>> while (i + 2 < L) i += CharLen(P, L, i);

# lead runs that start on an even byte taken as odd ones
<<< const Mask oddRunStarts = lead & ~follows & ~kEven;
>>> const Mask oddRunStarts = lead & ~follows & kEven;

# whole vectors written up to the output's end, without the room they need
<<< limit - written >= gap + kBlock + 128 + c * d
>>> limit - written >= gap + kBlock + c * d

# the last byte of a block after an occurrence is not copied with it
<<< if (p.from < b + kBlock) {
>>> if (p.from + 1 < b + kBlock) {
=== the byte stays uncopied only until the next copy, which starts at the first byte not copied: the next block's gap, an occurrence's run or the text's rest

# the replacement's output block is never released
<<< ReleaseReplaced(&replaced, &gKeptOutput);
>>> (void)replaced;

# a kept block one byte too small taken for the result
<<< if (kept->capacity >= limit) {
>>> if (kept->capacity + 1 >= limit) {

# a kept block too small dropped without being released
<<< ReleaseKeptOutput(kept);
>>> *kept = KeptOutput{nullptr, 0};

# an output block past the bound kept
<<< out->limit <= kKeptOutputMost
>>> out->limit <= kMaxResultLength

# a field past the one after the last occurrence taken as the last field
<<< if (found + 1 == wanted) {
>>> if (found + 1 <= wanted) {

# an empty separator counts no field
<<< *counted = {1, StrErrNoSeparator};
>>> *counted = {0, StrErrNoSeparator};

# an empty old string gives the null string instead of the source
<<< return ReplaceStart::SourceItself;
>>> return ReplaceStart::NullString;

# a built string of another length taken as success
<<< if (HostStringLength(result) != count)
>>> if (result == nullptr && count != 0)

# a record of length -1 read as holding text
<<< string->length < 0
>>> string->length < -1

# a separator as long as the text never searched
<<< .done = L > n,
>>> .done = L >= n,

# the quiet-block skip tests a pair of blocks that reaches past the text
<<< for (; b + kBlock <= wholeEnd; b += 2 * kBlock)
>>> for (; b <= wholeEnd; b += 2 * kBlock)

# the ASCII word test of validation leaves the word's last byte unchecked
<<< return (word & 0x8080808080808080u) == 0;
>>> return (word & 0x0080808080808080u) == 0;

# validation reads the byte after a lead byte that ends the text
<<< IsSjisLead(b) && n - i > 1
>>> IsSjisLead(b) && n - i >= 1

# validation takes a word of ASCII from seven bytes left on
<<< if (n - i >= 8 && AllAscii(text + i))
>>> if (n - i >= 7 && AllAscii(text + i))

# validation's blocks read the byte after a lead byte that ends the last whole block and the text
<<< if (i == n || !IsSjisTrail(text[i])) return {true, i - 1};
>>> if (!IsSjisTrail(text[i])) return {true, i - 1};

# validation's 16-byte vectors leave their last byte unchecked as a start
<<< c.badStart |= bits(badStart) << (16 * k);
>>> c.badStart |= (bits(badStart) & 0x7FFF) << (16 * k);

# validation's blocks forget a lead byte that ends the block before
<<< *carry = __builtin_add_overflow(oddStarts, lead, &evenRuns) ? 1 : 0;
>>> *carry = __builtin_add_overflow(oddStarts, lead, &evenRuns) ? 0 : 0;

# the UTF-8 notice decides on two long sequences
<<< if (longSequences >= 3) return true;
>>> if (longSequences >= 2) return true;

# the UTF-8 notice wants four long sequences
<<< if (longSequences >= 3) return true;
>>> if (longSequences >= 4) return true;

# the UTF-8 notice counts two-byte sequences as long
<<< if (length >= 3) ++longSequences;
>>> if (length >= 2) ++longSequences;

# the UTF-8 notice reads one byte more than its block
<<< constexpr size_t kBlock = size_t{64} << 10;
>>> constexpr size_t kBlock = (size_t{64} << 10) + 1;

# UTF-16 halves taken for well-formed UTF-8
<<< if (lead == 0xED) high = 0x9F;
>>> if (lead == 0xED) high = 0xA0;

# UTF-8 past U+10FFFF taken as well-formed
<<< if (lead == 0xF4) high = 0x8F;
>>> if (lead == 0xF4) high = 0x90;

# a full batch of a line's separators taken as its last
<<< h.more = status == VOK_OK && written == kHitsAtOnce;
>>> h.more = status == VOK_OK && written > kHitsAtOnce;

# a refused caller allocator leaves the scan's working buffers held
<<< if (out == nullptr) {
>>> if (out == nullptr) { return VOK_ERR_NO_MEMORY;

# a search whose scan is refused leaves its own block held
<<< if (!StartSearchCursor(&s->cursor, q, from < q.n ? from : q.n)) {
>>> if (!StartSearchCursor(&s->cursor, q, from < q.n ? from : q.n)) { return VOK_ERR_NO_MEMORY;

# the module's split, rows and columns keep their batch of offsets
<<<   free(walk->at);
>>>   (void)walk->at;

# a batch's offsets not yet taken dropped when the next is fetched
<<<   memmove(walk->at, walk->at + walk->i, (walk->n - walk->i) * sizeof *walk->at);
>>>   (void)0;

# the module's split counts only what its first batch holds
<<<         (maxsplit < 0 || (uint64_t)maxsplit > cuts)) {
>>>         (maxsplit < 0 && (uint64_t)maxsplit > cuts)) {

# a line's separators past the batch left unfetched
<<<   while (!walk->done &&
>>>   while (0 &&

# a separator that ends on the CR left out taken for the next line's
<<<   while (walk->i < walk->n && walk->at[walk->i] < fields->line.next) {
>>>   while (0) {

# a column added late holds no None for the lines before
<<<     for (size_t above = 0; above < r; ++above) {
>>>     for (size_t above = 0; above < r * 0; ++above) {

# a field's reference kept when it is added to its list
<<<   int added = PyList_Append(list, item) == 0;
>>>   int added = PyList_Append(list, item) == 0; Py_INCREF(item);

# the module's find_all keeps its offsets on an error
<<<     vok_py_offsets_free(&found);
>>>     (void)found;

# the module's rows turns the collector on though the caller had it off
<<<     if (collecting) PyGC_Enable();
>>>     PyGC_Enable(); (void)collecting;

# the module's CSV records turn the collector on though the caller had it off
<<<   if (collector_on) PyGC_Enable();
>>>   PyGC_Enable(); (void)collector_on;

# the status not cleared when a text call starts
<<< void BeginTextCall() { gStrState.status = StrNoError; }
>>> void BeginTextCall() {}
=== every text call sets the status from its operation's result before it ends, so the clear at its start is overwritten on every path

# a batch's last block flattened in place though its writes do not fit
<<< max - got >= FlattenedWrites<V, uint32_t>(Popcount(m))) {
>>> max - got >= Popcount(m)) {

# the whole blocks' loop flattens a block when fewer than a block's writes are left
<<< if (max - got < kBlock) return LeavePending(s, m, b);
>>> if (max - got < kBlock - 8) return LeavePending(s, m, b);

# the 32-bit batch flattens a block when fewer than a block's writes are left
<<< if (max - got < kBlock) return take(m, b, shape);
>>> if (max - got < kBlock - 8) return take(m, b, shape);

# the 64-bit batch flattens a pending block in place though its writes do not fit
<<< max - got >= FlattenedWrites<V, uint64_t>(Popcount(left))
>>> max - got >= Popcount(left)

# a block without a hit is taken as writing nothing, though its flatten writes a group
<<< return count == 0 ? step : (count + step - 1) / step * step;
>>> return count == 0 ? 0 : (count + step - 1) / step * step;

# the scalar flatten stops a group early on a block of 4k + 1 hits
<<< } while (i < count);
>>> } while (i + 1 < count);

# the AVX-512 flatten's later groups of eight repeat its first
<<< reinterpret_cast<const __m128i*>(spill + i);
>>> reinterpret_cast<const __m128i*>(spill);

# the cursor keeps a whole batch that begins before `from`
<<< if (hits[0] >= c->from) {
>>> if (hits[batch - 1] >= c->from) {

# a resume inside a run of one low byte starts a byte late
<<< return start + (at - start) / q.L * q.L;
>>> return start + (at - start + 1) / q.L * q.L;

# a resume takes a run of letters for a run of one low byte
<<< if (b >= 0x40) return false;
>>> if (b >= 0x80) return false;

# a find inside a run of one low byte takes the wrong parity of its start
<<< const size_t into = RemainderOf(from - s, L);
>>> const size_t into = RemainderOf(from - s + 1, L);

# a find inside a run of one low byte takes a run one byte short of L
<<< if (end == p + L) return {p, true};
>>> if (end + 1 >= p + L) return {p, true};

# a find's one-word test of a short pattern compares one byte fewer
<<< return (Word(p) ^ all) << (64 - 8 * L) == 0;
>>> return (Word(p) ^ all) << (72 - 8 * L) == 0;

# a find's run start found in the 64 bytes before it one byte late
<<< return InRun(text, n, b, L, from, from - 64 + after);
>>> return InRun(text, n, b, L, from, from - 63 + after);

# a find's run start found past those 64 bytes one byte early
<<< return at - 64 + after;
>>> return at - 65 + after;

# a find past the grid looks for the run's end from the grid, where a new run may have begun
<<< size_t end = from;
>>> size_t end = from + (p - from);

# a find over many runs too short for the pattern gives up instead of scanning on
<<< if (shortRuns == kShortRuns) return {p, false};
>>> if (shortRuns == kShortRuns) return {n, true};

# the look-back for a clean cut misses a possible start just before it
<<< if (MayStartAt(q, tested)) lowestStart = tested;
>>> if (MayStartAt(q, tested) && tested + 1 < c) lowestStart = tested;

# a long piece aligned on a cut that is not clean
<<< LatestCleanCut(q, c - 1, c, begin, q.L) == c)
>>> true)

# a block's bad trail byte blamed on itself, not on its lead byte
<<< return (trails >> at & 1) != 0 ? at - 1 : at;
>>> return at;

# validation's block loop takes a lead byte that ends the blocks as whole
<<< if (i == n || !IsSjisTrail(text[i])) return {true, i - 1};
>>> if (i == n) return {true, i - 1};

# the library's CSV reader keeps the fields of the record before
<<<     c->marks.size = 0;
>>>     (void)0;

# the library's CSV reader ends a quoted field at a doubled quote
<<<         if (quote + 1 < avail && text[quote + 1] == '"') {
>>>         if (false && quote + 1 < avail && text[quote + 1] == '"') {

# the library's CSV reader names the line after a record's first
<<<     c->recordLine = c->line;
>>>     c->recordLine = c->line + 1;

# the wide kernels return with the vector registers' upper halves in use
<<< if constexpr (ClearsUpperHalves<V>) V::ClearUpperHalves();
>>> if constexpr (false && ClearsUpperHalves<V>) V::ClearUpperHalves();

# validation's AVX2 loops return with the vector registers' upper halves in use
<<< const BlocksRead read = FirstInvalidInBlocks(text, n);
>>> const BlocksRead read = FirstInvalidInBlocks(text, n); if (n > 0) return read;
=== the native build's loop happens to leave the upper halves clear by itself; under the asan preset's build it does not, and VectorStateTest fails

__FAULTS__
