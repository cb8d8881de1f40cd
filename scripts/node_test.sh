#!/bin/sh
# Builds the Node.js package's addon offline with node-gyp (from the lock
# file) against the installed Node's own headers, over the native build's
# libvokstr.a; runs its tests (node --test) against the C library's
# answers to the bindings' table of cases and a cp932 reference; packs it
# with npm pack, installs the package offline into a fresh folder and runs
# the tests again against what was installed there; then the Node.js
# blocks of docs/ (tests/check_doc_blocks.sh).
# Usage: scripts/node_test.sh        Needs: scripts/deps.sh node.
SUITE=node
. "$(dirname "$0")/binding_suite.sh"
sh scripts/node_build.sh >/dev/null

# One version: the package's is the project's.
packaged=$(node -p "require('./node/package.json').version")
[ "$packaged" = "$version" ] ||
  { echo "node: package.json has version $packaged, the project $version" >&2; exit 1; }

export VOKSTR_ANSWERS="$answers"
(cd node && node --test --test-reporter=dot test/)

# The packed package, installed offline where nothing else is.
(cd node && npm pack --silent --pack-destination "$work" >/dev/null)
mkdir "$work/fresh"
(cd "$work/fresh" && npm install --offline --no-audit --no-fund --loglevel=error "$work"/vokstr-*.tgz >/dev/null &&
  node -e "const v = require('vokstr'); if (v.count(Buffer.from([0x95, 0x5c, 0x5c]), Buffer.from('\\\\')) !== 1) process.exit(1)")
(cd node && VOKSTR="$work/fresh/node_modules/vokstr" node --test --test-reporter=dot test/)
echo "node: the packed package installs offline and passes: $(cd "$work" && ls vokstr-*.tgz)"

sh tests/check_doc_blocks.sh --suite node "$root" "$root/build/native"
