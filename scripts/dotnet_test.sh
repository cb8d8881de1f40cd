#!/bin/sh
# Compiles the .NET binding (dotnet/src) with mono's mcs as a library, and
# a program of its users against it (dotnet/tests/Answers.cs), runs that
# under mono with the native build's libvokstr.so.1 and holds its answers
# to the bindings' table of cases against the C library's; then stages the
# NuGet package's layout and checks it is what dotnet/Vokstr.csproj packs;
# then the .NET blocks of docs/ (tests/check_doc_blocks.sh).
# Usage: scripts/dotnet_test.sh        Needs: scripts/deps.sh dotnet.
SUITE=dotnet
. "$(dirname "$0")/binding_suite.sh"
bin=$root/build/native/bin

mcs -nologo -target:library -unsafe -warnaserror -out:"$work/Vokstr.dll" dotnet/src/*.cs
cp dotnet/Vokstr.dll.config "$work/"
mcs -nologo -warnaserror -r:"$work/Vokstr.dll" -out:"$work/Answers.exe" dotnet/tests/Answers.cs
"$answers" <"$cases" >"$work/c.txt"
LD_LIBRARY_PATH="$bin" mono "$work/Answers.exe" <"$cases" >"$work/dotnet.txt"
diff -u "$work/c.txt" "$work/dotnet.txt" ||
  { echo "dotnet: the binding's answers differ from the C library's" >&2; exit 1; }
echo "dotnet: $(wc -l <"$work/c.txt") answers to $(grep -c '^[0-9A-F-]' "$cases") cases as the C library's"

# The package's native files, as scripts/dotnet_layout.sh stages them from
# the three builds, are the ones the project file names.
sh scripts/dotnet_layout.sh "$work/layout" >/dev/null
named=$(sed -n 's|.*="[$](VokNative)/\([^"]*\)".*|\1|p' dotnet/Vokstr.csproj | LC_ALL=C sort | tr '\n' ' ')
staged=$(cd "$work/layout" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$named" = "$staged" ] ||
  { echo "dotnet: Vokstr.csproj packs '$named', the layout holds '$staged'" >&2; exit 1; }
echo "dotnet: the package layout holds $staged"

sh tests/check_doc_blocks.sh --suite dotnet "$root" "$root/build/native"
