#!/usr/bin/env bash
# Creates a Wine prefix once (about 20 s) so that every test in a tree shares it.
# No Mono or Gecko: nothing may wait for a click. There is no window manager
# on the virtual display, so Wine must not wait for one to manage (and on
# closing, to withdraw) each window: that wait costs two seconds a window.
set -e
prefix=$1
ready="$prefix/.ready-2"
[ -f "$ready" ] && exit 0
mkdir -p "$prefix"
exec 9>"$prefix.lock"
flock 9
[ -f "$ready" ] && exit 0
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w 2>/dev/null || true
touch "$ready"
