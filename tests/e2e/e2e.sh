#!/usr/bin/env bash
# End-to-end runs of the real program in a private Xvfb: the set-up dialogue answered on stdin or
# typed on a terminal of its own, keys pressed with xdotool, the window read back with ImageMagick's
# import, sound captured by SDL's disk driver.
#   e2e.sh --list                                         the cases' names (ctest makes a test of each)
#   e2e.sh <case> <tarvelox binary> <tarvelox.dat> <e2e_tool>
#
# The table below holds the cases, one a row: the case's name, the check that runs it (check_<name>
# further down) and the check's arguments. A back end is the presenter's (gpu, xrender, surface;
# "default" leaves the choice to the program); the GPU renderer runs on Mesa's software GL in Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

cases=(
  # name                      check              arguments
  # The title on screen (also after a resize and Alt+Enter), ESC, the end text, the answers and the
  # chosen sound device. Argument: the back end.
  "title_escape               title              default"
  "title_on_gpu               title              gpu"
  "title_on_xrender           title              xrender"
  "title_on_surface           title              surface"
  # Test pictures drawn by one back end and read back. Arguments: the back end; how its rows reach
  # the server ("shared": in memory the server shares, "socket": through the socket, to a server
  # without MIT-SHM, as a server on another machine gets them); then picture_check's checks: the sharp scale's coverage, the exact
  # and integer scales' pixels, the sharp picture where only rows blend as the frame buffer back end
  # draws it ("alike"), changed colours and rows drawn as the whole picture would be, and the CRT
  # look (the GPU renderer) or the sharp picture in its place ("crt-plain").
  "picture_on_gpu             pictures           gpu      shared  sharp exact alike changes crt"
  "picture_on_xrender         pictures           xrender  shared  sharp exact alike changes crt-plain"
  "picture_on_xrender_socket  pictures           xrender  socket  sharp exact alike changes crt-plain"
  "picture_on_surface         pictures           surface  shared  sharp exact changes crt-plain"
  # A signal on a terminal of the program's own. Arguments: how it is sent ("interrupt": Ctrl-C
  # typed on the terminal; HUP or TERM: the signal sent), when ("setup": at the dialogue's first
  # question; "window": while the title is held; "twice": then again as the title fades; "late":
  # as the background slides in, seconds before the intro next looks at the keyboard), the status
  # the program ends with.
  "interrupt_at_setup         signal             interrupt  setup   130"
  "hup_at_setup               signal             HUP        setup   129"
  "term_at_setup              signal             TERM       setup   143"
  "interrupt_in_window        signal             interrupt  window  36"
  "hup_in_window              signal             HUP        window  36"
  "term_in_window             signal             TERM       window  36"
  "interrupt_twice            signal             interrupt  twice   36"
  "term_twice                 signal             TERM       twice   36"
  "term_late                  signal             TERM       late    36"
  # The window's close button during the title's hold. Argument: "once", or "twice" (again as the
  # title fades).
  "window_close               window_close       once"
  "window_close_twice         window_close       twice"
  # The X server ends under the running intro. Argument: the back end.
  "display_gone_gpu           display_gone       gpu"
  "display_gone_xrender       display_gone       xrender"
  "display_gone_surface       display_gone       surface"
  # Pause in the secret part (check_pause). Argument: the key pressed, Pause or the F10 that stands
  # for it on keyboards without one.
  "pause                      pause              Pause"
  "pause_on_f10               pause              F10"
  # Cases of their own: what each checks is said above its check.
  "unknown_presenter          unknown_presenter"
  # A data file that fails: the window shows the black graphics screen, then the original's message
  # and status. Argument: what the folders hold ("none": no data file anywhere, which one line on
  # stderr says; "short": a file cut inside its module, which is there, so no line).
  "no_data_file               data_file_fails    none"
  "short_data_file            data_file_fails    short"
  # The data file under a DOS archive's name, found as DOS finds it. Argument: its name.
  "data_file_upper_case       data_file_named    TARVELOX.DAT"
  "data_file_mixed_case       data_file_named    Tarvelox.Dat"
  # The music through SDL's disk driver at a replay rate of the set-up's. Arguments: its key, the rate.
  "music                      music              A  44100"
  "music_at_8000              music              2  8000"
  "no_display                 no_display"
  "options                    options"
  "answered                   answered"
  "sound_device_gone          sound_device_gone"
  "screenshot                 screenshot"
  "crt_look                   crt_look"
  "default_choice             default_choice"
)

suite=e2e
answer_list "$@"
case_name=$1
binary=$(realpath "$2")
data=$(realpath -m "$3")
tool=$(realpath "$4")
pty_run=$(dirname "$tool")/pty_run
picture_check=$(dirname "$tool")/picture_check

work=$(mktemp -d)
clean_up_at_exit "$work"

# ---- Helpers

# start_intro ANSWERS [ARGUMENT...]: the intro started from its own folder ($work/run, with the data
# file unless with_data=0), the dialogue's ANSWERS on stdin (or "closed"), sound to SDL's disk
# driver ($work/sound.raw). $intro_binary, when set, is the program to start.
start_intro() {
  local answers=$1
  shift
  mkdir -p "$work/run"
  [ "${with_data:-1}" = 1 ] && ln -sf "$data" "$work/run/tarvelox.dat"
  start_program "$work/run" "$answers" env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
    "${intro_binary:-$binary}" "$@"
}

# start_intro_window ANSWERS [ARGUMENT...]: start_intro, then its window found; sets window.
start_intro_window() {
  start_intro "$@"
  window=$(intro_window "$DISPLAY")
  [ -n "$window" ] || fail "no window"
}

# shot NAME: the intro's window now, in $work/NAME.
shot() { import -window "$window" -depth 8 "ppm:$work/$1"; }

# title_shown NAME MESSAGE: the window now (shot NAME) shows the title as the data file draws it.
title_shown() { shot "$1" && "$tool" screen "$work/$1" "$data" || fail "$2"; }

# on_a_terminal STATUS MILLISECONDS STEP...: the intro on a pseudo-terminal of its own, started from
# its folder with the data file, sound to SDL's disk driver, pty_run's STEPs played against it. It
# must end with STATUS within MILLISECONDS of the last step and put the terminal's mode back. What it
# wrote is in $work/out, how many milliseconds after the last step it ended in took.
on_a_terminal() {
  local expected=$1 limit=$2
  shift 2
  mkdir -p "$work/run"
  ln -sfn "$data" "$work/run/tarvelox.dat"
  (cd "$work/run" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
     "$pty_run" "$work/out" "$@" -- "$binary" >"$work/report") || fail "pty_run: $(cat "$work/report")"
  grep -qx "exit $expected" "$work/report" || fail "ended with $(head -n1 "$work/report"), not exit $expected"
  took=$(sed -n 's/^ended after \([0-9]*\) ms$/\1/p' "$work/report")
  [ "$took" -lt "$limit" ] || fail "ended $took ms after the last step"
  grep -qx 'terminal restored' "$work/report" || fail "the terminal's mode was not put back"
}

# The pty_run step that waits for the intro's window.
window_opened="run=timeout 10 xdotool search --sync --onlyvisible --name '^tarvelox\$' >/dev/null"

# How far into the fade to black (in passes, a frame each) the title is caught by the fading steps.
# A second request to end comes there, well before the fade's 63 passes would be over, and the
# intro must end at once, sooner than the fade's rest: within at_once_ms. A run left to the fade takes
# at least its 43 passes left (614 ms) to end after the fading step, and the check of that allows it
# no less than at_once_ms + 40.
early_in_the_fade=20
at_once_ms=520

# fading_seen WINDOW: the window shows the title on its way to black within 3 s, early in the fade.
fading_seen() { "$tool" fading "$1" "$data" 3 "$early_in_the_fade"; }

# The pty_run step that does the same.
fading_step="run='$tool' fading \$(xdotool search --onlyvisible --name '^tarvelox\$' | tail -n1) '$data' 3 $early_in_the_fade"

# use_back_end BACK_END: the presenter's back end for every program started from here on.
use_back_end() { [ "$1" = default ] || export TARVELOX_PRESENTER=$1; }

# ---- Checks

check_title() {
  use_back_end "$1"
  start_display
  start_intro_window '1 A'
  # The title fades in for about a second and is then held for about eight.
  sleep 2.5
  title_shown shot.ppm "the title is not on screen as expected"
  # Wider than 4:3: the picture is redrawn at the new size between black bars.
  xdotool windowsize --sync "$window" 1000 500
  sleep 0.4
  title_shown wide.ppm "the title is not letterboxed after a resize"
  # Alt+Enter: without a window manager the window keeps its size, and the picture must stay right.
  xdotool windowfocus --sync "$window"
  xdotool key alt+Return
  sleep 0.4
  title_shown toggled.ppm "the title is wrong after Alt+Enter"
  escape_to_the_end "$window" 10
  grep -q $'Your choice: 1\n' "$work/out" || fail "device choice not echoed"
  grep -q $'Your choice: A\n' "$work/out" || fail "replay rate choice not echoed"
  [ -s "$work/sound.raw" ] || fail "the chosen device (SDL's disk driver) was not opened"
}

check_pictures() {
  local check
  use_back_end "$1"
  if [ "$2" = shared ]; then
    start_display 2048x1536
  else
    DISPLAY=$(start_x_without_shm "$work" 2048x1536) || fail "no X server"
    export DISPLAY
  fi
  shift 2
  for check in "$@"; do
    "$picture_check" "$check" 2>"$work/err" || fail "$check: $(cat "$work/err")"
    grep -v '^tarvelox: the CRT look needs' "$work/err" >&2 || true
  done
}

check_signal() {
  local how=$1 when=$2 expected=$3 send
  send=$how
  [ "$how" = interrupt ] || send=signal=$how
  start_display
  if [ "$when" = setup ]; then
    # The program ends at the question, as the shell marks the signal: the line break after the
    # question (the terminal turns it into CR LF) and nothing after it, no window, no sound device.
    on_a_terminal "$expected" 1000 'expect=Your choice: ' "$send"
    local question=$'Your choice: \r\n'
    tail -c ${#question} "$work/out" | cmp -s - <(printf '%s' "$question") ||
      fail "the output does not end with the question and a line break"
    ! grep -q 'Hohoo!' "$work/out" || fail "the intro ran after the signal"
    [ ! -e "$work/sound.raw" ] || fail "a sound device was opened after the signal"
  else
    # Sent while the title is held, the run ends as ESC makes it: the title fades to black in the
    # window, then the end text, once. The fade runs its course after it was seen; a second signal
    # there ends the run at once instead.
    local steps=('expect=Your choice: ' send=1 'expect=Replay rate:' send=2 "$window_opened" 'run=sleep 2.5' "$send"
                 "$fading_step")
    if [ "$when" = late ]; then
      # Ten seconds after the window opens the title has gone and the first page is 3.5 s away: the
      # run ends no later than the host's limit of 3 s, though the intro has not seen ESC by then.
      on_a_terminal "$expected" 3600 'expect=Your choice: ' send=1 'expect=Replay rate:' send=2 "$window_opened" \
        'run=sleep 10' "$send"
    elif [ "$when" = twice ]; then
      on_a_terminal "$expected" "$at_once_ms" "${steps[@]}" "$send"
    else
      on_a_terminal "$expected" 2500 "${steps[@]}"
      [ "$took" -ge $((at_once_ms + 40)) ] || fail "the run ended $took ms into the fade: it did not run its course"
    fi
    [ "$(grep -c 'Hohoo!' "$work/out")" = 1 ] || fail "the end text is not printed exactly once"
    ends_with "$work/out" "${end_text//$'\n'/$'\r\n'}" || fail "the output does not end with the end text"
  fi
}

check_display_gone() {
  # One line of ours on the terminal, status 1 within a second, the terminal as it was.
  export TARVELOX_PRESENTER=$1
  start_display
  on_a_terminal 1 1000 'expect=Your choice: ' send=0 "$window_opened" "run=sleep 1" "run=kill $(cat "$work/xvfb.pid")"
  tail -n1 "$work/out" | grep -qE $'^tarvelox: the display :[0-9]+ went away\r?$' ||
    fail "the last line is not ours: $(tail -n1 "$work/out")"
  ! grep -q 'X connection' "$work/out" || fail "Xlib's own message too"
}

# A back end that does not exist: status 1 and a line naming those that do.
check_unknown_presenter() {
  start_display
  TARVELOX_PRESENTER=vulkan start_intro '0'
  wait_intro 10
  expect_status 1
  grep -q '^tarvelox: cannot open a window: TARVELOX_PRESENTER is "vulkan": it takes gpu, xrender or surface$' "$work/err" ||
    fail "no clear message: $(cat "$work/err")"
}

# in_a_folder_of_its_own: $intro_binary, a copy of the program in $work/bin, where no data file lies
# beside it (the build folder beside the built program holds one, which the program would find).
in_a_folder_of_its_own() {
  mkdir -p "$work/bin"
  cp "$binary" "$work/bin/tarvelox"
  intro_binary=$work/bin/tarvelox
}

check_data_file_fails() {
  local holds=$1 here
  start_display
  in_a_folder_of_its_own
  mkdir -p "$work/run"
  [ "$holds" = none ] || head -c 1000 "$data" >"$work/run/tarvelox.dat"
  # Every window the server maps is the program's (there is no window manager): xev names them.
  stdbuf -oL xev -root -event substructure >"$work/xev" 2>&1 &
  local xev_pid=$!
  sleep 0.5
  with_data=0 start_intro '0'
  wait_intro 10
  sleep 0.2
  kill "$xev_pid"
  expect_status 36
  grep -q '^MapNotify event' "$work/xev" || fail "no window was shown before text mode"
  grep -q '^UnmapNotify event\|^DestroyNotify event' "$work/xev" || fail "the window did not go"
  ends_with "$work/out" "$module_failure_text" || fail "stdout does not end with the message"
  # No line break after it: the shell's prompt follows on the same line.
  [ "$(tail -c 1 "$work/out" | od -An -tx1 | tr -d ' ')" = 20 ] || fail "something follows the message"
  if [ "$holds" = none ]; then
    # One line, naming where the program looked: the folder it started from, the installed data
    # folder, its own folder.
    here=$(cd "$work" && pwd -P)
    [ "$(cat "$work/err")" = "tarvelox: no tarvelox.dat in $here/run, $here/share/tarvelox, $here/bin" ] ||
      fail "not the one line naming the folders: $(cat "$work/err")"
  else
    [ ! -s "$work/err" ] || fail "a file that is there has a line on stderr: $(cat "$work/err")"
  fi
}

# The data file found under its name in another case, in the folder the program starts from.
check_data_file_named() {
  start_display
  in_a_folder_of_its_own
  mkdir -p "$work/run"
  ln -sf "$data" "$work/run/$1"
  with_data=0 start_intro_window '0'
  sleep 2.5
  title_shown shot.ppm "the title is not on screen as expected"
  escape_to_the_end "$window" 10
}

# The window's close button during the title's hold: the end as ESC makes it, the title fading to
# black in the window first. Argument: "once"; "twice", the button again as the title fades, which
# ends the run at once.
check_window_close() {
  local asked took
  start_display
  # No stdin at all: the dialogue takes its defaults at once, and reads nothing that was opened
  # after it (the X connection would otherwise get descriptor 0).
  start_intro_window closed
  sleep 1.5
  "$tool" close "$window"
  fading_seen "$window" || fail "the title did not fade to black in the window after the close"
  if [ "$1" = twice ]; then
    asked=$(date +%s%N)
    "$tool" close "$window"
    wait_intro 2
    took=$((($(date +%s%N) - asked) / 1000000))
    [ "$took" -lt "$at_once_ms" ] || fail "ended $took ms after the second close, not at once"
  else
    # Well inside the title's hold: without the close it would run for another seven seconds.
    wait_intro 3
  fi
  expect_the_end
  grep -q 'end of input' "$work/out" || fail "the dialogue did not say it took the defaults"
}

# The music in the sound capture after the title, rendered at the rate chosen with key $1 ($2 Hz),
# and ESC tapped rather than held.
check_music() {
  local key=$1 rate=$2 began took heard
  start_display
  began=$(date +%s%N)
  start_intro_window "1 $key"
  # Title (~10 s with its fades), background fade and slide-in (~2.5 s), then the music.
  sleep 15
  tap_key "$DISPLAY" "$window" Escape
  wait_intro 10
  took=$((($(date +%s%N) - began) / 1000000))
  expect_the_end
  grep -qx "Your choice: $key" "$work/out" || fail "replay rate choice not echoed"
  # 16-bit stereo: the first eight seconds (title and set-up) are silent; then the module as the
  # player renders it at that rate, which no other rate gives.
  "$tool" sound "$work/sound.raw" $((8 * rate * 4)) || fail "no music in the capture"
  "$tool" rendered "$work/sound.raw" "$data" "$rate" || fail "the music is not rendered at $rate Hz"
  # The disk driver takes the device's bytes at the rate it was opened at, from the set-up's end
  # to the run's: a little less than the whole run.
  heard=$(($(stat -c %s "$work/sound.raw") * 1000 / (rate * 4)))
  [ "$heard" -gt $((took / 2)) ] && [ "$heard" -le "$took" ] ||
    fail "$heard ms of sound at $rate Hz in a run of $took ms: the device was not opened at $rate Hz"
}

# No display to open: status 1 and one line saying what DISPLAY is.
check_no_display() {
  local row display
  # DISPLAY's value, then what the message says of it.
  for row in 'unset|is not set' '|is empty' ':424242|is :424242'; do
    display=${row%%|*}
    # No session folder either, as in a bare container: the libraries must not speak for us.
    if [ "$display" = unset ]; then
      env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$binary" </dev/null >"$work/out" 2>"$work/err" && status=0 || status=$?
    else
      env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY="$display" "$binary" </dev/null >"$work/out" 2>"$work/err" &&
        status=0 || status=$?
    fi
    [ "$status" = 1 ] || fail "DISPLAY=$display: exit status $status, not 1"
    [ "$(grep -c . "$work/err")" = 1 ] || fail "DISPLAY=$display: not one line on stderr: $(cat "$work/err")"
    grep -qF "tarvelox: cannot open the display (DISPLAY ${row#*|}): " "$work/err" ||
      fail "DISPLAY=$display: no clear message: $(cat "$work/err")"
  done
}

# Command lines refused before anything is opened: status 2, one line naming what is wrong and one
# pointing to --help on stderr (not the usage, which would push the first off a small screen), nothing on stdout, no file of ours and no connection (a display is named, so
# opening it would show). Then --help and -h, and --version.
check_options() {
  local row expected arguments help
  # Each row: the arguments, then the start of the refusal.
  local refused=(
    "--colour|unknown option '--colour'"
    "--rate 22050|--rate '22050' is not on offer (4000, 8000, 12000, "
    "--window 100x100|--window '100x100' is smaller than 320x240"
    "--window|--window needs a value"
    "--fullscreen --fullscreen|--fullscreen is given twice"
    "-- --help|unexpected argument '--help'"
    "--sound nowhere|--sound 'nowhere' is not on offer (default, "
  )
  mkdir -p "$work/run"
  for row in "${refused[@]}"; do
    read -r -a arguments <<<"${row%%|*}"
    expected=${row#*|}
    (cd "$work/run" && exec env DISPLAY=:424242 SDL_AUDIODRIVER=dummy strace -f -qq -o "$work/trace" \
        -e trace=%file,%network "$binary" "${arguments[@]}" </dev/null >"$work/out" 2>"$work/err") &&
      status=0 || status=$?
    [ "$status" = 2 ] || fail "${arguments[*]}: status $status, not 2"
    [ ! -s "$work/out" ] || fail "${arguments[*]}: something on stdout"
    [[ "$(head -n1 "$work/err")" == "tarvelox: ${expected}"* ]] || fail "${arguments[*]}: first line is $(head -n1 "$work/err")"
    [ "$(sed -n 2p "$work/err")" = "Try 'tarvelox --help' for more information." ] ||
      fail "${arguments[*]}: the second line is $(sed -n 2p "$work/err")"
    [ "$(wc -l <"$work/err")" = 2 ] || fail "${arguments[*]}: $(wc -l <"$work/err") lines on stderr, not 2"
    ! grep -E '^[0-9]+ +(connect|socket)\(' "$work/trace" || fail "${arguments[*]}: a connection was made"
    ! grep -q 'tarvelox\.dat' "$work/trace" || fail "${arguments[*]}: the data file was looked for"
  done
  for help in --help -h; do
    "$binary" "$help" >"$work/out" 2>"$work/err" || fail "$help: status $?"
    [ "$(head -n1 "$work/out")" = "usage: tarvelox [OPTION]..." ] && [ ! -s "$work/err" ] || fail "$help: usage not on stdout"
    grep -q '^Keys:$' "$work/out" && grep -q '^  ESC ' "$work/out" && grep -q '^  SPACE ' "$work/out" ||
      fail "$help: the keys are not listed"
  done
  "$binary" --version >"$work/out" || fail "--version: status $?"
  grep -qE '^tarvelox [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version: no version: $(cat "$work/out")"
  grep -qE '^SDL [0-9.]+ ' "$work/out" && grep -qE '^libopenmpt [0-9.]+' "$work/out" ||
    fail "--version: the libraries' versions are missing: $(cat "$work/out")"
}

# The set-up answered on the command line: stdin holds a key that would choose no sound, and must
# not be read; the window opens at the size asked for, and the title shows as always.
check_answered() {
  start_display
  start_intro_window '0' --window 640x480 --sound default --rate 62799
  sleep 2.5
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$window")
  grep -qx 'WIDTH=640' <<<"$geometry" && grep -qx 'HEIGHT=480' <<<"$geometry" || fail "window is not 640x480: $geometry"
  title_shown shot.ppm "the title is not on screen at 640x480"
  escape_to_the_end "$window" 10
  grep -q $'^Sound: Default output, 62799 Hz$' "$work/out" || fail "the answers were not reported"
  ! grep -q 'Your choice' "$work/out" || fail "the dialogue asked anyway"
  [ -s "$work/sound.raw" ] || fail "the default device (SDL's disk driver) was not opened"
  # Full screen from the start, as Alt+Enter would; no sound: nothing is asked either.
  start_intro_window '0' --fullscreen --sound none
  sleep 2.5
  title_shown full.ppm "the title is wrong with --fullscreen"
  escape_to_the_end "$window" 10
  grep -q $'^Sound: none$' "$work/out" || fail "no sound was not reported"
  ! grep -q '^Sound system' "$work/out" || fail "the sound system was named though no sound was asked for"
}

# The opened device goes away a second into the music: SDL's disk driver writes into a pipe whose
# reader then ends, and SDL takes the failed write for the device unplugged, as it takes an
# unplugged card's (its audio thread blocks SIGPIPE, so the write fails instead of ending the
# program). One line says so, the intro goes on and ESC ends it.
check_sound_device_gone() {
  local reader heard=no
  start_display
  mkfifo "$work/sound.raw"
  cat "$work/sound.raw" >"$work/heard.raw" &
  reader=$!
  start_intro_window '1 A'
  for _ in $(seq 300); do
    "$tool" sound "$work/heard.raw" 0 >/dev/null 2>&1 && { heard=yes; break; }
    kill -0 "$intro_pid" 2>/dev/null || fail "the intro ended before its music"
    sleep 0.1
  done
  [ "$heard" = yes ] || fail "no music within 30 s"
  sleep 1
  kill "$reader"
  for _ in $(seq 100); do
    grep -q 'sound device went away' "$work/err" && break
    kill -0 "$intro_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qx 'tarvelox: the sound device went away; the intro goes on without sound' "$work/err" ||
    fail "no line about the device: $(cat "$work/err")"
  sleep 1
  kill -0 "$intro_pid" 2>/dev/null || fail "the intro ended with the device"
  "$tool" sound "$work/heard.raw" $((8 * 44100 * 4)) || fail "no music before the removal, or sound before the music"
  escape_to_the_end "$window" 10
  # SDL's disk driver announces itself on stderr; of ours there is the one line.
  [ "$(grep -c '^tarvelox:' "$work/err")" = 1 ] || fail "more than one line of ours on stderr: $(cat "$work/err")"
}

# Left to choose on displays without a GPU: our own scaler where the server shares the program's
# memory; RENDER where it cannot, as on another machine: a server without MIT-SHM, and one in an IPC
# namespace of its own (where unshare can make one), which has the extension but cannot attach the
# program's memory.
check_default_choice() {
  unset TARVELOX_PRESENTER
  start_display
  "$picture_check" choice surface || fail "not our own scaler on a server that shares memory"
  stop_x "$work"
  DISPLAY=$(start_x_without_shm "$work") || fail "no X server"
  "$picture_check" choice xrender || fail "not RENDER on a server without MIT-SHM"
  stop_x "$work"
  if DISPLAY=$(start_x_apart "$work"); then
    "$picture_check" choice xrender || fail "not RENDER on a server that cannot attach the program's memory"
  else
    echo "unshare cannot make an IPC namespace here: no server apart"
  fi
}

# F12 twice within a second during the title's hold: two PNGs in the pictures folder that
# user-dirs.dirs names, each the capture tool's frame of the title, a line on stderr for each and a
# moment in the title. Then a folder that cannot be written: one line, the intro goes on.
check_screenshot() {
  local name saved file stems locked
  start_display
  export HOME=$work/home XDG_CONFIG_HOME=$work/config
  mkdir -p "$HOME/shots" "$XDG_CONFIG_HOME"
  printf '# the folders\nXDG_PICTURES_DIR="$HOME/shots"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
  "$(dirname "$binary")/tarvelox-capture" --out "$work/frames" --seconds 6 --every 350 --data "$data" >/dev/null ||
    fail "the capture tool failed"
  start_intro_window '0'
  sleep 3
  tap_key "$DISPLAY" "$window" F12
  tap_key "$DISPLAY" "$window" F12
  sleep 0.3
  name=$(xdotool getwindowname "$window")
  [[ "$name" == "tarvelox - saved tarvelox-"*.png ]] || fail "the title does not name the picture: $name"
  mapfile -t saved < <(ls "$HOME/shots")
  [ "${#saved[@]}" = 2 ] || fail "${#saved[@]} files in the pictures folder, not 2: ${saved[*]}"
  for file in "${saved[@]}"; do
    [[ "$file" =~ ^tarvelox-[0-9]{8}-[0-9]{6}(-2)?\.png$ ]] || fail "a picture named $file"
    grep -qxF "tarvelox: picture saved as $HOME/shots/$file" "$work/err" || fail "no line on stderr for $file"
    "$tool" picture "$HOME/shots/$file" "$work/frames/000350.png" "$data" || fail "$file is not the frame on screen"
  done
  # Within the same second the second is -2; a second later each has its own name, without -2.
  stems=$(printf '%s\n' "${saved[@]}" | sed -E 's/(-2)?\.png$//' | sort -u)
  if [ "$(grep -c . <<<"$stems")" = 1 ]; then
    [ "$(printf '%s\n' "${saved[@]}" | sort | tr '\n' ' ')" = "$stems-2.png $stems.png " ] || fail "names ${saved[*]}"
  else
    ! printf '%s\n' "${saved[@]}" | grep -q -- '-2\.png$' || fail "names ${saved[*]}"
  fi
  escape_to_the_end "$window" 10
  # A pictures folder that cannot be written (as root, chmod is no bar: a sysfs folder is).
  if [ "$(id -u)" = 0 ]; then
    locked=/sys/kernel
  else
    locked=$work/locked && mkdir -p "$locked" && chmod 555 "$locked"
  fi
  printf 'XDG_PICTURES_DIR="%s"\n' "$locked" >"$XDG_CONFIG_HOME/user-dirs.dirs"
  start_intro_window '0'
  sleep 2
  tap_key "$DISPLAY" "$window" F12
  sleep 0.5
  kill -0 "$intro_pid" || fail "the intro ended after the picture could not be saved"
  [ "$(grep -c . "$work/err")" = 1 ] || fail "not one line on stderr: $(cat "$work/err")"
  grep -qx "tarvelox: cannot save the picture in $locked: Permission denied" "$work/err" ||
    fail "no clear message: $(cat "$work/err")"
  escape_to_the_end "$window" 10
}

# Pause in the secret part, whose picture moves every frame, with the music playing: after the key
# ($1: Pause or F10), two screenshots 2 s apart are the same, the title says so, the sound is silent;
# after the key again the picture moves on and the music goes on from the sample it stopped at
# (against the capture tool's music.wav); ESC after a second pause ends the run as always.
check_pause() {
  local key=$1 name
  start_display
  "$(dirname "$binary")/tarvelox-capture" --out "$work/frames" --seconds 40 --every 100000 --data "$data" >/dev/null ||
    fail "the capture tool failed"
  start_intro_window '1 A'
  sleep 14
  press_key "$DISPLAY" "$window" space
  sleep 1
  tap_key "$DISPLAY" "$window" "$key"
  sleep 0.5
  shot a.ppm
  name=$(xdotool getwindowname "$window")
  sleep 2
  shot b.ppm
  [ "$name" = "tarvelox - paused" ] || fail "the title while paused is '$name'"
  cmp -s "$work/a.ppm" "$work/b.ppm" || fail "the picture moved while paused"
  tap_key "$DISPLAY" "$window" "$key"
  sleep 1
  shot c.ppm
  ! cmp -s "$work/b.ppm" "$work/c.ppm" || fail "the picture did not move on after the pause"
  [ "$(xdotool getwindowname "$window")" = tarvelox ] || fail "the title after the pause is $(xdotool getwindowname "$window")"
  "$tool" resumed "$work/sound.raw" "$work/frames/music.wav" || fail "the music did not go on where it stopped"
  tap_key "$DISPLAY" "$window" "$key"
  sleep 0.5
  escape_to_the_end "$window" 10
}

# --look crt on the GPU renderer at 1600x1200: two scan lines a row down the title's flat areas; F9
# gives the sharp picture, and F9 again the CRT look as before. On RENDER: one line, and the sharp
# picture.
check_crt_look() {
  start_display 2048x1536
  TARVELOX_PRESENTER=gpu start_intro_window '0' --look crt --window 1600x1200
  sleep 2.5
  shot crt.ppm
  "$tool" crt "$work/crt.ppm" "$data" || fail "no scan lines"
  ! "$tool" screen "$work/crt.ppm" "$data" >/dev/null 2>&1 || fail "the CRT look shows the plain picture"
  # The GPU renderer on the software GL of a busy machine may take a while to draw the next frame:
  # each look is looked for over a few seconds rather than once after a fixed pause.
  tap_key "$DISPLAY" "$window" F9
  shown_before $((SECONDS + 5)) "$work/plain.ppm" "$tool" screen "$work/plain.ppm" "$data" ||
    fail "F9 did not give the sharp picture"
  tap_key "$DISPLAY" "$window" F9
  shown_before $((SECONDS + 5)) "$work/again.ppm" cmp -s "$work/crt.ppm" "$work/again.ppm" ||
    fail "F9 twice did not give the CRT look back"
  escape_to_the_end "$window" 10
  [ ! -s "$work/err" ] || fail "something on stderr: $(cat "$work/err")"
  TARVELOX_PRESENTER=xrender start_intro_window '0' --look crt
  sleep 2.5
  title_shown shot.ppm "RENDER with --look crt does not show the sharp picture"
  [ "$(cat "$work/err")" = "tarvelox: the CRT look needs the GPU renderer; xrender shows the sharp picture" ] ||
    fail "not the one line: $(cat "$work/err")"
  escape_to_the_end "$window" 10
}

run_cases "$case_name"
