#!/usr/bin/env bash
# Installs what building and testing need on Debian, or says what is missing.
set -e
packages="cmake make g++ g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-win32 libz-mingw-w64-dev
  wine64 xvfb xauth fonts-wqy-microhei locales zlib1g-dev libjpeg62-turbo-dev libpng-dev libgif-dev
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libmpg123-dev libmp3lame-dev
  libfreetype-dev fonts-dejavu-core"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
need_locale=no
locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$' || need_locale=yes
[ -z "$missing" ] && [ $need_locale = no ] && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "Missing packages:$missing" >&2
  [ $need_locale = yes ] && echo "Missing locale: zh_CN.UTF-8 (enable it in /etc/locale.gen, run locale-gen)" >&2
  echo "Install them as root: apt-get update && apt-get install -y$missing" >&2
  exit 1
fi
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
fi
if [ $need_locale = yes ] || ! locale -a | grep -qi '^zh_CN\.utf-\?8$'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
