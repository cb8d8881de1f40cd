#!/bin/bash
# The bash completion of vokhost: commands, vokhost's own options and the
# cut and grep options as their --help lists them, each once; method names
# after call; the modes after --mode; the options of conv and check.
# Usage: completion.sh COMPLETION_FILE VOKHOST
source "$1"
program=$2
failed=0
expect() { # expect WANTED WORD...: the completions of the last WORD
  local wanted=$1
  shift
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _vokhost
  if [ "${COMPREPLY[*]}" != "$wanted" ]; then
    echo "vokhost $*: '${COMPREPLY[*]}', expected '$wanted'" >&2
    failed=1
  fi
}
expect "call cut conv check" c
expect "grep" g
expect "--invert-match" grep --inv
expect "--lines" --l
expect "vok_NthField" --mode 1 call vok_N
expect "--complement" -q cut --com
expect "--output-delimiter=" cut -d , --ou
expect "--zero-terminated" cut --ze
# Each option once, though the help's prose names some again.
expect "--csv" cut --cs
expect "--quiet" --qu
expect "0 1 2" --mode ""
expect "--from-utf8" conv --f
expect "--json" check --j
exit $failed
