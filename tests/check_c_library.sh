#!/bin/sh
# Installs the build into a scratch prefix, then compiles a C program of
# the library's users against the installed header as C99 with every
# warning an error, links it through pkg-config, once with libvokstr.so and
# once with libvokstr.a, and runs both.
# Usage: tests/check_c_library.sh BUILD_DIR SOURCE_DIR [LINK_FLAGS]
#   LINK_FLAGS: the build's own (a sanitizer's runtime), added to each link
set -eu
build=$1
source=$2
link=${3:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --component runtime >/dev/null
libdir=$(dirname "$(find "$prefix" -name vokstr.pc)")/..
export PKG_CONFIG_PATH="$libdir/pkgconfig"
flags="-std=c99 -Wall -Wextra -pedantic -Werror $link"
cc $flags -o "$prefix/shared" "$source/tests/external/c_api_example.c" \
  $(pkg-config --cflags --libs vokstr) -pthread
LD_LIBRARY_PATH="$libdir" "$prefix/shared"
cc $flags -o "$prefix/static" "$source/tests/external/c_api_example.c" \
  $(pkg-config --cflags vokstr) "$libdir/libvokstr.a" -pthread
"$prefix/static"
ldd "$prefix/static" | grep -q libvokstr && { echo "static program loads libvokstr" >&2; exit 1; }
# The kernel named in the environment runs; a name the processor cannot
# run, or no kernel's name, changes nothing.
best=$("$prefix/static" | sed -n 's/^kernel \([a-z0-9]*\):.*/\1/p')
unsupported=neon
[ "$best" = neon ] && unsupported=avx512
for forced in scalar:scalar nonsense:$best $unsupported:$best $best:$best; do
  name=${forced%%:*}
  want=${forced#*:}
  got=$(VOKSTR_FORCE_KERNEL=$name "$prefix/static" | sed -n 's/^kernel \([a-z0-9]*\):.*/\1/p')
  [ "$got" = "$want" ] || { echo "VOKSTR_FORCE_KERNEL=$name ran $got, not $want" >&2; exit 1; }
done
echo "installed C library: shared and static ok"
