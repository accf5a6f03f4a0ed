#!/usr/bin/env bash
# Starts Marlowvane from dist/ under Wine (on a virtual display when there is
# no screen). Its first start plays the built-in about movie.
set -e
cd "$(dirname "$0")/.."
if [ "${OS:-}" = Windows_NT ]; then exec dist/Marlowvane.exe "$@"; fi
tree=$PWD/build/release
scripts/wine-prefix.sh "$tree/wineprefix"
export MARLOWVANE_WINE_TREE=$tree
if [ -n "${DISPLAY:-}" ]; then
  exec cmake/wine-run.sh dist/Marlowvane.exe "$@"
fi
echo "No display: running on a virtual one (xvfb-run). Set DISPLAY to watch it."
exec xvfb-run -a -s "-screen 0 1600x1200x24" cmake/wine-run.sh dist/Marlowvane.exe "$@"
