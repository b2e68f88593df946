#!/usr/bin/env bash
# The Windows program under Wine, in an X server of its own: the set-up answered on stdin, the title
# and the first page on screen, the music through SDL's disk audio driver, SPACE then ESC and the end
# text byte for byte, keys pressed the moment the window shows, the end as soon after the fade as
# natively, the data file beside the executable (in upper case too) or nowhere, the options, Ctrl-C
# at the set-up, and the wait for a key on a console of the program's own.
#   wine_test.sh --list                                         the cases' names
#   wine_test.sh <folder> <native build folder> [case...]       the cases named, all when none is
#
# The folder holds tarvelox.exe with tarvelox.dat beside it, as the build leaves them and the zip
# unpacks. The native build gives the data file, the screen checker (e2e_tool) and the capture tool
# that makes the first page's reference frame. Wine runs on a prefix of its own, made for this run
# and removed after it; its server is stopped at the end. Without Wine the test says so and is
# skipped. The table below holds the cases, one a row: the case's name, the check that runs it
# (check_<name> further down) and the check's arguments.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

cases=(
  # name                 check               arguments
  # The set-up answered, the title and the first page, the music, SPACE then ESC, the end text.
  "whole_run             whole_run"
  # The title on screen, then ESC. Arguments: the folder the program starts from ("beside": the
  # one that holds it and the data file; "elsewhere": one without the data file, which the program
  # then finds beside itself), and the presenter's back end ("default" leaves it to the program).
  "data_beside_the_exe   title               elsewhere  default"
  "title_on_surface      title               beside     surface"
  # Cases of their own: what each checks is said above its check.
  "picture_on_f12        picture_on_f12"
  "keys_at_once          keys_at_once"
  # ESC on the title, and how soon the end follows the fade. Arguments: the presenter's back end,
  # and the music ("sound": the first device at 44100 Hz, through SDL's disk driver) or none.
  "end_at_once           end_at_once         default    silent"
  "end_at_once_surface   end_at_once         surface    silent"
  "end_at_once_sound     end_at_once         default    sound"
  "pause_on_f10          pause_on_f10"
  "no_data_file          no_data_file"
  # The data file under a DOS archive's name beside a copy of the program. Argument: its name.
  "data_file_upper_case  data_file_named     TARVELOX.DAT"
  "bad_option            bad_option"
  "interrupt_at_setup    interrupt_at_setup"
  "interrupt_in_window   interrupt_in_window"
  "window_close          window_close"
  "console_of_its_own    console_of_its_own"
  "shared_console        shared_console"
  "version               version"
)

suite=wine
answer_list "$@"
take_folders "$@"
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
clean_up_at_exit "$work"
before_x_goes() {
  timeout 20 wineserver -k 2>/dev/null || true
  timeout 20 wineserver -w 2>/dev/null || true
}

DISPLAY=$(start_x "$work") || { echo "wine_test: no X server" >&2; exit 1; }
export DISPLAY

started=$SECONDS
# One server for all the runs, kept until the end, so that no run waits for one to start.
mkdir -p "$WINEPREFIX"
wineserver -p
timeout 120 wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; echo "wine_test: the Wine prefix could not be made" >&2; exit 1; }
echo "wine_test: Wine prefix made in $((SECONDS - started)) s ($(wine --version))"

# The folders a run starts from: the one that holds the program and its data file, one without the
# data file, and one that holds a copy of the program alone.
mkdir -p "$work/elsewhere" "$work/alone"
cp "$exe" "$work/alone/"

# ---- Helpers

# run_exe PROGRAM FOLDER ANSWERS [ARGUMENT...]: PROGRAM under Wine, started from FOLDER with the
# set-up's ANSWERS on stdin, SDL's disk driver for sound ($work/sound.raw); its pid in intro_pid.
run_exe() {
  local program=$1 from=$2 answers=$3
  shift 3
  rm -f "$work/sound.raw"
  start_program "$from" "$answers" env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="Z:$work/sound.raw" \
    wine "$program" "$@"
}

# run_to_its_end PROGRAM FOLDER ANSWERS [ARGUMENT...]: run_exe, and the program ends within 20 s;
# its status in status.
run_to_its_end() {
  run_exe "$@"
  wait_intro 20
}

# start_to_title FOLDER ANSWERS [PROGRAM]: the .exe (or PROGRAM) started from FOLDER with the set-up's
# ANSWERS on stdin, its window found and the title on screen; opened is when the window was found.
start_to_title() {
  run_exe "${3:-$exe}" "$1" "$2"
  [ -n "$(intro_window "$DISPLAY" 30)" ] || fail "no window"
  opened=$SECONDS
  # The title fades in for about a second and is then held for about eight.
  sleep 2.5
  shown_before $((opened + 7)) "$work/shot.ppm" "$tool" screen "$work/shot.ppm" "$data" ||
    fail "the title is not on screen as expected"
}

# ---- Checks

check_whole_run() {
  # The first page's frame as the simulated host draws it, held from about 14 s to 21 s.
  (cd "$work" && "$capture" --out "$work/capture" --seconds 17 --every 1120 --data "$data" >/dev/null)
  start_to_title "$folder" '1 A'
  # Title, fades and slide-in take about 13.5 s from the window's opening; the first page then holds
  # for eight.
  local wait=$((16 - (SECONDS - opened)))
  [ "$wait" -le 0 ] || sleep "$wait"
  shown_before $((opened + 20)) "$work/shot.ppm" "$tool" frame "$work/shot.ppm" "$work/capture/001120.png" ||
    fail "the first page is not on screen as expected"
  tap_key "$DISPLAY" "$(intro_window_now)" space
  sleep 3
  escape_to_the_end "$(intro_window_now)" 15
  # Standard output is binary: a text-mode stream would have made a CR LF of every LF.
  ! grep -q $'\r$' <(head -c -"${#end_text}" "$work/out") || fail "a CR LF in the set-up's lines"
  grep -q $'Your choice: 1\n' "$work/out" || fail "device choice not echoed"
  grep -q $'Your choice: A\n' "$work/out" || fail "replay rate choice not echoed"
  # 44100 Hz, 16-bit stereo: the first eight seconds (the title) are silent, the music follows.
  "$tool" sound "$work/sound.raw" $((8 * 44100 * 4)) || fail "no music after the slide-in in the capture"
}

check_title() {
  local from=$folder
  [ "$1" = beside ] || from=$work/elsewhere
  # The frame buffer back end, SDL's window surface, draws as the renderer does.
  [ "$2" = default ] || export TARVELOX_PRESENTER=$2
  start_to_title "$from" 0
  escape_to_the_end "$(intro_window_now)" 15
}

# F12 during the title writes one indexed 320x200 PNG into the user's Pictures folder.
check_picture_on_f12() {
  local pictures
  start_to_title "$folder" 0
  tap_key "$DISPLAY" "$(intro_window_now)" F12
  sleep 1
  escape_to_the_end "$(intro_window_now)" 15
  # The path as Windows writes it, with backslashes only.
  grep -q '^tarvelox: picture saved as C:\\users\\[^/]*\\Pictures\\tarvelox-[0-9]\{8\}-[0-9]\{6\}\.png$' "$work/err" ||
    fail "no line naming the picture in the Pictures folder: $(grep -a picture "$work/err")"
  pictures=$(find -L "$HOME" -name 'tarvelox-*.png')
  [ "$(wc -l <<<"$pictures")" = 1 ] && [ -n "$pictures" ] || fail "not one picture in the home folder: $pictures"
  file -b "$pictures" | grep -q '^PNG image data, 320 x 200, 8-bit colormap' || fail "the picture is $(file -b "$pictures")"
  rm -f "$pictures"
}

# F12 three times the moment the window shows: every press reaches the run, three pictures saved
# (none may go with a window that is replaced while the renderer starts).
check_keys_at_once() {
  local window pictures
  run_exe "$exe" "$folder" 0
  window=$(intro_window "$DISPLAY" 30)
  [ -n "$window" ] || fail "no window"
  for _ in 1 2 3; do tap_key "$DISPLAY" "$window" F12; done
  sleep 3
  escape_to_the_end "$(intro_window_now)" 15
  pictures=$(find -L "$HOME" -name 'tarvelox-*.png')
  rm -f $pictures
  [ "$(grep -c '^tarvelox: picture saved as ' "$work/err")" = 3 ] && [ "$(wc -w <<<"$pictures")" = 3 ] ||
    fail "not three pictures saved: $(grep -a picture "$work/err")"
}

# ESC held on the title: the fade to black takes 64 frames (0.91 s), then the end text and the
# process's end follow at once, as natively. Allowed: 2 s from the press, a second past the fade for
# a busy machine, and less than the two seconds Wine without a window manager waits for a window
# to hide.
check_end_at_once() {
  local window pressed text_after=none gone_after=none waited answers=0
  [ "$1" = default ] || export TARVELOX_PRESENTER=$1
  [ "$2" = silent ] || answers='1 2'
  start_to_title "$folder" "$answers"
  window=$(intro_window_now)
  timeout 10 xdotool windowfocus --sync "$window"
  xdotool keydown Escape
  pressed=$(date +%s%3N)
  while :; do
    waited=$(($(date +%s%3N) - pressed))
    [ "$text_after" != none ] || ! grep -q 'Hohoo!' "$work/out" || text_after=$waited
    [ "$gone_after" != none ] || kill -0 "$intro_pid" 2>/dev/null || gone_after=$waited
    [ "$text_after" = none ] || [ "$gone_after" = none ] || break
    [ "$waited" -lt 10000 ] || break
    sleep 0.01
  done
  xdotool keyup Escape
  wait_intro 10
  expect_the_end
  echo "wine_test: $case_name: the end text $text_after ms and the process's end $gone_after ms after ESC"
  [ "$text_after" != none ] && [ "$text_after" -le 2000 ] && [ "$gone_after" -le 2000 ] ||
    fail "the end text came $text_after ms and the process ended $gone_after ms after ESC, not within 2000"
}

# F10 during the title pauses as Pause does (the window's title says so, and Windows' F10 menu key
# takes nothing from it), F10 again goes on, and ESC ends the run as always.
check_pause_on_f10() {
  local window name
  start_to_title "$folder" 0
  window=$(intro_window_now)
  tap_key "$DISPLAY" "$window" F10
  sleep 1
  name=$(xdotool getwindowname "$(intro_window_now)")
  [ "$name" = "tarvelox - paused" ] || fail "the title after F10 is '$name'"
  tap_key "$DISPLAY" "$(intro_window_now)" F10
  sleep 1
  name=$(xdotool getwindowname "$(intro_window_now)")
  [ "$name" = tarvelox ] || fail "the title after F10 again is '$name'"
  escape_to_the_end "$(intro_window_now)" 15
}

# No data file beside the program nor in the folder it starts from: the original's message, and one
# line on stderr naming the two folders as Windows names them.
check_no_data_file() {
  local line
  run_to_its_end "$work/alone/tarvelox.exe" "$work/elsewhere" 0
  expect_status 36
  ends_with "$work/out" "$module_failure_text" || fail "stdout does not end with the message, byte for byte"
  line="tarvelox: no tarvelox.dat in Z:${work//\//\\}\\elsewhere, Z:${work//\//\\}\\alone"
  [ "$(tr -d '\r' <"$work/err" | grep -c '^tarvelox: ')" = 1 ] && tr -d '\r' <"$work/err" | grep -qxF "$line" ||
    fail "not the one line naming the folders: $(grep -a '^tarvelox: ' "$work/err")"
}

# The data file named as a DOS archive names it, beside a copy of the program: found, the title shown.
check_data_file_named() {
  mkdir -p "$work/named"
  cp "$exe" "$work/named/"
  cp "$data" "$work/named/$1"
  start_to_title "$work/named" 0 "$work/named/tarvelox.exe"
  escape_to_the_end "$(intro_window_now)" 15
  rm -rf "$work/named"
}

# An option it does not know: status 2, nothing on stdout, a first line naming the option.
check_bad_option() {
  run_to_its_end "$exe" "$folder" '' --bogus
  expect_status 2
  [ ! -s "$work/out" ] || fail "stdout is not empty"
  [ "$(head -n1 "$work/err")" = "tarvelox: unknown option '--bogus'" ] ||
    fail "the first line does not name the bad value: $(head -n1 "$work/err")"
  [ "$(tail -n +2 "$work/err")" = "Try 'tarvelox --help' for more information." ] ||
    fail "the line is not followed by the pointer to --help alone: $(tail -n +2 "$work/err")"
}

# Ctrl-C typed on a terminal at the first question: the program ends there, through the console's
# control handler, with a line break and status 130; no window opens, no sound device.
check_interrupt_at_setup() {
  rm -f "$work/sound.raw"
  (cd "$folder" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="Z:$work/sound.raw" \
     timeout 60 "$pty_run" "$work/out" 'expect=choice:' interrupt -- wine "$exe" >"$work/report") ||
    fail "pty_run: $(cat "$work/report")"
  grep -q '^exit 130$' "$work/report" || fail "ended with $(head -n1 "$work/report"), not exit 130"
  # The question, the terminal's echo of the key, then the line break (a console writes LF as CR LF
  # to the terminal).
  tr -d '\r' <"$work/out" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tail -c 10 | grep -q 'choice:\(\^C\)\?$' ||
    fail "no line break after the question"
  [ ! -e "$work/sound.raw" ] || fail "a sound device was opened after the interrupt"
}

# console_run_to_the_end CONSOLE PROGRAM SHOWN: the set-up in the console window CONSOLE answered
# with no sound, the title in the intro's window, then ESC; returns once the console (console_text
# attached through PROGRAM's) shows SHOWN, in $work/console, and fails when it never does.
console_run_to_the_end() {
  local console=$1 program=$2 until
  tap_key "$DISPLAY" "$console" 0
  [ -n "$(intro_window "$DISPLAY" 30)" ] || fail "no window"
  shown_before $((SECONDS + 15)) "$work/shot.ppm" "$tool" screen "$work/shot.ppm" "$data" ||
    fail "the title is not on screen as expected"
  press_key "$DISPLAY" "$(intro_window_now)" Escape
  until=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$until" ]; do
    timeout 30 wine "$folder/console_text.exe" "$program" >"$work/console" 2>/dev/null || fail "console_text failed"
    grep -q "$3" "$work/console" && return 0
    sleep 0.5
  done
  fail "the console never showed '$3': $(cat "$work/console")"
}

# Ctrl-C typed on the terminal while the title is held: the run ends as ESC makes it, through the
# C runtime's handler and SDL's quit, the title fading to black in the window, then the end text and
# status 36 once the console, which is the program's own here, has had its key.
check_interrupt_in_window() {
  (cd "$folder" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="Z:$work/sound.raw" \
     timeout 60 "$pty_run" "$work/out" 'expect=choice:' send=0 \
       "run=timeout 30 xdotool search --sync --onlyvisible --name '^tarvelox\$' >/dev/null" 'run=sleep 4' interrupt \
       "run='$tool' fading \$(xdotool search --onlyvisible --name '^tarvelox\$' | tail -n1) '$data' 5 24" \
       'expect=Press any key' send=x -- wine "$exe" >"$work/report") || fail "pty_run: $(cat "$work/report")"
  grep -q '^exit 36$' "$work/report" || fail "ended with $(head -n1 "$work/report"), not exit 36"
  # The console draws its text between cursor moves: the end text's first words stand without them.
  [ "$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$work/out" | grep -c 'Hohoo!')" = 1 ] || fail "the end text is not printed once"
}

# The window's close button while the title is held: the title fades to black, then the end as ESC
# makes it.
check_window_close() {
  start_to_title "$folder" 0
  "$tool" close "$(intro_window_now)"
  "$tool" fading "$(intro_window_now)" "$data" 5 24 || fail "the title did not fade to black in the window"
  wait_intro 15
  expect_the_end
}

# Started in a console of its own (as a double click starts it), the program waits for a key after
# its last line, the prompt with a line break after it (console_text reads the console: its rows,
# then where the cursor is), and only then ends with its status. A run to its end clears that
# console as text mode clears the screen: the set-up's lines are gone, the end text starts on the
# second row.
check_console_of_its_own() {
  local console
  # The build's helper, beside the program in the build folder (not in the zip, whose run takes
  # other cases).
  [ -e "$folder/console_text.exe" ] || fail "$folder/console_text.exe is missing"
  (cd "$folder" && exec timeout 60 wineconsole "$exe" --bogus >/dev/null 2>&1) &
  intro_pid=$!
  console=$(timeout 30 xdotool search --sync --onlyvisible --name 'tarvelox\.exe$' | head -n1 || true)
  [ -n "$console" ] || fail "no console window"
  sleep 3
  kill -0 "$intro_pid" 2>/dev/null || fail "the console closed without waiting for a key"
  timeout 30 wine "$folder/console_text.exe" tarvelox.exe >"$work/console" 2>/dev/null || fail "console_text failed"
  [ "$(head -n1 "$work/console")" = "tarvelox: unknown option '--bogus'" ] ||
    fail "the console does not start with the refusal: $(cat "$work/console")"
  [ "$(tail -n 3 "$work/console" | head -n 1)" = "Press any key to close this window." ] &&
    [[ "$(tail -n 1 "$work/console")" == "cursor 0 "* ]] ||
    fail "the cursor is not at the start of the line after the prompt: $(cat "$work/console")"
  tap_key "$DISPLAY" "$console" x
  wait_intro 10
  expect_status 2

  (cd "$folder" && exec timeout 90 wineconsole "$exe" >/dev/null 2>&1) &
  intro_pid=$!
  console=$(timeout 30 xdotool search --sync --onlyvisible --name 'tarvelox\.exe$' | head -n1 || true)
  [ -n "$console" ] || fail "no console window"
  sleep 2
  console_run_to_the_end "$console" tarvelox.exe 'Press any key'
  [ "$(head -n 3 "$work/console")" = $'\nHohoo! Intro released 5.11.1993\nTo kontak us, find the secret-bart (tosi hanka-la!)' ] ||
    fail "the console is not the end text from its second row: $(cat "$work/console")"
  ! grep -q 'Sound set-up\|choice' "$work/console" || fail "the set-up's lines are still there: $(cat "$work/console")"
  tap_key "$DISPLAY" "$console" x
  wait_intro 10
  expect_status 36
}

# Started from a shell's console (cmd), which the user shares: its lines stay, the set-up's and the
# end text after them, and no key is waited for.
check_shared_console() {
  local console
  [ -e "$folder/console_text.exe" ] || fail "$folder/console_text.exe is missing"
  (cd "$folder" && exec timeout 90 wineconsole cmd /k tarvelox.exe >/dev/null 2>&1) &
  intro_pid=$!
  console=$(timeout 30 xdotool search --sync --onlyvisible --name 'cmd\.exe$' | head -n1 || true)
  [ -n "$console" ] || fail "no console window"
  sleep 2
  console_run_to_the_end "$console" cmd.exe 'tosi hanka-la'
  grep -q '^Sound set-up$' "$work/console" && grep -q '^Your choice: 0$' "$work/console" ||
    fail "the set-up's lines are gone from the shell's console: $(cat "$work/console")"
  grep -A3 '^Your choice: 0$' "$work/console" | grep -q '^Hohoo! Intro released 5.11.1993$' ||
    fail "the end text does not follow the set-up: $(cat "$work/console")"
  ! grep -q 'Press any key' "$work/console" || fail "a key is waited for in the shell's console"
  # The shell's prompt is back: the program has ended; the shell goes with "exit".
  # The intro's window went with the process, and Wine, with no window manager to pass activation on,
  # leaves no window active: a click on the console makes it the one that takes the keys again.
  DISPLAY=$DISPLAY timeout 10 xdotool windowfocus --sync "$console"
  xdotool mousemove --window "$console" 40 40 click 1
  sleep 0.5
  xdotool type 'exit'
  xdotool key Return
  wait_intro 20
}

# --version: the program's, SDL's and libopenmpt's versions, status 0, and no CR in the text.
check_version() {
  run_to_its_end "$exe" "$folder" '' --version
  expect_status 0
  grep -q '^tarvelox [0-9.]*$' "$work/out" && grep -q '^SDL 2\.' "$work/out" && grep -q '^libopenmpt 0\.' "$work/out" ||
    fail "the versions are not all named"
  ! grep -q $'\r' "$work/out" || fail "a CR in the version text"
}

run_cases "${to_run[@]}"
