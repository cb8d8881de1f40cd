#!/bin/sh
# vokhost finds the plug-in beside itself by the name it ships under, or by
# the name a build gives it; with none there, and with a DLL of the other
# width, it names the file and what to pass.
# Usage: plugin_beside.sh VOKHOST PLUGIN SHIPPED_NAME [EMULATOR...]
set -u
program=$1 plugin=$2 shipped=$3
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
exe=$(basename "$program")
# Runs the copy of vokhost in $dir/$1 with the rest as its arguments.
run() {
  folder=$dir/$1
  shift
  (cd "$folder" && LANG=C.UTF-8 "$@" >"$dir/out" 2>"$dir/err")
  echo $? >"$dir/status"
}
# Expects exit status $1 and standard error holding each of the rest.
expect() {
  status=$(cat "$dir/status")
  [ "$status" = "$1" ] || { echo "$case: exit $status, expected $1" >&2; failed=1; }
  shift
  for part in "$@"; do
    grep -qF -- "$part" "$dir/err" || { echo "$case: standard error lacks '$part'" >&2; failed=1; }
  done
  if grep -qF '%1' "$dir/err"; then echo "$case: a raw %1 in the message" >&2; failed=1; fi
  [ "$failed" = 0 ] || cat "$dir/err" >&2
}
for name in "$shipped" "$(basename "$plugin")" ""; do
  case="plug-in beside vokhost as '${name:-nothing}'"
  mkdir "$dir/$name-folder"
  cp "$program" "$dir/$name-folder/$exe"
  [ -z "$name" ] || cp "$plugin" "$dir/$name-folder/$name"
  run "$name-folder" "$@" "./$exe" methods
  if [ -n "$name" ]; then
    expect 0
    lines=$(wc -l <"$dir/out")
    [ "$lines" -eq 6 ] || { echo "$case: $lines methods listed" >&2; failed=1; }
  else
    expect 2 "$shipped'" "pass --plugin FILE with $shipped"
  fi
done
# A DLL of the other width: the machine field of the PE header turned.
case $shipped in
  vokstr-x86.dll | vokstr-x64.dll)
    if [ "$shipped" = vokstr-x86.dll ]; then
      machine='\144\206' other="64-bit (x64)"
    else
      machine='\114\001' other="32-bit (x86)"
    fi
    case="a DLL of the other width"
    cp "$plugin" "$dir/-folder/other.dll"
    pe=$(od -An -tu4 -j60 -N4 "$plugin" | tr -d ' ')
    printf "$machine" | dd of="$dir/-folder/other.dll" bs=1 seek=$((pe + 4)) conv=notrunc 2>/dev/null
    run -folder "$@" "./$exe" --plugin other.dll methods
    expect 2 "'other.dll'" "it is a $other DLL" "pass --plugin FILE with $shipped"
    ;;
esac
exit "$failed"
