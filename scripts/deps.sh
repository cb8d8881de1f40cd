#!/bin/sh
# Installs what the build and the test suites need from Debian's packages
# when run as root; otherwise prints the one line to run.
# Usage: scripts/deps.sh [build|test|bench|fuzz|coverage|package|python]...   (default: build test)
set -eu

groups="${*:-build test}"
packages=""
for group in $groups; do
  case "$group" in
    build) packages="$packages cmake ninja-build g++ help2man g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix wine wine32:i386 wine64 g++-aarch64-linux-gnu" ;;
    test) packages="$packages libgtest-dev googletest parallel qemu-user pkg-config libicu-dev" ;;
    bench) packages="$packages libbenchmark-dev libicu-dev gnuplot-nox python3 manpages-ja nkf time librust-encoding-rs-dev" ;;
    fuzz) packages="$packages clang libclang-rt-14-dev llvm" ;;
    coverage) packages="$packages gcovr python3" ;;
    package) packages="$packages zip unzip" ;;
    python) packages="$packages cmake g++ python3-dev python3-venv python3-pytest python3-hypothesis python3-build python3-skbuild python3-dask python3-distributed python3-pandas manpages-ja unzip binutils" ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

need_i386=no
case "$missing" in *:i386*) need_i386=yes ;; esac

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages:$missing" >&2
  if [ "$need_i386" = yes ]; then
    echo "Run: sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y$missing" >&2
  else
    echo "Run: sudo apt-get update && sudo apt-get install -y$missing" >&2
  fi
  exit 1
fi

echo "Installing:$missing" >&2
if [ "$need_i386" = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
