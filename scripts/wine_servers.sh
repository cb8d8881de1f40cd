#!/bin/sh
# The wine servers of this tree's builds: those of the prefixes
# build/*/wineprefix. A persistent server (`wineserver -p`, which build/*/wine-run.sh
# starts) outlives the programs that used it, so every script that runs a
# Windows program stops its server before it ends.
# Usage: scripts/wine_servers.sh          lists them (PID and prefix)
#        scripts/wine_servers.sh --stop   stops each, in its own prefix
#        scripts/wine_servers.sh --check  exits 1, naming them, if one runs
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

# "PID PREFIX" of each server of a prefix build/*/wineprefix. A server
# works in a folder named after its prefix's device and inode
# (server-DEV-INODE, in hexadecimal).
servers() {
  for prefix in "$root"/build/*/wineprefix; do
    [ -d "$prefix" ] || continue
    key=$(printf 'server-%x-%x' $(stat -c '%d %i' "$prefix"))
    for pid in $(pgrep -u "$(id -u)" wineserver || true); do
      case "$(readlink "/proc/$pid/cwd" 2>/dev/null || true)" in
        */"$key") echo "$pid $prefix" ;;
      esac
    done
  done
}

case "${1:-}" in
  '') servers ;;
  --check)
    found=$(servers)
    [ -z "$found" ] && exit 0
    echo "wine servers of this tree still run (PID, prefix):" >&2
    echo "$found" >&2
    exit 1
    ;;
  --stop)
    servers | while read -r pid prefix; do
      launcher=$(dirname "$prefix")/wine-run.sh
      if [ -x "$launcher" ]; then
        # Waits for the build's programs still running, then stops it.
        "$launcher" --stop-server
      else
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
      fi
      # Until the process has gone.
      for _ in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 1
      done
    done
    ;;
  *) echo "usage: scripts/wine_servers.sh [--stop | --check]" >&2; exit 2 ;;
esac
