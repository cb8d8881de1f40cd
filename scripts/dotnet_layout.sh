#!/bin/sh
# Stages what dotnet/Vokstr.csproj packs beside its sources, in NuGet's
# layout, from the project's builds: the C library of each runtime
# (runtimes/RID/native/) and the version (vokstr.props, from the CMake
# project). Then, where a .NET SDK is installed:
#   dotnet pack dotnet/Vokstr.csproj -p:VokNative=OUT -o DIR
# Usage: scripts/dotnet_layout.sh OUT   (OUT: a folder, made or emptied)
#   WIN32, WIN64, LINUX: the presets to take the files from (win32, win64,
#   native: the shipped configuration that the suites test)
set -eu
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
win32=${WIN32:-win32} win64=${WIN64:-win64} linux=${LINUX:-native}
for preset in "$win32" "$win64" "$linux"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target vokstr_shared >/dev/null
done
rm -rf "$out"
mkdir -p "$out/runtimes/win-x86/native" "$out/runtimes/win-x64/native" \
  "$out/runtimes/linux-x64/native"
cp "build/$win32/bin/libvokstr-1.dll" "$out/runtimes/win-x86/native/"
cp "build/$win64/bin/libvokstr-1.dll" "$out/runtimes/win-x64/native/"
# .NET looks for libvokstr-1.so, the binding's library name on Linux.
cp "build/$linux/bin/libvokstr.so.1" "$out/runtimes/linux-x64/native/libvokstr-1.so"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "build/$linux/CMakeCache.txt")
cat >"$out/vokstr.props" <<PROPS
<Project>
  <PropertyGroup>
    <Version>$version</Version>
  </PropertyGroup>
</Project>
PROPS
find "$out" -type f | sort
