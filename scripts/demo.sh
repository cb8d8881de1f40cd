#!/bin/sh
# Builds the plug-in for Linux and for 32-bit Windows, then shows it at
# work on the Shift_JIS sample through the vokhost command.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh build test

jobs=$(nproc 2>/dev/null || echo 2)
for preset in native win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >/dev/null
  echo "built build/$preset/bin/$( [ $preset = win32 ] && echo vokstr.dll || echo vokstr.so)"
done

# vokhost shows Shift_JIS in the terminal's encoding; without a locale,
# assume a UTF-8 terminal.
if [ -z "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ]; then export LC_ALL=C.UTF-8; fi

vokhost=build/native/bin/vokhost
sample=samples/products.csv
show() {
  echo
  echo "\$ vokhost $*"
  "$vokhost" "$@"
}
show methods
show --lines call vok_CountFields @$sample ,
show --lines call vok_NthField @$sample , 2
show --lines call vok_NthField @$sample , 4
# The path column holds kanji whose second byte is a backslash (表, 能):
# only the real backslashes cut it.
show --lines call vok_CountFields @$sample x:5C
show --lines call vok_ReplaceAll @$sample x:5C /
