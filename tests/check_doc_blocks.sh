#!/bin/sh
# Runs the command blocks of README.md and docs/*.md that are marked as
# runnable, as a user pastes them, so that a line that no longer pastes
# fails the suite. Markers, in a fenced block's info string:
#   ```sh run            run with sh -e in the page's working folder, a
#                        fresh folder that the page's blocks share in order
#   ```sh run clone      run at the top of the source tree instead (a fresh
#                        view of it whose build/native is BUILD)
#   ```sh run SUITE      (with clone or not; SUITE: python, dotnet or node)
#                        run only with --suite SUITE, by that suite's
#                        script: blocks that need Debian's Python
#                        packages, mono, or Node.js and npm
#   ```LANG file NAME    written to NAME where the next run block runs
#   ```text output       what the run block before it prints, exactly
# Every page of docs/ must be linked from the README's contents. Every
# page runs with one fresh HOME, README.md first: its quick start installs
# the build into ~/.local, and ~/.local/bin is on PATH, as on Debian after
# a login. Besides, no command line of any sh block (its
# comment left out) may name a version number: names go through globs,
# folders or pkg-config.
# Usage: tests/check_doc_blocks.sh [--suite SUITE | --python] SOURCE_DIR [BUILD_DIR]
#   --python is --suite python
set -eu
suite=""
case "${1:-}" in
  --python) suite=python; shift ;;
  --suite) suite=$2; shift 2 ;;
esac
source=$(cd "$1" && pwd)
build=${2:+$(cd "$2" && pwd)}
work=$(mktemp -d "${TMPDIR:-/tmp}/vokstr-docs.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0
bad() {
  echo "check_doc_blocks: $*" >&2
  fail=1
}

# The view of the clone: the tree's own entries, with the build under test
# as build/native.
mkdir -p "$work/clone/build" "$work/home"
for entry in "$source"/* "$source"/.[!.]*; do
  [ -e "$entry" ] || continue
  case ${entry##*/} in build | .git) continue ;; esac
  ln -s "$entry" "$work/clone/${entry##*/}"
done
[ -n "$build" ] && ln -s "$build" "$work/clone/build/native"

# Every page is linked from the README's contents.
sed -n '/^## Contents/,/^## [^C]/p' "$source/README.md" >"$work/contents"
pages="$source/README.md"
for page in "$source"/docs/*.md; do
  [ -e "$page" ] || continue
  pages="$pages $page"
  grep -qF "](docs/${page##*/})" "$work/contents" ||
    bad "README.md's contents do not link docs/${page##*/}"
done

ran=0
for page in $pages; do
  name=${page#"$source"/}
  blocks="$work/blocks/$name"
  mkdir -p "$blocks" "$work/pages/$name"
  # Each block to a file NNN.KIND (KIND: the info string, spaces as _);
  # the version check on the command lines of every sh block.
  awk -v dir="$blocks" -v page="$name" '
    /^```/ {
      if (open) { open = 0; close(file); next }
      info = substr($0, 4); open = 1; n++
      kind = info; gsub(/ /, "_", kind)
      file = sprintf("%s/%03d.%s", dir, n, kind)
      printf "" > file
      shell = info ~ /^sh( |$)/
      next
    }
    open {
      print > file
      line = $0; sub(/(^| )#.*/, "", line)
      if (shell && line ~ /[0-9]+\.[0-9]+\.[0-9]+/) {
        printf "check_doc_blocks: %s:%d names a version in a command: %s\n",
          page, NR, $0 > "/dev/stderr"
        bad = 1
      }
    }
    END { exit bad }' "$page" || fail=1

  pending=""
  last=""
  for block in "$blocks"/*; do
    [ -e "$block" ] || continue
    kind=${block##*/}
    kind=${kind#*.}
    case $kind in
      *_file_*)
        pending="$pending ${kind##*_file_}:$block"
        ;;
      text_output)
        [ -n "$last" ] || continue
        if ! cmp -s "$block" "$last"; then
          bad "$name: the block before an output block printed otherwise:"
          diff "$block" "$last" >&2 || true
        fi
        last=""
        ;;
      sh_run*)
        last=""
        block_suite=""
        case $kind in
          *_python*) block_suite=python ;;
          *_dotnet*) block_suite=dotnet ;;
          *_node*) block_suite=node ;;
        esac
        [ "$block_suite" = "$suite" ] || continue
        case $kind in
          *_clone*) dir="$work/clone" ;;
          *) dir="$work/pages/$name" ;;
        esac
        [ -n "$build" ] || [ -n "$suite" ] || { bad "no BUILD_DIR for $name"; continue; }
        for item in $pending; do
          cp "${item#*:}" "$dir/${item%%:*}"
        done
        pending=""
        ran=$((ran + 1))
        last="$work/out.${block##*/}"
        if ! (cd "$dir" && env -u PKG_CONFIG_PATH -u LD_LIBRARY_PATH \
            HOME="$work/home" PATH="$work/home/.local/bin:$PATH" LC_ALL=C.UTF-8 \
            sh -e "$block") >"$last" 2>"$last.err"; then
          bad "$name: block ${block##*/} failed:"
          sed 's/^/  | /' "$block" >&2
          sed 's/^/  ! /' "$last.err" >&2
          last=""
        fi
        ;;
    esac
  done
done
[ $fail -eq 0 ] && echo "check_doc_blocks: $ran runnable blocks ran as their pages say"
exit $fail
