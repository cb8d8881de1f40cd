#!/bin/sh
# The DLL must export exactly REALPluginMain and import only system DLLs.
set -eu
dll="$1"
dump=$(i686-w64-mingw32-objdump -p "$dll")
exports=$(printf '%s\n' "$dump" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  grep -E '^[[:space:]]+\[' | awk '{print $NF}')
imports=$(printf '%s\n' "$dump" | awk '/DLL Name:/ {print $3}' | sort -u)
fail=0
if [ "$exports" != "REALPluginMain" ]; then
  echo "unexpected exports: $exports"; fail=1
fi
for dll_name in $imports; do
  case "$(printf '%s' "$dll_name" | tr 'A-Z' 'a-z')" in
    kernel32.dll|msvcrt.dll|user32.dll|advapi32.dll|ntdll.dll) ;;
    api-ms-win-crt-*.dll|ucrtbase.dll) ;;
    *) echo "imports a non-system DLL: $dll_name"; fail=1 ;;
  esac
done
[ "$fail" -eq 0 ] && echo "exports: $exports; imports: $(echo $imports)"
exit "$fail"
