#!/usr/bin/env bash
# Runs every test, native and Windows (under Wine on a virtual display), in one ctest.
set -e
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
scripts/wine-prefix.sh "$PWD/build/windows/wineprefix"
ctest=(ctest --test-dir build --output-on-failure -j"$jobs" "$@")
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec "${ctest[@]}"
fi
exec xvfb-run -a -s "-screen 0 1600x1200x24" "${ctest[@]}"
