#!/usr/bin/env bash
# The real program under a private Xvfb, from the outside: damaged data files, the system calls of
# a whole run, several minutes in time with music, and no audio device.
#   real_program.sh <case> <tarvelox binary> <tarvelox.dat> <hardening_tool> [seconds]
# Cases: bad_data, syscalls, steady_run, no_audio.
set -euo pipefail

case_name=$1
binary=$(realpath "$2")
data=$(realpath "$3")
tool=$(realpath "$4")
seconds=${5:-180}

work=$(mktemp -d /tmp/tarvelox-hardening-XXXXXX)
chmod 755 "$work"
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

end_text=$'\n\rHohoo! Intro released 5.11.1993 \n\rTo kontak us, find the secret-bart (tosi hanka-la!) \n\r'
corrupted='Data file corrupted ! '

# Starts an Xvfb on a free display; prints the display name. -displayfd answers once it is ready.
start_x() {
  local dir=$1
  # Its stdout must not be the caller's: a command substitution would wait for Xvfb to end.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>"$dir/xvfb.log" &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
  echo ":$(head -n1 "$dir/display")"
}

stop_x() { kill "$(cat "$1/xvfb.pid")" 2>/dev/null || true; }

# Waits up to $2 seconds for process $1, a child of this shell, to end and sets $status to its exit
# status, or to "hang" after killing it.
wait_status() {
  local pid=$1 limit=$2
  for _ in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    status=hang
    return
  fi
  status=0
  wait "$pid" || status=$?
}

# ESC down and up in the intro's window on display $1.
press_escape() {
  local window
  window=$(DISPLAY=$1 timeout 10 xdotool search --sync --onlyvisible --name '^tarvelox$' | head -n1 || true)
  [ -n "$window" ] || return 1
  DISPLAY=$1 xdotool windowfocus --sync "$window"
  # Held longer than the longest fade (64 frames), in which no key is polled.
  DISPLAY=$1 xdotool keydown Escape
  sleep 1.5
  DISPLAY=$1 xdotool keyup Escape
}

# True once the capture file $1 holds a non-zero sample byte: the music has started.
has_sound() { [ -f "$1" ] && [ "$(tr -d '\0' <"$1" | head -c 1 | wc -c)" = 1 ]; }

# Everything in a folder, with sizes, modes, times and contents, to compare before and after a run.
snapshot() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort && find . -type f -readable -exec sha256sum {} + | sort); }

# One damaged-data-file case in its own folder and display; writes "ok" or the reason to $dir/result.
run_case() {
  local name=$1 kind=$2 expected=$3
  local dir=$work/cases/$name sound=$work/sound/$name
  mkdir -p "$sound"
  chmod 777 "$sound"
  local display
  display=$(start_x "$sound")
  local before
  before=$(snapshot "$dir")
  local as_user=()
  if [ "$kind" = unreadable ] && [ "$(id -u)" = 0 ]; then
    # Root reads any file whatever its mode: the case runs as an ordinary account.
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  (cd "$dir" && printf '' | exec "${as_user[@]}" env DISPLAY="$display" SDL_AUDIODRIVER=disk \
      SDL_DISKAUDIOFILE="$sound/sound.raw" "$work/bin/tarvelox" >"$sound/out" 2>"$sound/err") &
  local pid=$!
  if [ "$expected" = runs_silent ]; then
    # Nothing to hear: ESC at 15 s lands in the first page's hold (title ~9 s, set-up ~2 s).
    sleep 15
    press_escape "$display" || true
    wait_status "$pid" 20
  elif [ "$expected" = runs ]; then
    for _ in $(seq 600); do
      has_sound "$sound/sound.raw" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if ! has_sound "$sound/sound.raw"; then
      kill -9 "$pid" 2>/dev/null || true
      echo "no music within 60 s" >"$dir.result"
      stop_x "$sound"
      return
    fi
    press_escape "$display" || true
    wait_status "$pid" 20
  else
    wait_status "$pid" 20
  fi
  stop_x "$sound"
  local result=ok
  if [ "$status" != 36 ]; then
    result="status $status, not 36"
  elif [ "$expected" != corrupted ] && [ "$(tail -c ${#end_text} "$sound/out")" != "$end_text" ]; then
    result="stdout does not end with the end text"
  elif [ "$expected" = runs_silent ] && { [ ! -s "$sound/sound.raw" ] || has_sound "$sound/sound.raw"; }; then
    result="the device was not fed silence"
  elif [ "$expected" = corrupted ] && [ "$(tail -c ${#corrupted} "$sound/out")" != "$corrupted" ]; then
    result="stdout does not end with \"$corrupted\""
  elif [ "$expected" = corrupted ] && grep -q 'Hohoo!' "$sound/out"; then
    result="the end text follows the error message"
  elif [ "$(snapshot "$dir")" != "$before" ]; then
    result="the run changed its directory"
  fi
  echo "$result" >"$dir.result"
}

case "$case_name" in
  bad_data)
    # A copy everyone may run: the unreadable case runs as an ordinary account.
    mkdir -p "$work/bin" "$work/sound"
    cp "$binary" "$work/bin/tarvelox"
    chmod 755 "$work/bin" "$work/bin/tarvelox"
    "$tool" cases "$work/cases"
    chmod -R a+rX "$work/cases" 2>/dev/null || true
    chmod 0 "$work/cases/unreadable/tarvelox.dat"
    # Four cases at a time: each waits seconds for its music, and a 2-core machine keeps up.
    while read -r name kind expected; do
      while [ "$(jobs -rp | wc -l)" -ge 4 ]; do sleep 0.2; done
      run_case "$name" "$kind" "$expected" &
    done <"$work/cases/cases.txt"
    wait
    failed=0
    tried=0
    while read -r name kind expected; do
      tried=$((tried + 1))
      result=$(cat "$work/cases/$name.result" 2>/dev/null || echo "no result")
      printf '%-28s %-10s %-9s %s\n' "$name" "$kind" "$expected" "$result"
      [ "$result" = ok ] || failed=$((failed + 1))
    done <"$work/cases/cases.txt"
    echo "$((tried - failed)) passed, $failed failed"
    [ "$failed" = 0 ] || fail "$failed of $tried cases"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok ($case_name)"
