#!/bin/sh
# Builds the Node.js addon (node/build/Release/vokstr.node) with the lock
# file's node-gyp, offline, against the headers of the Node.js that runs
# it (NODE: which one), over build/native/libvokstr.a (VOKSTR_LIB: another
# one), and puts it where the package loads it from:
# node/prebuilds/PLATFORM-ARCH/vokstr.node.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
node=${NODE:-node}
cd "$root/node"
# The prefix whose include/node holds the running Node's headers.
prefix=$("$node" -p "require('path').resolve(process.execPath, '..', '..')")
[ -f "$prefix/include/node/node_api.h" ] ||
  { echo "node_build.sh: no $prefix/include/node/node_api.h" >&2; exit 1; }
"$node" node_modules/node-gyp/bin/node-gyp.js rebuild --nodedir="$prefix" --loglevel=warn
target=prebuilds/$("$node" -p "process.platform + '-' + process.arch")
mkdir -p "$target"
# A new file in its place, so that a process still running the old one
# keeps it.
cp build/Release/vokstr.node "$target/vokstr.node.new"
mv "$target/vokstr.node.new" "$target/vokstr.node"
echo "$root/node/$target/vokstr.node"
