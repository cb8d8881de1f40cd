#!/bin/sh
# Installs what the build and the test suites need from Debian's packages
# when run as root; otherwise prints the one line to run. The node group
# also installs the Node.js package's npm dependencies from its lock file
# (node/package-lock.json) into node/node_modules.
# Usage: scripts/deps.sh [build|test|bench|fuzz|coverage|package|python|dotnet|node]...   (default: build test)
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
    dotnet) packages="$packages mono-mcs mono-runtime libmono-system-core4.0-cil libmono-system-runtime4.0-cil" ;;
    node) packages="$packages nodejs g++ make python3" ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
# The npm packages of the lock file, once the Debian ones are there.
npm_packages() {
  case " $groups " in *" node "*) ;; *) return 0 ;; esac
  # npm comes with Node.js (Node.js's own packages), or as Debian's npm.
  command -v npm >/dev/null || { echo "deps.sh: no npm: apt-get install npm" >&2; exit 1; }
  node=$(cd "$(dirname "$0")/../node" && pwd)
  [ "$node/node_modules/.package-lock.json" -nt "$node/package-lock.json" ] && return 0
  (cd "$node" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
}
if [ -z "$missing" ]; then
  npm_packages
  exit 0
fi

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
npm_packages
