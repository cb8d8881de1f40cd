#!/bin/sh
# The C library's import library and .def name its DLL and exactly the
# functions given, so that a program linked with either (MinGW's ld, or
# MSVC's lib.exe /def) loads that DLL and finds every function.
# Usage: check_import_library.sh IMPORT_LIBRARY DEF NM DLL_NAME NAME...
set -eu
library="$1"
def="$2"
nm="$3"
dll="$4"
shift 4
want=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
fail=0
# 32-bit x86 names carry a leading underscore: __imp__vok_count.
imports=$("$nm" "$library" | sed -n 's/.* I __imp__\{0,1\}\(vok_[a-z0-9_]*\)$/\1/p' |
  LC_ALL=C sort -u | tr '\n' ' ')
[ "$imports" = "$want" ] || { echo "$library imports: $imports; expected $want"; fail=1; }
grep -a -q -F "$dll" "$library" || { echo "$library does not name $dll"; fail=1; }
listed=$(sed -n 's/^    \(vok_[a-z0-9_]*\)$/\1/p' "$def" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "$want" ] || { echo "$def lists $listed; expected $want"; fail=1; }
grep -q "^LIBRARY $dll\$" "$def" || { echo "$def does not name $dll"; fail=1; }
[ "$fail" -eq 0 ] && echo "$dll: import library and .def: $want"
exit "$fail"
