#!/usr/bin/env bash
# Creates a Wine prefix once (about 20 s) so that every test in a tree shares it.
# No Mono or Gecko: nothing may wait for a click.
set -e
prefix=$1
[ -f "$prefix/.ready" ] && exit 0
mkdir -p "$prefix"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.ready" ] && exit 0
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8 \
  "$wine" wineboot -i >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
touch "$prefix/.ready"
