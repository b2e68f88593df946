# What the scripts that run the real program in a private X server share: the end-to-end tests,
# the hardening scripts, the Wine suite, the package test and the benchmarks. Source it; it only
# defines.
#
# The suites are tables of cases (see "Tables of cases" below). The helpers from "The program's
# runs" on work in the suite's folder $work (the program's stdin, stdout and stderr are $work/in,
# $work/out and $work/err), on the X server in $DISPLAY, and on the program whose pid is in
# intro_pid; a check that fails calls fail, which ends the case with a line naming it.

# The end text, byte for byte: LF CR breaks, a blank before each of them.
end_text=$'\n\rHohoo! Intro released 5.11.1993 \n\rTo kontak us, find the secret-bart (tosi hanka-la!) \n\r'
module_failure_text='Data file corrupted ! '

# How long a pressed key is held: longer than the longest fade (64 frames, 0.91 s), during which the
# intro reads no key, so that the key is still down when it looks again.
key_hold_seconds=1.5

# ---- The X server

# start_x DIR [WIDTHxHEIGHT]: an Xvfb with a 24-bit screen on a free display. Prints the display
# name (":N"); the server's pid is in DIR/xvfb.pid, its messages in DIR/xvfb.log. x_server, when
# set, is the command that runs Xvfb (it must exec it, so that the pid is the server's).
start_x() {
  local dir=$1 screen=${2:-1280x1024}
  # -displayfd picks a free display number and tells it once the server is ready. Its stdout must
  # not be the caller's: a command substitution would wait for Xvfb to end.
  ${x_server:-Xvfb} -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>"$dir/xvfb.log" &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  if ! [ -s "$dir/display" ]; then
    echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
    return 1
  fi
  echo ":$(head -n1 "$dir/display")"
}

# start_display [WIDTHxHEIGHT]: an X server for $work (start_x), exported as DISPLAY for the script
# and every program it starts.
start_display() {
  DISPLAY=$(start_x "$work" "$@") || fail "no X server"
  export DISPLAY
}

# start_x_without_shm DIR [WIDTHxHEIGHT]: as start_x, a server without the MIT-SHM extension, as many
# servers on other machines are: it never reads the program's memory, every byte comes through the
# socket.
start_x_without_shm() { x_server="Xvfb -extension MIT-SHM" start_x "$@"; }

# start_x_apart DIR [WIDTHxHEIGHT]: as start_x, the server in an IPC namespace of its own, where it
# cannot attach the program's shared memory (MIT-SHM), as a server on another machine cannot.
# Returns 1, starting nothing, where unshare cannot make the namespace.
start_x_apart() {
  local unshare
  for unshare in "unshare --ipc" "unshare --map-root-user --ipc"; do
    if $unshare true 2>/dev/null; then
      x_server="$unshare Xvfb" start_x "$@"
      return
    fi
  done
  return 1
}

# stop_program PID: asks a program to end, and makes it after 2 s. The intro goes before its X server,
# so that it never talks to a server that has gone.
stop_program() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}

# stop_x DIR: ends the server start_x started for DIR.
stop_x() { [ -f "$1/xvfb.pid" ] && kill "$(cat "$1/xvfb.pid")" 2>/dev/null || true; }

# clean_up_at_exit DIR [PATH...]: however the script ends, the intro it started (its pid in intro_pid,
# when set) goes first, then what the script's function before_x_goes ends (when it has one), then
# every X server start_x started for DIR or a folder inside it, then DIR and the script's own
# leftovers, PATH....
clean_up_at_exit() {
  x_session_dir=$1
  x_session_leftovers=("$@")
  intro_pid=
  trap x_session_clean_up EXIT
}
x_session_clean_up() {
  [ -n "${intro_pid:-}" ] && stop_program "$intro_pid"
  if declare -F before_x_goes >/dev/null; then before_x_goes; fi
  local pid_file
  while read -r pid_file; do
    stop_x "$(dirname "$pid_file")"
  done < <(find "$x_session_dir" -name xvfb.pid 2>/dev/null)
  rm -rf "${x_session_leftovers[@]}"
}

# ---- Windows and keys

# intro_window DISPLAY [SECONDS]: the intro's visible window, or nothing when none shows within
# SECONDS (10 unless told).
intro_window() {
  DISPLAY=$1 timeout "${2:-10}" xdotool search --sync --onlyvisible --name '^tarvelox$' | head -n1 || true
}

# press_key DISPLAY WINDOW KEY: the key down in the window, held key_hold_seconds, then up. The focus
# is waited for 10 s at most: a window that never takes it fails the caller instead of hanging it.
press_key() {
  DISPLAY=$1 timeout 10 xdotool windowfocus --sync "$2"
  DISPLAY=$1 xdotool keydown "$3"
  sleep "$key_hold_seconds"
  DISPLAY=$1 xdotool keyup "$3"
}

# tap_key DISPLAY WINDOW KEY: press and release in one go; both events reach the host within one
# frame, and the press must still be seen, as a quick tap is on the real machine.
tap_key() {
  DISPLAY=$1 timeout 10 xdotool windowfocus --sync "$2"
  DISPLAY=$1 xdotool key "$3"
}

# intro_window_now: the intro's visible window on $DISPLAY now, without waiting. SDL makes a new one
# when the GPU renderer asks for OpenGL, so the window first found may be gone; after F12 or Pause
# its title says so.
intro_window_now() {
  timeout 10 xdotool search --onlyvisible --name '^tarvelox( |$)' | tail -n1 || true
}

# shown_before UNTIL SHOT CHECK...: screenshots of the intro's window into SHOT until CHECK passes on
# one (its output is then printed), for as long as $SECONDS is below UNTIL (then the last CHECK's
# output goes to stderr and the answer is no). A busy machine draws a fade late, or the GPU renderer
# on software GL its next frame; the picture looked for must still come in time.
shown_before() {
  local until=$1 shot=$2 window
  shift 2
  while :; do
    window=$(intro_window_now)
    [ -n "$window" ] && timeout 10 import -window "$window" -depth 8 "ppm:$shot" 2>"$work/shown.log" &&
      "$@" >"$work/shown.log" 2>&1 && { cat "$work/shown.log"; return 0; }
    [ "$SECONDS" -lt "$until" ] || { cat "$work/shown.log" >&2; return 1; }
    sleep 0.3
  done
}

# ---- The program's runs

# start_program FOLDER ANSWERS COMMAND...: COMMAND started from FOLDER in the background, the set-up
# dialogue's ANSWERS on its stdin ("closed": no stdin at all, so nothing opened later gets descriptor
# 0), its stdout and stderr in $work/out and $work/err; its pid in intro_pid.
start_program() {
  local folder=$1 answers=$2
  shift 2
  if [ "$answers" = closed ]; then
    (cd "$folder" && exec "$@" <&- >"$work/out" 2>"$work/err") &
  else
    printf '%s' "$answers" >"$work/in"
    (cd "$folder" && exec "$@" <"$work/in" >"$work/out" 2>"$work/err") &
  fi
  intro_pid=$!
}

# wait_for_end PID SECONDS: waits up to SECONDS for PID, a child of this shell, to end and sets
# status to its exit status, or to "hang" once it has been made to end.
wait_for_end() {
  local pid=$1 limit=$2
  for _ in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    stop_program "$pid"
    wait "$pid" 2>/dev/null || true
    status=hang
    return
  fi
  status=0
  wait "$pid" || status=$?
}

# wait_intro SECONDS: the program in intro_pid ends within SECONDS; its exit status in status.
wait_intro() {
  wait_for_end "$intro_pid" "$1"
  intro_pid=
  [ "$status" != hang ] || fail "still running after $1 s"
}

# expect_status STATUS: the program ended with STATUS.
expect_status() { [ "$status" = "$1" ] || fail "exit status $status, not $1"; }

# expect_the_end: the end as ESC makes it: status 36, stdout ending with the end text byte for byte,
# and the end text printed once.
expect_the_end() {
  expect_status 36
  ends_with "$work/out" "$end_text" || fail "stdout does not end with the end text, byte for byte"
  [ "$(grep -c 'Hohoo!' "$work/out")" = 1 ] || fail "the end text is not printed exactly once"
}

# escape_to_the_end WINDOW SECONDS: ESC held in WINDOW, then the end as ESC makes it within SECONDS.
escape_to_the_end() {
  [ -n "$1" ] || fail "no window"
  press_key "$DISPLAY" "$1" Escape
  wait_intro "$2"
  expect_the_end
}

# ends_with FILE TEXT: the file's last bytes are TEXT (ASCII), byte for byte.
ends_with() { printf '%s' "$2" | cmp -s - <(tail -c "${#2}" "$1"); }

# ---- Tables of cases
#
# A suite sets `cases`, one string a case: its name, the check that runs it (the suite's function
# check_<check>) and the check's arguments, separated by blanks. One check serves every row that
# differs only in its arguments; a case of its own has a check of its own.

# fail MESSAGE...: the case ends, failed; the line names it, and the end of what the program wrote
# ($work/out, $work/err) follows.
fail() {
  echo "FAIL ($suite $case_name): $*" >&2
  local f
  for f in out err; do
    [ -f "$work/$f" ] && { echo "--- $f:" >&2; od -c "$work/$f" | tail -8 >&2; }
  done
  exit 1
}

# list_cases: the names of the table's cases, one a line.
list_cases() {
  local row
  for row in "${cases[@]}"; do echo "${row%% *}"; done
}

# answer_list ARGUMENT...: with --list first, the names of the table's cases, and the script ends.
answer_list() {
  if [ "${1:-}" = --list ]; then
    list_cases
    exit 0
  fi
}

# take_folders FOLDER NATIVE [CASE...]: for the suites that run another build's programs beside the
# native build's helpers: sets folder and native (both made absolute) and to_run (the cases named,
# or every case of the table).
take_folders() {
  folder=$(realpath "$1")
  native=$(realpath "$2")
  shift 2
  to_run=("$@")
  [ ${#to_run[@]} -gt 0 ] || mapfile -t to_run < <(list_cases)
}

# run_cases NAME...: the cases of those names, one after the other, each in a subshell of its own with
# errexit on, so that fail (or any command that fails) ends that case alone, and the program it
# started goes with it. Prints PASS or FAIL for each (after fail's reason, or the status of the
# command that failed), then the count; false when one failed. It is the suite's last command, and
# never one whose status is tested (`run_cases a || ...`): there bash turns errexit off in the cases.
run_cases() {
  local name row words passed=0 failed=0 started rc all_started=$SECONDS
  for name in "$@"; do
    words=()
    for row in "${cases[@]}"; do
      [ "${row%% *}" = "$name" ] && read -r -a words <<<"$row"
    done
    started=$SECONDS
    if [ ${#words[@]} = 0 ]; then
      echo "FAIL ($suite $name): no such case" >&2
      rc=1
    else
      # errexit is off in a subshell whose status is tested: the status is taken after it instead.
      set +e
      (
        set -e
        case_name=$name
        trap '[ -n "${intro_pid:-}" ] && stop_program "$intro_pid"' EXIT
        "check_${words[1]}" "${words[@]:2}"
      )
      rc=$?
      set -e
    fi
    if [ "$rc" = 0 ]; then
      passed=$((passed + 1))
      echo "PASS $suite $name ($((SECONDS - started)) s)"
    else
      failed=$((failed + 1))
      echo "FAIL $suite $name ($((SECONDS - started)) s, status $rc)" >&2
    fi
  done
  echo "$suite: $passed passed, $failed failed ($((SECONDS - all_started)) s in all)"
  [ "$failed" = 0 ]
}
