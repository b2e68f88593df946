# What the scripts that run the real program in a private X server share: the end-to-end tests,
# the hardening scripts and the benchmarks. Source it; it only defines.

# The end text, byte for byte: LF CR breaks, a blank before each of them.
end_text=$'\n\rHohoo! Intro released 5.11.1993 \n\rTo kontak us, find the secret-bart (tosi hanka-la!) \n\r'
module_failure_text='Data file corrupted ! '

# How long a pressed key is held: longer than the longest fade (64 frames, 0.91 s), during which the
# intro reads no key, so that the key is still down when it looks again.
key_hold_seconds=1.5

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
# when set) goes first, then the X server start_x started for DIR, then DIR and the script's own
# leftovers, PATH....
clean_up_at_exit() {
  x_session_dir=$1
  x_session_leftovers=("$@")
  intro_pid=
  trap x_session_clean_up EXIT
}
x_session_clean_up() {
  [ -n "${intro_pid:-}" ] && stop_program "$intro_pid"
  stop_x "$x_session_dir"
  rm -rf "${x_session_leftovers[@]}"
}

# intro_window DISPLAY: the intro's visible window, or nothing when none shows within 10 s.
intro_window() { DISPLAY=$1 timeout 10 xdotool search --sync --onlyvisible --name '^tarvelox$' | head -n1 || true; }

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

# ends_with FILE TEXT: the file's last bytes are TEXT (ASCII), byte for byte.
ends_with() { printf '%s' "$2" | cmp -s - <(tail -c "${#2}" "$1"); }
