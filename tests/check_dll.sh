#!/bin/sh
# The DLL must be built for the expected machine, export exactly the names
# given and import KERNEL32.dll and msvcrt.dll and nothing else.
# It carries no AVX-512 kernel, so it holds no AVX-512 instruction (zmm,
# mask or upper xmm/ymm registers) either: one run when it loads would
# fault on every processor without AVX-512.
# Usage: check_dll.sh DLL OBJDUMP FORMAT EXPORT...
#   FORMAT: pei-i386 or pei-x86-64
set -eu
dll="$1"
objdump="$2"
want_format="$3"
shift 3
want_exports=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
format=$("$objdump" -f "$dll" | sed -n 's/.*file format \([^ ]*\).*/\1/p')
dump=$("$objdump" -p "$dll")
exports=$(printf '%s\n' "$dump" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  grep -E '^[[:space:]]+\[' | awk '{print $NF}' | LC_ALL=C sort | tr '\n' ' ')
imports=$(printf '%s\n' "$dump" | awk '/DLL Name:/ {print $3}' |
  tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
fail=0
if [ "$format" != "$want_format" ]; then
  echo "file format $format, expected $want_format"; fail=1
fi
if [ "$exports" != "$want_exports" ]; then
  echo "unexpected exports: $exports"; fail=1
fi
if [ "$imports" != "kernel32.dll msvcrt.dll " ]; then
  echo "imports $imports; expected exactly KERNEL32.dll and msvcrt.dll"; fail=1
fi
avx512=$("$objdump" -d "$dll" |
  grep -E -m 3 '%zmm|%k[0-7]|%[xy]mm(1[6-9]|2[0-9]|3[01])' || true)
if [ -n "$avx512" ]; then
  echo "AVX-512 instructions in the DLL:"; printf '%s\n' "$avx512"; fail=1
fi
[ "$fail" -eq 0 ] && echo "$format; exports: $exports; imports: $imports"
exit "$fail"
