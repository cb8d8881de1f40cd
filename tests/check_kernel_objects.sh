#!/bin/sh
# No code of a vector kernel may run before the kernel is chosen: an object
# built for an instruction set the processor may lack must have no
# initializer that runs at load (the shipped DLL would then fail to load
# on such a processor, whatever kernel it would choose).
# Usage: tests/check_kernel_objects.sh NM OBJECT...
set -eu
nm=$1
shift
fail=0
for object in "$@"; do
  case "$object" in
    *scan_sse2* | *scan_avx2* | *scan_avx512* | *scan_neon*) ;;
    *) continue ;;
  esac
  if "$nm" "$object" | grep -q '_GLOBAL__sub_I'; then
    echo "runs at load: $object" >&2
    fail=1
  fi
done
[ "$fail" -eq 0 ] && echo "no kernel code runs at load"
exit "$fail"
