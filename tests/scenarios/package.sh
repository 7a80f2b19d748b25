#!/bin/bash
# Installs the build the binary belongs to into a staging folder and makes its Debian
# package, and checks both as a desktop and a packaging tool would: the files in place, the
# metainfo valid, the desktop entry valid, the manual page shown without warnings, the
# staged program playing headless, and the package's contents, dependencies and lintian's
# verdict (no errors, no warnings). A check whose tool is missing is skipped with a note;
# without cmake or cpack the whole scenario is skipped (status 77).
# Usage: package.sh PATH_TO_zarubatosu (inside its build folder, at src/program/zarubatosu)
set -u
bin=${1:?usage: package.sh PATH_TO_zarubatosu}
build=$(cd "$(dirname "$bin")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
id=io.github.zarubatosu.zarubatosu
sizes="16 24 32 48 64 128 256"

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
skip() { echo "skipped: $*"; }
have() { command -v "$1" >/dev/null; }

have cmake && have cpack || { echo "cmake or cpack missing"; exit 77; }
[ -f "$build/CMakeCache.txt" ] || { echo "FAIL: $build is not a build folder"; exit 1; }

# The files every install has, below the prefix (the package keeps the binary elsewhere).
shared_files() {
  echo share/applications/$id.desktop
  echo share/metainfo/$id.metainfo.xml
  echo share/man/man6/zarubatosu.6.gz
  echo share/doc/zarubatosu/copyright
  echo share/doc/zarubatosu/changelog.gz
  for size in $sizes; do echo share/icons/hicolor/${size}x$size/apps/$id.png; done
}

# --- cmake --install ----------------------------------------------------------------------
stage=$work/stage
if ! cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1; then
  fail "cmake --install: $(tail -3 "$work/install.log")"
fi
for file in bin/zarubatosu $(shared_files); do
  [ -f "$stage/$file" ] || fail "cmake --install put no $file in place"
done
for size in $sizes; do
  icon=$stage/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || continue
  # The PNG header: the width and the height as 32-bit big-endian words at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width x $height" = "$size x $size" ] || fail "the ${size}px icon is $width x $height"
done

if have appstreamcli; then
  appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/as.log")"
else
  skip "appstreamcli (Debian package appstream)"
fi
if have desktop-file-validate; then
  desktop-file-validate "$stage/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/desktop.log")"
fi
if have man; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$stage/share/man/man6/zarubatosu.6.gz" \
    >"$work/man.txt" 2>"$work/man.err"
  [ -s "$work/man.err" ] && fail "man -l warns: $(cat "$work/man.err")"
  grep -q "^OPTIONS" "$work/man.txt" || fail "man -l shows no OPTIONS section"
else
  skip "man (Debian package man-db)"
fi

# The staged program is the whole game: the first setup question answered headless.
echo "click 208 250" >"$work/first.txt"
"$stage/bin/zarubatosu" --headless --seed 7 --script "$work/first.txt" \
  --text-dump "$work/first-dump.txt" >/dev/null 2>"$work/first.err"
status=$?
[ "$status" -eq 3 ] || fail "the staged program exited with $status: $(cat "$work/first.err")"
grep -q "プレイヤー  4       人間" "$work/first-dump.txt" 2>/dev/null ||
  fail "the staged program's board does not show the seats of four players"

# --- cpack -G DEB -------------------------------------------------------------------------
if ! have dpkg-shlibdeps || ! have dpkg-deb; then
  skip "the Debian package (dpkg-shlibdeps of Debian package dpkg-dev)"
else
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1
  then
    fail "cpack -G DEB: $(tail -5 "$work/cpack.log")"
  fi
  deb=$(ls "$work"/deb/zarubatosu_*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    fail "cpack made no .deb"
  else
    dpkg --contents "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$work/contents"
    for file in usr/games/zarubatosu $(shared_files | sed 's|^|usr/|'); do
      grep -qx "$file" "$work/contents" || fail "the package holds no $file"
    done
    grep -q '^usr/bin/' "$work/contents" && fail "the package has a usr/bin/ besides usr/games"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libsdl2-2.0-0 libpng16-16 libc6 libstdc++6; do
      [[ $depends == *"$library "* ]] || fail "the package does not depend on $library: $depends"
    done
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package names no maintainer"
    dpkg-deb -x "$deb" "$work/unpacked"
    file "$work/unpacked/usr/games/zarubatosu" 2>/dev/null | grep -q "not stripped" &&
      fail "the packaged binary is not stripped"
    if have lintian; then
      # Only errors and warnings count; the infos that remain are listed in the README.
      lintian --display-info "$deb" >"$work/lintian.log" 2>&1
      grep -E '^[EW]: ' "$work/lintian.log" >"$work/lintian.bad" &&
        fail "lintian: $(cat "$work/lintian.bad")"
      grep '^I: ' "$work/lintian.log"
    else
      skip "lintian (Debian package lintian)"
    fi
  fi
fi

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
