#!/bin/sh
# Builds the Python wheel, installs it into a fresh venv and runs the
# Python tests against the installed module, not the source tree; then the
# Python blocks of the README and docs/ (tests/check_doc_blocks.sh).
# Usage: scripts/python_test.sh [pytest arguments...]
# Needs: scripts/deps.sh python.   PYTHON: the interpreter (Debian's).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vokstr-python.XXXXXX")
trap 'rm -rf "$work"' EXIT

sh "$root/scripts/python_venv.sh" "$work"
# -P: the working folder is not put on the path, so that only the
# installed vokstr can be imported. The allocator's debug hooks abort when
# an object is made without the GIL (the module releases it while it
# scans) and catch writes past the end of an object.
cd "$work"
PYTHONMALLOC=debug "$work/venv/bin/python" -P -m pytest -p no:cacheprovider \
  "$root/python/tests" "$@"
# The documents' Python blocks, the README's install lines included, as a
# user pastes them.
sh "$root/tests/check_doc_blocks.sh" --python "$root"
