#!/usr/bin/env bash
# Runs a Windows program under Wine with the build tree's own prefix.
# The prefix is made once per tree (see scripts/wine-prefix.sh); GBK is the
# ANSI code page our file formats are tested with.
set -e
exe=$1; shift
tree=${MARLOWVANE_WINE_TREE:-}
if [ -z "$tree" ]; then
  d=$(cd "$(dirname "$exe")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  tree=$d
fi
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/wine-prefix.sh" "$tree/wineprefix"
export WINEPREFIX="$tree/wineprefix" WINEDEBUG=${WINEDEBUG:--all} LC_ALL=${MARLOWVANE_LOCALE:-zh_CN.UTF-8}
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
exec "$wine" "$exe" "$@"
