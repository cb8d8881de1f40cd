#!/bin/sh
# vokhost at the head of a shell pipeline whose reader stops after one byte
# (head -c 1): it ends quietly with 141, natively and under wine alike.
# Usage: closed_pipe.sh VOKHOST [EMULATOR...]
set -u
program=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# More output than a pipe and vokhost's buffer hold.
awk 'BEGIN { for (i = 0; i < 400000; i++) printf "%d,b\r\n", i }' >"$dir/in.csv"
failed=0
for command in "--lines --raw call vok_NthField - , 1" "--raw cut -d , -f 1"; do
  # shellcheck disable=SC2086
  { LANG=C.UTF-8 "$@" "$program" $command <"$dir/in.csv" 2>"$dir/err"
    echo $? >"$dir/status"; } | head -c 1 >/dev/null
  status=$(cat "$dir/status")
  if [ "$status" != 141 ] || [ -s "$dir/err" ]; then
    echo "vokhost $command: exit $status, standard error:" >&2
    cat "$dir/err" >&2
    failed=1
  fi
done
exit "$failed"
