#!/usr/bin/env bash
# The Windows program under Wine, in an X server of its own: the set-up answered on stdin, the title
# and the first page on screen, the music through SDL's disk audio driver, SPACE then ESC and the end
# text byte for byte, the data file beside the executable or nowhere, the options, Ctrl-C at the
# set-up, and the wait for a key on a console of the program's own.
#   wine_test.sh <folder> <native build folder> [case...]
# The folder holds tarvelox.exe with tarvelox.dat beside it, as the build leaves them and the zip
# unpacks; the cases (all when none are named): whole_run data_beside_the_exe title_on_surface
# picture_on_f12 no_data_file bad_option interrupt_at_setup console_of_its_own version.
# The native build gives the data file, the screen checker (e2e_tool) and the capture tool that makes
# the first page's reference frame. Wine runs on a prefix of its own, made for this run and removed
# after it; its server is stopped at the end. Without Wine the test says so and is skipped.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

folder=$(realpath "$1")
native=$(realpath "$2")
shift 2
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(whole_run data_beside_the_exe title_on_surface picture_on_f12 no_data_file bad_option interrupt_at_setup console_of_its_own version)
exe=$folder/tarvelox.exe
data=$native/tarvelox.dat
tool=$native/tests/e2e/e2e_tool
capture=$native/tarvelox-capture
pty_run=$native/tests/e2e/pty_run

if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "################################################################################"
  echo "wine_test: SKIPPED: Wine is not installed (scripts/install-deps installs it), so the"
  echo "wine_test: Windows program was NOT tested."
  echo "################################################################################"
  echo "wine: 0 passed, 0 failed, 1 skipped"
  exit 0
fi
for f in "$exe" "$folder/tarvelox.dat" "$data" "$tool" "$capture" "$pty_run"; do
  [ -e "$f" ] || { echo "wine_test: $f is missing" >&2; exit 1; }
done

work=$(mktemp -d)
# Wine links the prefix's Pictures, Desktop and Documents to the home folder: one of this run's own.
mkdir -p "$work/home"
export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: the prefix is made without asking to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
passed=0
failed=0
intro_pid=
cleanup() {
  [ -n "$intro_pid" ] && stop_program "$intro_pid"
  timeout 20 wineserver -k 2>/dev/null || true
  timeout 20 wineserver -w 2>/dev/null || true
  stop_x "$work"
  rm -rf "$work"
}
trap cleanup EXIT

DISPLAY=$(start_x "$work") || { echo "wine_test: no X server" >&2; exit 1; }
export DISPLAY

started=$SECONDS
# One server for all the runs, kept until the end, so that no run waits for one to start.
mkdir -p "$WINEPREFIX"
wineserver -p
timeout 120 wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; echo "wine_test: the Wine prefix could not be made" >&2; exit 1; }
echo "wine_test: Wine prefix made in $((SECONDS - started)) s ($(wine --version))"

# The first page's frame as the simulated host draws it, held from about 14 s to 21 s.
if [[ " ${cases[*]} " == *" whole_run "* ]]; then
  (cd "$work" && "$capture" --out "$work/capture" --seconds 17 --every 1120 --data "$data" >/dev/null)
fi

case_name=
fail() {
  echo "FAIL ($case_name): $*" >&2
  for f in out err; do
    [ -f "$work/$f" ] && { echo "--- $f:" >&2; od -c "$work/$f" | tail -8 >&2; }
  done
  failed=$((failed + 1))
  return 1
}

# run_exe FOLDER INPUT ARGS...: the program started from FOLDER with INPUT on stdin, SDL's disk driver
# for sound, the presenter's back end $TARVELOX_PRESENTER when set; its pid in $intro_pid.
run_exe() {
  local folder=$1 input=$2
  shift 2
  rm -f "$work/sound.raw"
  (cd "$folder" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="Z:$work/sound.raw" \
      ${TARVELOX_PRESENTER:+TARVELOX_PRESENTER=$TARVELOX_PRESENTER} \
      wine "$run_binary" "$@" <"$input" >"$work/out" 2>"$work/err") &
  intro_pid=$!
}

# wait_exe SECONDS: waits for the program to end; its status in $status.
wait_exe() {
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$intro_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$intro_pid" 2>/dev/null; then
    stop_program "$intro_pid"
    intro_pid=
    fail "still running after $1 s"
    return 1
  fi
  status=0
  wait "$intro_pid" || status=$?
  intro_pid=
}

mkdir -p "$work/elsewhere" "$work/alone"
cp "$exe" "$work/alone/"

# start_to_title FOLDER ANSWERS: the .exe started from FOLDER with the set-up's ANSWERS on stdin, its
# window found and the title on screen; $opened is when the window was found.
start_to_title() {
  run_binary=$exe
  printf '%s' "$2" >"$work/in"
  run_exe "$1" "$work/in"
  local window
  window=$(DISPLAY=$DISPLAY timeout 30 xdotool search --sync --onlyvisible --name '^tarvelox$' | head -n1 || true)
  [ -n "$window" ] || { fail "no window"; return 1; }
  opened=$SECONDS
  # The title fades in for about a second and is then held for about eight.
  sleep 2.5
  shows $((opened + 7)) screen "$data" || { fail "the title is not on screen as expected"; return 1; }
}

case_whole_run() {
  start_to_title "$folder" '1 2' || return 1
  # Title, fades and slide-in take about 13.5 s from the window's opening; the first page then holds
  # for eight.
  sleep $((16 - (SECONDS - opened)))
  shows $((opened + 20)) frame "$work/capture/001120.png" || { fail "the first page is not on screen as expected"; return 1; }
  tap_key "$DISPLAY" "$(intro_window_now)" space
  sleep 3
  press_key "$DISPLAY" "$(intro_window_now)" Escape
  wait_exe 15 || return 1
  [ "$status" = 36 ] || { fail "exit status $status, not 36"; return 1; }
  ends_with "$work/out" "$end_text" || { fail "stdout does not end with the end text, byte for byte"; return 1; }
  # Standard output is binary: a text-mode stream would have made a CR LF of every LF.
  ! grep -q $'\r$' <(head -c -"${#end_text}" "$work/out") || { fail "a CR LF in the set-up's lines"; return 1; }
  grep -q $'Your choice: 1\n' "$work/out" || { fail "device choice not echoed"; return 1; }
  grep -q $'Your choice: 2\n' "$work/out" || { fail "replay rate choice not echoed"; return 1; }
  # 44100 Hz, 16-bit stereo: the first eight seconds (the title) are silent, the music follows.
  "$tool" sound "$work/sound.raw" $((8 * 44100 * 4)) || { fail "no music after the slide-in in the capture"; return 1; }
}

# The intro's visible window now. SDL makes a new one when the GPU renderer asks for OpenGL, so the
# window first found may be gone; after F12 its title names the picture saved.
intro_window_now() { DISPLAY=$DISPLAY timeout 10 xdotool search --onlyvisible --name '^tarvelox( |$)' | tail -n1 || true; }

# shows UNTIL KIND REFERENCE: the intro's window shows the picture (e2e_tool KIND: the title against
# the data file, or a frame) in a screenshot taken before $SECONDS reaches UNTIL. A machine busy
# enough to starve Wine draws the fades late; the held picture must still come while it is held.
shows() {
  local until=$1 kind=$2 reference=$3 window
  while :; do
    window=$(intro_window_now)
    [ -n "$window" ] && timeout 10 import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>"$work/shot.log" &&
      "$tool" "$kind" "$work/shot.ppm" "$reference" >"$work/shot.log" 2>&1 && { tail -n1 "$work/shot.log"; return 0; }
    [ "$SECONDS" -lt "$until" ] || { cat "$work/shot.log" >&2; return 1; }
    sleep 0.5
  done
}

# title_then_escape FOLDER: started from FOLDER without sound, the title on screen, then ESC.
title_then_escape() {
  start_to_title "$1" 0 || return 1
  press_key "$DISPLAY" "$(intro_window_now)" Escape
  wait_exe 15 || return 1
  [ "$status" = 36 ] || { fail "exit status $status, not 36"; return 1; }
  ends_with "$work/out" "$end_text" || { fail "stdout does not end with the end text"; return 1; }
}

# Started from a folder without the data file, it finds the one beside itself.
case_data_beside_the_exe() { title_then_escape "$work/elsewhere"; }

# The frame buffer back end, SDL's window surface, draws as the renderer does.
case_title_on_surface() { TARVELOX_PRESENTER=surface title_then_escape "$folder"; }

case_picture_on_f12() {
  # F12 during the title writes one indexed 320x200 PNG into the user's Pictures folder.
  start_to_title "$folder" 0 || return 1
  tap_key "$DISPLAY" "$(intro_window_now)" F12
  sleep 1
  press_key "$DISPLAY" "$(intro_window_now)" Escape
  wait_exe 15 || return 1
  [ "$status" = 36 ] || { fail "exit status $status, not 36"; return 1; }
  grep -q '^tarvelox: picture saved as C:\\users\\.*\\Pictures.tarvelox-[0-9]\{8\}-[0-9]\{6\}\.png$' "$work/err" ||
    { fail "no line naming the picture in the Pictures folder: $(grep -a picture "$work/err")"; return 1; }
  local pictures
  pictures=$(find -L "$HOME" -name 'tarvelox-*.png')
  [ "$(wc -l <<<"$pictures")" = 1 ] && [ -n "$pictures" ] || { fail "not one picture in the home folder: $pictures"; return 1; }
  file -b "$pictures" | grep -q '^PNG image data, 320 x 200, 8-bit colormap' ||
    { fail "the picture is $(file -b "$pictures")"; return 1; }
  rm -f "$pictures"
}

case_no_data_file() {
  run_binary=$work/alone/tarvelox.exe
  printf '0' >"$work/in"
  run_exe "$work/elsewhere" "$work/in"
  wait_exe 20 || return 1
  [ "$status" = 36 ] || { fail "exit status $status, not 36"; return 1; }
  ends_with "$work/out" "$module_failure_text" || { fail "stdout does not end with the message, byte for byte"; return 1; }
}

case_bad_option() {
  run_binary=$exe
  : >"$work/in"
  run_exe "$folder" "$work/in" --bogus
  wait_exe 20 || return 1
  [ "$status" = 2 ] || { fail "exit status $status, not 2"; return 1; }
  [ ! -s "$work/out" ] || { fail "stdout is not empty"; return 1; }
  [ "$(head -n1 "$work/err")" = "tarvelox: unknown option '--bogus'" ] ||
    { fail "the first line does not name the bad value: $(head -n1 "$work/err")"; return 1; }
}

case_interrupt_at_setup() {
  # Ctrl-C typed on a terminal at the first question: the program ends there, through the console's
  # control handler, with a line break and status 130; no window opens, no sound device.
  rm -f "$work/sound.raw"
  (cd "$folder" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="Z:$work/sound.raw" \
     timeout 60 "$pty_run" "$work/out" 'expect=choice:' interrupt -- wine "$exe" >"$work/report") ||
    { fail "pty_run: $(cat "$work/report")"; return 1; }
  grep -q '^exit 130$' "$work/report" || { fail "ended with $(head -n1 "$work/report"), not exit 130"; return 1; }
  # The question, the terminal's echo of the key, then the line break (a console writes LF as CR LF
  # to the terminal).
  tr -d '\r' <"$work/out" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tail -c 10 | grep -q 'choice:\(\^C\)\?$' ||
    { fail "no line break after the question"; return 1; }
  [ ! -e "$work/sound.raw" ] || { fail "a sound device was opened after the interrupt"; return 1; }
}

case_console_of_its_own() {
  # Started in a console of its own (as a double click starts it), the program waits for a key after
  # its last line, and only then ends with its status.
  (cd "$folder" && exec timeout 60 wineconsole "$exe" --bogus >/dev/null 2>&1) &
  intro_pid=$!
  local console
  console=$(DISPLAY=$DISPLAY timeout 30 xdotool search --sync --onlyvisible --name 'tarvelox\.exe$' | head -n1 || true)
  [ -n "$console" ] || { fail "no console window"; return 1; }
  sleep 3
  kill -0 "$intro_pid" 2>/dev/null || { fail "the console closed without waiting for a key"; return 1; }
  tap_key "$DISPLAY" "$console" x
  wait_exe 10 || return 1
  [ "$status" = 2 ] || { fail "exit status $status, not 2"; return 1; }
}

case_version() {
  run_binary=$exe
  : >"$work/in"
  run_exe "$folder" "$work/in" --version
  wait_exe 20 || return 1
  [ "$status" = 0 ] || { fail "exit status $status, not 0"; return 1; }
  grep -q '^tarvelox [0-9.]*$' "$work/out" && grep -q '^SDL 2\.' "$work/out" && grep -q '^libopenmpt 0\.' "$work/out" ||
    { fail "the versions are not all named"; return 1; }
  ! grep -q $'\r' "$work/out" || { fail "a CR in the version text"; return 1; }
}

for case_name in "${cases[@]}"; do
  t=$SECONDS
  if "case_$case_name"; then
    passed=$((passed + 1))
    echo "PASS wine $case_name ($((SECONDS - t)) s)"
  fi
done
echo "wine_test: $((SECONDS - started)) s in all"
echo "wine: $passed passed, $failed failed"
[ "$failed" = 0 ]
