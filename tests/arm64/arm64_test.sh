#!/usr/bin/env bash
# The aarch64 builds under qemu-user: the libretro core's whole run (the title, the secret part, the
# end text and the shutdown) in the tests' own frontend, built for aarch64, digest for digest the
# x86_64 core's in the native frontend; and the program in an X server of its own, the title on
# screen and the end text on ESC, as the end-to-end tests see the native one.
#   arm64_test.sh --list                                  the cases' names
#   arm64_test.sh <folder> <native build folder> [case...]   the cases named, all when none is
#
# The folder is the aarch64 build (make arm64) for the build's cases, or for the package's case a
# root the arm64 .deb was unpacked into (the release test's). Debian's arm64 libraries are found where multiarch installs them, and so is arm64's
# loader: qemu-user needs no root folder. The native build gives the screen checker (e2e_tool) and
# the x86_64 core with its frontend. Without qemu-user the test says so and is skipped.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

cases=(
  # name                 check               arguments
  "core_as_on_x86_64     core_as_on_x86_64"
  # The title on screen, then ESC. Argument: the program, in the folder.
  "title_of_the_build    title               tarvelox"
  "title_of_the_package  title               usr/bin/tarvelox"
)

suite=arm64
answer_list "$@"
take_folders "$@"
tool=$native/tests/e2e/e2e_tool

qemu=$(command -v qemu-aarch64 || command -v qemu-aarch64-static || true)
if [ -z "$qemu" ] || ! [ -e /lib/ld-linux-aarch64.so.1 ]; then
  echo "################################################################################"
  echo "arm64_test: SKIPPED: qemu-user or Debian's arm64 libraries are not installed"
  echo "arm64_test: (scripts/install-deps arm64 installs them), so the aarch64 builds were NOT tested."
  echo "################################################################################"
  echo "arm64: 0 passed, 0 failed, ${#to_run[@]} skipped"
  exit 0
fi

work=$(mktemp -d)
clean_up_at_exit "$work"

# The same run in both frontends: every picture, every sample, the frame of the shutdown.
check_core_as_on_x86_64() {
  local f
  for f in "$folder/tests/libretro/tarvelox_libretro_digest" "$folder/tarvelox_libretro.so" \
      "$native/tests/libretro/tarvelox_libretro_digest" "$native/tarvelox_libretro.so" "$native/tarvelox.dat"; do
    [ -e "$f" ] || fail "$f is missing"
  done
  file -b "$folder/tarvelox_libretro.so" | grep -q 'ARM aarch64' || fail "the core is $(file -b "$folder/tarvelox_libretro.so")"
  "$native/tests/libretro/tarvelox_libretro_digest" "$native/tarvelox_libretro.so" "$native/tarvelox.dat" \
    >"$work/x86_64" || fail "the x86_64 core's run: $(cat "$work/x86_64")"
  "$qemu" "$folder/tests/libretro/tarvelox_libretro_digest" "$folder/tarvelox_libretro.so" "$native/tarvelox.dat" \
    >"$work/aarch64" || fail "the aarch64 core's run: $(cat "$work/aarch64")"
  diff "$work/x86_64" "$work/aarch64" >&2 || fail "the aarch64 core's run differs from the x86_64 core's"
  sed 's/^/  /' "$work/aarch64"
}

# Started from an empty folder, the program finds its data file (beside itself, or where the package
# installs it), shows the title in its window and ends on ESC with the end text.
check_title() {
  local program=$folder/$1
  [ -x "$program" ] || fail "no program at $program"
  file -b "$program" | grep -q 'ARM aarch64' || fail "the program is $(file -b "$program")"
  [ -x "$tool" ] || fail "$tool is missing"
  start_display
  mkdir -p "$work/empty"
  SDL_AUDIODRIVER=dummy start_program "$work/empty" '1 2' "$qemu" "$program"
  # Emulated, the window takes a few seconds longer to show.
  [ -n "$(intro_window "$DISPLAY" 60)" ] || fail "no window"
  local data
  data=$(find "$folder" -name tarvelox.dat -print -quit)
  [ -n "$data" ] || fail "no tarvelox.dat in $folder"
  shown_before $((SECONDS + 30)) "$work/shot.ppm" "$tool" screen "$work/shot.ppm" "$data" >/dev/null ||
    fail "the title is not on screen"
  escape_to_the_end "$(intro_window_now)" 30
  [ -z "$(ls -A "$work/empty")" ] || fail "the program wrote into its folder: $(ls -A "$work/empty")"
}

run_cases "${to_run[@]}"
