#!/bin/sh
# Unpacks the release archives and checks what a user gets: the listed
# files and their SHA-256 sums; each plug-in DLL under 400,000 bytes (the
# batches' offsets flattened in every kernel and scan kind, in 32-bit and
# 64-bit forms from one kernel table that the C library shares, took the
# 32-bit one from 295 KB to 372 KB; the C library's under 600,000) and the .so
# (which carries the AVX-512 kernel too) under 450,000,
# without debug information, byte for byte the file that the suites of its
# build tested; the DLLs' imports, exports, machine and version resources;
# each plug-in loaded by the independent loader (the DLLs under wine), the
# C library's DLLs with their import libraries, .defs and header, and
# each vokhost calling the plug-in it finds beside itself (a Windows one
# given the DLL of the other width says so).
# Usage: check_package.sh WINDOWS_ZIP LINUX_TARBALL VERSION   (from the top
# of the source tree, after scripts/package.sh has built the tested builds)
set -eu
zip="$1"
tarball="$2"
version="$3"
root=$(pwd)
work=$(mktemp -d)
# The wine servers the checks start, one per Windows build, end with them.
finish() {
  sh "$root/scripts/wine_servers.sh" --stop
  rm -rf "$work"
}
trap finish EXIT
fail=0
bad() { echo "package: $*"; fail=1; }

# The plug-in file FILE, shipped from the build BUILD: under LIMIT bytes,
# stripped and the tested file itself.
shipped() {
  size=$(wc -c <"$1")
  [ "$size" -lt "$4" ] || bad "$1 has $size bytes, $4 or more"
  if "$2" -h "$1" | grep -q '\.debug_'; then bad "$1 carries debug information"; fi
  cmp -s "$1" "$3" || bad "$1 is not the tested $3"
}
# Runs vokhost from the folder DIR (through RUN, a wine launcher or
# nothing) and expects the answer 2: 95 5C is one kanji.
fields() {
  got=$(cd "$1" && shift && "$@" call vok_CountFields x:955C5C41 x:5C 2>/dev/null) || true
  [ "$got" = 2 ] || bad "$* gave '$got' for CountFields, expected 2"
}

unzip -q "$zip" -d "$work/windows"
dir="$work/windows/vokstr-$version-windows"
listing=$(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
c_files="c/include/vokstr.h"
for arch in x64 x86; do
  c_files="$c_files c/$arch/libvokstr-1.def c/$arch/libvokstr-1.dll c/$arch/libvokstr.dll.a"
done
[ "$listing" = "CHANGELOG.md SHA256SUMS c.md $c_files ide.md vokhost-x64.exe vokhost-x86.exe vokhost.md vokstr-x64.dll vokstr-x86.dll " ] ||
  bad "the Windows archive holds $listing"
(cd "$dir" && sha256sum --quiet -c SHA256SUMS) || bad "Windows SHA256SUMS"
for arch in x86 x64; do
  if [ "$arch" = x86 ]; then
    build=win32 tools=i686-w64-mingw32 format=pei-i386 text="32-bit x86"
  else
    build=win64 tools=x86_64-w64-mingw32 format=pei-x86-64 text="64-bit x86-64"
  fi
  bin="$root/build/$build/bin"
  dll="$dir/vokstr-$arch.dll"
  host="$dir/vokhost-$arch.exe"
  shipped "$dll" "$tools-objdump" "$bin/vokstr.dll" 400000
  cmp -s "$host" "$bin/vokhost.exe" || bad "$host is not the tested vokhost.exe"
  sh tests/check_dll.sh "$dll" "$tools-objdump" "$format" REALPluginMain || fail=1
  # The C library: the tested DLL, exporting what the .def beside it lists;
  # under 600,000 bytes, for it carries the conversion's tables too.
  c_dll="$dir/c/$arch/libvokstr-1.dll"
  shipped "$c_dll" "$tools-objdump" "$bin/libvokstr-1.dll" 600000
  sh tests/check_dll.sh "$c_dll" "$tools-objdump" "$format" \
    $(sed -n 's/^    \(vok_[a-z0-9_]*\)$/\1/p' "$dir/c/$arch/libvokstr-1.def") || fail=1
  sh tests/check_version.sh "$c_dll" "$tools-windres" "$version" "$text" libvokstr-1.dll || fail=1
  cmp -s "$dir/c/include/vokstr.h" include/vokstr.h || bad "c/include/vokstr.h is not include/vokstr.h"
  for file in vokstr-$arch.dll vokhost-$arch.exe; do
    sh tests/check_version.sh "$dir/$file" "$tools-windres" "$version" "$text" "$file" || fail=1
  done
  wine="$root/build/$build/wine-run.sh"
  (cd "$dir" && "$wine" "$bin/independent_loader.exe" "./vokstr-$arch.dll") || bad "independent loader, $arch"
  # With no --plugin: the DLL of its own width beside it, by its shipped name.
  fields "$dir" "$wine" "./vokhost-$arch.exe"
  if [ "$arch" = x86 ]; then other=x64 width="64-bit (x64)"; else other=x86 width="32-bit (x86)"; fi
  said=$(cd "$dir" && LANG=C.UTF-8 "$wine" "./vokhost-$arch.exe" --plugin "vokstr-$other.dll" methods 2>&1) || true
  case $said in
    *"'vokstr-$other.dll': it is a $width DLL"*"--plugin FILE with vokstr-$arch.dll"*) ;;
    *) bad "vokhost-$arch.exe given vokstr-$other.dll says: $said" ;;
  esac
done

mkdir "$work/linux"
tar -C "$work/linux" -xzf "$tarball"
dir="$work/linux/vokstr-$version-linux-x86_64"
listing=$(cd "$dir" && find . ! -type d ! -path './share/doc/vokstr/docs/*' | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "SHA256SUMS bin/vokhost include/vokstr.h lib/libvokstr.a lib/libvokstr.so lib/libvokstr.so.${version%%.*} lib/libvokstr.so.$version lib/pkgconfig/vokstr.pc lib/vokstr/vokhost lib/vokstr/vokstr.so share/bash-completion/completions/vokhost share/doc/vokstr/CHANGELOG.md share/doc/vokstr/README.md share/man/man1/vokhost.1 " ] ||
  bad "the Linux archive holds $listing"
# The pages of docs/, all of them, beside the README that links them.
pages=$(cd "$dir/share/doc/vokstr/docs" 2>/dev/null && ls | tr '\n' ' ')
[ "$pages" = "$(cd "$root/docs" && ls ./*.md | sed 's|^\./||' | tr '\n' ' ')" ] ||
  bad "the Linux archive's docs/ holds $pages"
# The man page of this version, dated with its CHANGELOG section.
grep -q "^\.TH VOKHOST \"1\" \"[A-Z][a-z]* [0-9]*\" \"vokhost $version\"" "$dir/share/man/man1/vokhost.1" ||
  bad "the man page is not that of a dated vokhost $version: $(grep '^\.TH' "$dir/share/man/man1/vokhost.1")"
(cd "$dir" && sha256sum --quiet -c SHA256SUMS) || bad "Linux SHA256SUMS"
bin="$root/build/native/bin"
shipped "$dir/lib/vokstr/vokstr.so" objdump "$bin/vokstr.so" 450000
cmp -s "$dir/lib/vokstr/vokhost" "$bin/vokhost" || bad "vokhost is not the tested one"
sh tests/check_so.sh "$dir/lib/vokstr/vokstr.so" REALPluginMain || fail=1
(cd "$dir/lib/vokstr" && "$bin/independent_loader" ./vokstr.so) || bad "independent loader, Linux"
# Through the link in bin/: vokhost finds the plug-in beside its real file.
fields "$dir" ./bin/vokhost

# The README names this version's archives.
for archive in "$(basename "$zip")" "$(basename "$tarball")"; do
  grep -qF "$archive" README.md || bad "README.md does not name $archive"
done

[ "$fail" -eq 0 ] && echo "package: both archives hold the tested files, and each plug-in loads"
exit "$fail"
