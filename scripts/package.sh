#!/bin/sh
# Builds the release presets and makes, under build/dist/:
#   vokstr-VERSION-windows.zip        vokstr-x86.dll and vokstr-x64.dll,
#                                     vokhost-x86.exe and vokhost-x64.exe,
#                                     c/ (the C library: include/vokstr.h,
#                                     x86/ and x64/ libvokstr-1.dll with
#                                     libvokstr.dll.a and libvokstr-1.def),
#                                     ide.md, vokhost.md, c.md (from docs/),
#                                     CHANGELOG.md, SHA256SUMS
#   vokstr-VERSION-linux-x86_64.tar.gz  the `cmake --install` tree: bin/vokhost,
#                                     lib/vokstr/ (vokstr.so, vokhost),
#                                     share/doc/vokstr/ (README.md,
#                                     CHANGELOG.md, docs/), SHA256SUMS
#   vokstr-VERSION-debug.tar.gz       the .debug files of every shipped file
#   SHA256SUMS                        of the archives
# The win32 and win64 suites run first (under wine, through their workflow
# presets) on the same configuration; tests/check_package.sh then unpacks
# the archives, checks that each shipped file is byte for byte the one the
# suites tested and loads each plug-in with the independent loader.
#
# The archives are the same bytes for the same commit wherever and
# whenever they are built (tests/check_reproducible.sh builds them again in
# another clone and compares): every entry carries the commit's time (or
# SOURCE_DATE_EPOCH), in name order, with fixed owners and modes.
#
# Usage: scripts/package.sh [--tested | --archives]
#   --tested    skip the suites: scripts/test.sh has just run them
#   --archives  only the release presets and the archives, unchecked (the
#               second build of tests/check_reproducible.sh)
set -eu
cd "$(dirname "$0")/.."

suites=yes
case "${1:-}" in
  --tested) suites=no ;;
  --archives) suites=none ;;
  '') ;;
  *) echo "usage: scripts/package.sh [--tested | --archives]" >&2; exit 2 ;;
esac
sh scripts/deps.sh build test package
# The wine servers of the suites and the checks end with the script, even
# when a step fails.
trap 'sh scripts/wine_servers.sh --stop' EXIT

CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
export CTEST_PARALLEL_LEVEL
if [ "$suites" = none ]; then
  :
elif [ "$suites" = yes ]; then
  for workflow in native win32 win64; do
    echo "== $workflow suites"
    cmake --workflow --preset "$workflow"
  done
else
  # The tested builds are still needed for the comparison and the loaders.
  for preset in native win32 win64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target vokstr vokstr_shared vokhost independent_loader >/dev/null
  done
fi
for workflow in release-linux release-win32 release-win64; do
  echo "== $workflow"
  cmake --workflow --preset "$workflow"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build/release-linux/CMakeCache.txt)
dist=build/dist
rm -rf "$dist"
mkdir -p "$dist/stage"
# Every file in the archives carries the time of the last commit.
stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
sums() { # the SHA-256 of every file below the folder $1, by relative name
  (cd "$1" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)
}
# The modes whatever the umask, then the one time on every entry.
settle() {
  chmod -R u=rwX,go=rX "$1"
  find "$1" -exec touch -h -d "@$stamp" {} +
}

windows=vokstr-$version-windows
for preset in release-win32 release-win64; do
  cmake --install "build/$preset" --prefix "$dist/stage/$windows" --component runtime >/dev/null
done
sums "$dist/stage/$windows"
settle "$dist/stage/$windows"
# zip writes local time: UTC, whatever the machine's zone.
(cd "$dist/stage" && find "$windows" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "../$windows.zip")

linux=vokstr-$version-linux-x86_64
cmake --install build/release-linux --prefix "$dist/stage/$linux" --component runtime >/dev/null
sums "$dist/stage/$linux"
settle "$dist/stage/$linux"
tar -C "$dist/stage" --sort=name --owner=0 --group=0 --numeric-owner \
  -czf "$dist/$linux.tar.gz" "$linux"

debug=vokstr-$version-debug
for preset in release-linux release-win32 release-win64; do
  cmake --install "build/$preset" --prefix "$dist/stage/$debug/$preset" --component debug >/dev/null
done
settle "$dist/stage/$debug"
tar -C "$dist/stage" --sort=name --owner=0 --group=0 --numeric-owner \
  -czf "$dist/$debug.tar.gz" "$debug"

rm -rf "$dist/stage"
(cd "$dist" && sha256sum "$windows.zip" "$linux.tar.gz" "$debug.tar.gz" >SHA256SUMS)

[ "$suites" = none ] && exit 0
sh tests/check_package.sh "$dist/$windows.zip" "$dist/$linux.tar.gz" "$version"
ls -l "$dist"
