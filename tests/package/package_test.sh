#!/usr/bin/env bash
# The Debian package from the outside: CPack builds it from this build; lintian finds no error; dpkg
# installs it into a throwaway root with its own package database (a copy of this machine's, so the
# computed dependencies must be met here), never into the machine itself; the installed files pass
# desktop-file-validate, appstreamcli and man; the installed program runs in Xvfb from an empty
# folder and as the desktop entry's Exec line starts it; the purge leaves nothing behind.
#   package_test.sh <build folder> <e2e_tool>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

build=$(realpath "$1")
tool=$(realpath "$2")

work=$(mktemp -d /tmp/tarvelox-package-XXXXXX)
clean_up_at_exit "$work"
# ctest ends a test that runs too long with SIGTERM: clean up then too.
trap 'exit 1' TERM INT

fail() {
  echo "FAIL (package): $*" >&2
  for f in out err; do
    [ -f "$work/$f" ] && { echo "--- $f:" >&2; tail -c 600 "$work/$f" >&2; }
  done
  exit 1
}

# A package tool with a time limit: one that hangs fails the test by its name, well inside ctest's.
bounded() {
  local limit=$1 status=0
  shift
  timeout "$limit" "$@" || status=$?
  [ "$status" != 124 ] || fail "$1 took more than $limit s"
  return "$status"
}

# Build: into a folder of this run, so a package made meanwhile by `make package` is not disturbed.
(cd "$build" && bounded 60 cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -5 "$work/cpack.log")"
debs=("$work"/package/tarvelox_*_*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || fail "no single tarvelox_<version>_<arch>.deb: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "tarvelox_${version}_${arch}.deb" ] || fail "named $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libopenmpt libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends does not name $library (from the linked libraries): $depends"
done

# lintian: no error; its warnings are shown.
bounded 40 lintian --no-cfg "$deb" >"$work/lintian" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian" || true
! grep -q '^E: ' "$work/lintian" || fail "lintian errors"

# A root of our own: its package database starts as a copy of the machine's (every dependency is
# judged against what is installed here), and nothing outside it is touched.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
cp /var/lib/dpkg/status "$admin/status"
touch "$admin/available"
dpkg_here=(bounded 30 dpkg "--root=$root" "--admindir=$admin" --log=/dev/null)
[ "$(id -u)" = 0 ] || dpkg_here=(bounded 30 fakeroot dpkg "--root=$root" "--admindir=$admin" --log=/dev/null --force-not-root)
tree() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
before=$(tree)
"${dpkg_here[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"

# Only the usual places: the program, its data, the desktop's files, the manual and the docs.
files=$("${dpkg_here[@]}" -L tarvelox | while read -r f; do [ -d "$root$f" ] || echo "$f"; done)
echo "$files"
unusual=$(grep -vE '^/usr/(bin/tarvelox|share/(tarvelox/tarvelox\.dat|applications/tarvelox\.desktop|metainfo/[a-z.]+\.metainfo\.xml|icons/hicolor/(48x48|128x128|256x256)/apps/tarvelox\.png|man/man6/tarvelox\.6\.gz|doc/tarvelox/(copyright|changelog\.gz)))$' <<<"$files" || true)
[ -z "$unusual" ] || fail "files outside the usual places: $unusual"
for size in 48 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/tarvelox.png" <<<"$files" || fail "no ${size}px icon"
  [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/tarvelox.png")" = "${size}x${size}" ] ||
    fail "the ${size}px icon has another size"
done

desktop=$root/usr/share/applications/tarvelox.desktop
bounded 10 desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Terminal=false' "$desktop" || fail "the desktop entry asks for a terminal"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
bounded 20 appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate"
# The metainfo together with what it points at: the desktop entry it launches and the icons.
bounded 20 appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
man_page=$root/usr/share/man/man6/tarvelox.6.gz
MANWIDTH=80 bounded 20 man --warnings -l "$man_page" >"$work/man.txt" 2>"$work/man.err" || fail "man: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man warns: $(cat "$work/man.err")"
for section in OPTIONS KEYS FILES 'EXIT STATUS' 'SOUND SET-UP'; do
  grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section"
done

DISPLAY=$(start_x "$work") || fail "no X server"
export DISPLAY

# Starts the installed program in an empty folder, the first argument its stdin, the rest its
# command line; sees the title, presses ESC; expects the end text and status 36; the folder stays
# empty.
run_installed() {
  local input=$1
  shift
  local empty=$work/empty
  rm -rf "$empty" && mkdir -p "$empty"
  (cd "$empty" && exec env PATH="$root/usr/bin:$PATH" SDL_AUDIODRIVER=dummy "$@" <"$input" >"$work/out" 2>"$work/err") &
  intro_pid=$!
  local window
  window=$(intro_window "$DISPLAY")
  [ -n "$window" ] || fail "$*: no window"
  # The title fades in for about a second and is then held for about eight.
  sleep 2.5
  bounded 20 import -window "$window" -depth 8 "ppm:$work/shot.ppm"
  "$tool" screen "$work/shot.ppm" "$root/usr/share/tarvelox/tarvelox.dat" || fail "$*: the title is not on screen"
  press_key "$DISPLAY" "$window" Escape
  for _ in $(seq 100); do kill -0 "$intro_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$intro_pid" 2>/dev/null && fail "$*: still running after ESC"
  local status=0
  wait "$intro_pid" || status=$?
  intro_pid=
  [ "$status" = 36 ] || fail "$*: status $status, not 36"
  ends_with "$work/out" "$end_text" || fail "$*: stdout does not end with the end text"
  [ -z "$(ls -A "$empty")" ] || fail "$*: the program wrote into its folder: $(ls -A "$empty")"
}

# From a shell: the set-up answered on stdin.
printf '1 A' >"$work/keys"
run_installed "$work/keys" tarvelox
grep -q $'Your choice: A\n' "$work/out" || fail "the dialogue did not run from a shell"
# As a desktop starts it: the Exec line, field codes dropped, with no terminal and nothing on stdin.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed -E 's/ %[fFuUik]//g')
[ -n "$exec_line" ] || fail "no Exec line"
read -r -a exec_words <<<"$exec_line"
run_installed /dev/null "${exec_words[@]}"
! grep -q 'Your choice' "$work/out" || fail "the desktop entry's start asked the set-up's questions"

"${dpkg_here[@]}" --purge tarvelox >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
[ "$(tree)" = "$before" ] || fail "the purge left: $(diff <(echo "$before") <(tree) | grep '^>' || true)"
"${dpkg_here[@]}" -s tarvelox >/dev/null 2>&1 && fail "still known to the package database after the purge"
echo "ok (package $(basename "$deb"))"
