#!/bin/sh
# vokhost conv and check in bounded memory: 200 MB through a pipe, as lines
# and as one line without a line end, with the address space limited to
# 32 MB (ulimit -v), which a program that held its input or output could
# not stay under. Natively only: a sanitizer reserves far more.
# Usage: conv_memory.sh VOKHOST
set -u
program=$1
limit=32768  # KiB
failed=0
line=$(printf '\225\134\216\246,\203\134x')  # 表示,ソx in CP932: 8 bytes
utf8=$(printf '\350\241\250\347\244\272,\343\202\275x')
lines=20000000

# run NAME EXPECTED COMMAND...: the command's output size and exit status.
run() {
  name=$1 expected=$2
  shift 2
  got=$("$@" | wc -c)
  if [ "$got" != "$expected" ]; then
    echo "$name: $got bytes out, not $expected (out of memory?)" >&2
    failed=1
  fi
}

vokhost() { (ulimit -v $limit && exec "$program" "$@"); }

run "conv --to-utf8, lines" $((lines * 12)) \
  sh -c 'yes "$1" | head -n "$2" | { ulimit -v "$3" && exec "$4" conv --to-utf8; }' \
  - "$line" $lines $limit "$program"
run "conv --to-utf8, one line" $((lines * 11)) \
  sh -c 'yes "$1" | head -n "$2" | tr -d "\n" | { ulimit -v "$3" && exec "$4" conv --to-utf8; }' \
  - "$line" $lines $limit "$program"
run "conv --from-utf8, one line" $((lines * 8)) \
  sh -c 'yes "$1" | head -n "$2" | tr -d "\n" | { ulimit -v "$3" && exec "$4" conv --from-utf8; }' \
  - "$utf8" $lines $limit "$program"
report=$(yes "$line" | head -n $lines | tr -d '\n' | vokhost check)
case $report in
  "standard input: valid CP932; "*) ;;
  *) echo "check, one line: '$report'" >&2; failed=1 ;;
esac
exit $failed
