#!/usr/bin/env bash
# The real program under a private Xvfb, from the outside: damaged data files, the system calls of
# a whole run, several minutes in time with music, and no audio device.
#   real_program.sh --list                                         the cases' names
#   real_program.sh <case> <tarvelox binary> <tarvelox.dat> <hardening_tool> [seconds]
#
# The table below holds the cases, one a row: the case's name, the check that runs it (check_<name>
# further down) and the check's arguments. [seconds] is the steady run's length (180 unless told).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

cases=(
  # name               check       arguments
  # Every damaged data file of the hardening tool's table, each run in a folder and display of its
  # own; a line of results for each.
  "bad_data            bad_data"
  # The whole run under strace: title, pictures, first page, ESC. Arguments: where the data file
  # is ("beside": tarvelox.dat in the folder the program starts from, as the original had it;
  # "installed": an installed layout, bin/ and share/tarvelox/, started from an empty folder), and
  # the key pressed during the run ("F12" writes the one file the program may write: the picture;
  # "none").
  "syscalls            syscalls    beside     none"
  "syscalls_installed  syscalls    installed  none"
  "syscalls_picture    syscalls    beside     F12"
  # Minutes of the real program with music: its pictures and its sound in time.
  "steady_run          steady_run"
  # No audio driver that works: the dialogue says why, the intro runs silent to its pages.
  "no_audio            no_audio"
)

suite=hardening
answer_list "$@"
case_name=$1
binary=$(realpath "$2")
data=$(realpath "$3")
tool=$(realpath "$4")
seconds=${5:-180}

work=$(mktemp -d /tmp/tarvelox-hardening-XXXXXX)
chmod 755 "$work"
clean_up_at_exit "$work"

# The steady run's screenshots cover the whole screen: a small one keeps them cheap.
screen=1024x768

# ---- Helpers

# start_in_run ENV...: the intro started from $work/run, which holds a copy of the data file, with
# nothing on stdin and ENV (NAME=VALUE) in its environment.
start_in_run() {
  mkdir -p "$work/run"
  cp "$data" "$work/run/tarvelox.dat"
  start_program "$work/run" '' env "$@" "$binary"
}

# True once the capture file $1 holds a non-zero sample byte: the music has started.
has_sound() { [ -f "$1" ] && [ "$(tr -d '\0' <"$1" | head -c 1 | wc -c)" = 1 ]; }

# Everything in a folder, with sizes, modes, times and contents, to compare before and after a run.
snapshot() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort && find . -type f -readable -exec sha256sum {} + | sort); }

# one_bad_file NAME KIND EXPECTED: one damaged-data-file case of the tool's table in its own folder
# and display; writes "ok" or the reason to $work/cases/NAME.result. EXPECTED is "runs" (the intro
# plays to its music and ESC ends it) or what the original does with such a file: the data file's
# message.
one_bad_file() {
  local name=$1 kind=$2 expected=$3
  local dir=$work/cases/$name program=$work/bin/tarvelox
  # This case's own folder for its display, its sound and its stdin, stdout and stderr.
  local work=$work/sound/$name
  mkdir -p "$work"
  chmod 777 "$work"
  local DISPLAY
  DISPLAY=$(start_x "$work" "$screen")
  local before
  before=$(snapshot "$dir")
  local as_user=()
  if [ "$kind" = unreadable ] && [ "$(id -u)" = 0 ]; then
    # Root reads any file whatever its mode: the case runs as an ordinary account.
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  start_program "$dir" '' "${as_user[@]}" env DISPLAY="$DISPLAY" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/sound.raw" "$program"
  if [ "$expected" = runs ]; then
    for _ in $(seq 600); do
      has_sound "$work/sound.raw" && break
      kill -0 "$intro_pid" 2>/dev/null || break
      sleep 0.1
    done
    if ! has_sound "$work/sound.raw"; then
      kill -9 "$intro_pid" 2>/dev/null || true
      echo "no music within 60 s" >"$dir.result"
      stop_x "$work"
      return
    fi
    local window
    window=$(intro_window "$DISPLAY")
    [ -z "$window" ] || press_key "$DISPLAY" "$window" Escape
  fi
  wait_for_end "$intro_pid" 20
  stop_x "$work"
  local result=ok
  if [ "$status" != 36 ]; then
    result="status $status, not 36"
  elif [ "$expected" = runs ] && ! ends_with "$work/out" "$end_text"; then
    result="stdout does not end with the end text"
  elif [ "$expected" != runs ] && ! ends_with "$work/out" "$module_failure_text"; then
    result="stdout does not end with \"$module_failure_text\""
  elif [ "$expected" != runs ] && grep -q 'Hohoo!' "$work/out"; then
    result="the end text follows the error message"
  elif [ "$(snapshot "$dir")" != "$before" ]; then
    result="the run changed its directory"
  fi
  echo "$result" >"$dir.result"
}

# ---- Checks

check_bad_data() {
  local name kind expected failed=0 tried=0 result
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
    one_bad_file "$name" "$kind" "$expected" &
  done <"$work/cases/cases.txt"
  wait
  while read -r name kind expected; do
    tried=$((tried + 1))
    result=$(cat "$work/cases/$name.result" 2>/dev/null || echo "no result")
    printf '%-28s %-10s %-9s %s\n' "$name" "$kind" "$expected" "$result"
    [ "$result" = ok ] || failed=$((failed + 1))
  done <"$work/cases/cases.txt"
  echo "$((tried - failed)) passed, $failed failed"
  [ "$failed" = 0 ] || fail "$failed of $tried cases"
}

check_syscalls() {
  local layout=$1 key=$2 program=$binary data_path=tarvelox.dat named=5 before opens here written changed
  mkdir -p "$work/run" "$work/home/Pictures"
  if [ "$layout" = beside ]; then
    cp "$data" "$work/run/tarvelox.dat"
  else
    mkdir -p "$work/root/bin" "$work/root/share/tarvelox"
    cp "$binary" "$work/root/bin/tarvelox"
    cp "$data" "$work/root/share/tarvelox/tarvelox.dat"
    program=$work/root/bin/tarvelox
    data_path=$work/root/bin/../share/tarvelox/tarvelox.dat
  fi
  start_display "$screen"
  before=$(snapshot "$work/run")
  # Audio to SDL's dummy driver.
  start_program "$work/run" '' env SDL_AUDIODRIVER=dummy HOME="$work/home" \
    strace -f -qq -o "$work/trace" -e trace=%file,%network "$program"
  sleep 8
  if [ "$key" != none ]; then
    local window
    window=$(intro_window "$DISPLAY")
    [ -n "$window" ] || fail "no window"
    tap_key "$DISPLAY" "$window" "$key"
  fi
  sleep 8
  escape_to_the_end "$(intro_window "$DISPLAY")" 30
  calls() { sed -E 's/^[0-9]+ +//' "$work/trace"; }
  opens=$(calls | grep -F "\"$data_path\"" | grep -E '^open(at|at2)?\(' || true)
  echo "$opens"
  # The length check, the module, the title, the background and the font sheet.
  [ "$(grep -c . <<<"$opens")" = 5 ] || fail "$data_path opened $(grep -c . <<<"$opens") times, not 5"
  ! grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND| = -1' <<<"$opens" || fail "tarvelox.dat opened other than for reading"
  if [ "$layout" = installed ]; then
    # The one look into the current folder: an open that finds nothing and the check that nothing
    # is there, before the installed folder. The found file serves the rest of the run.
    here=$(calls | grep -F '"tarvelox.dat"' || true)
    echo "$here"
    grep -qE '^open(at)?\(.*"tarvelox.dat", O_RDONLY.* += -1 ENOENT' <<<"$here" || fail "no failed open in the current folder"
    grep -qE '^(access|faccessat2?)\(.*"tarvelox.dat", F_OK\) += -1 ENOENT' <<<"$here" || fail "no check of the current folder"
    [ "$(grep -c . <<<"$here")" = 2 ] || fail "the current folder was asked more than once: $here"
    named=7
  fi
  [ "$(calls | grep -c 'tarvelox\.dat')" = "$named" ] || fail "tarvelox.dat named in other calls: $(calls | grep 'tarvelox\.dat')"
  # Device nodes (the null device, a GPU) may be opened read-write; no file is.
  written=$(calls | grep -E '^(open|openat|openat2|creat)\(' | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND|^creat' |
    grep -v ' = -1 ' | grep -vE '^[a-z0-9]+\([A-Z_]+, "/dev/(null|dri/[a-zA-Z0-9]+)"' || true)
  if [ "$key" = F12 ]; then
    echo "$written"
    [ "$(grep -c . <<<"$written")" = 1 ] &&
      grep -qE "^open(at)?\(.*\"$work/home/Pictures/tarvelox-[0-9]{8}-[0-9]{6}\.png\", O_WRONLY\|O_CREAT\|O_EXCL" <<<"$written" ||
      fail "not the one picture opened for writing: $written"
    [ "$(ls "$work/home/Pictures" | grep -c '^tarvelox-.*\.png$')" = 1 ] || fail "no picture in the folder"
  else
    [ -z "$written" ] || fail "files opened for writing: $written"
    [ -z "$(ls -A "$work/home/Pictures")" ] || fail "a picture was written without F12"
  fi
  changed=$(calls | grep -E '^(mkdir|mkdirat|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|truncate|chmod|fchmodat|chown|fchownat|lchown|utimensat|utimes|mknod|mknodat)\(' | grep -v ' = -1 ' || true)
  [ -z "$changed" ] || fail "the file system was changed: $changed"
  [ "$(calls | grep -c '^execve(')" = 1 ] || fail "other programs were started: $(calls | grep '^execve(')"
  local sockets connects x_socket
  sockets=$(calls | grep -E '^socket\(' | grep -v '^socket(AF_UNIX,' || true)
  [ -z "$sockets" ] || fail "sockets other than local ones: $sockets"
  x_socket="sun_path=@?\"/tmp/\.X11-unix/X${DISPLAY#:}\""
  connects=$(calls | grep -E '^connect\(' || true)
  echo "$connects"
  ! grep -vE "$x_socket" <<<"$connects" | grep -q . || fail "connections other than the X server's: $connects"
  [ "$(snapshot "$work/run")" = "$before" ] || fail "the run changed its directory"
}

# The picture's changes after each still stretch (the end of the title and of every page) must come
# when the virtual clock says, within 1 %, and the disk capture must grow at the replay rate with
# sound in every stretch.
check_steady_run() {
  local rate=44100 start previous= last_change now elapsed shot next_size=0 count
  "$tool" timeline "$data" $(( (seconds + 30) * 70 )) >"$work/timeline"
  start_display "$screen"
  start_in_run SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
  ms() { echo $(($(date +%s%N) / 1000000)); }
  start=$(ms)
  last_change=$start
  : >"$work/changes"
  : >"$work/sizes"
  while :; do
    now=$(ms)
    elapsed=$((now - start))
    [ "$elapsed" -ge $((seconds * 1000)) ] && break
    kill -0 "$intro_pid" 2>/dev/null || fail "the intro ended by itself after $elapsed ms: $(cat "$work/err")"
    # The pixels only: the dump's header varies between identical pictures.
    shot=$(xwd -root -silent 2>/dev/null | tail -c $((1024 * 768 * 4)) | md5sum)
    if [ "$shot" != "$previous" ]; then
      [ $((now - last_change)) -ge 3000 ] && echo "$now" >>"$work/changes"
      last_change=$now
      previous=$shot
    fi
    if [ "$elapsed" -ge "$next_size" ]; then
      echo "$now $(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0)" >>"$work/sizes"
      next_size=$((next_size + 5000))
    fi
    sleep 0.1
  done
  escape_to_the_end "$(intro_window "$DISPLAY")" 20

  count=$(wc -l <"$work/changes")
  [ "$count" -ge $((seconds / 10)) ] || fail "only $count changes after a still stretch in $seconds s"
  paste -d ' ' "$work/changes" <(head -n "$count" "$work/timeline") | awk -v tolerance=0.01 '
    NR == 1 { t0 = $1; f0 = $2; next }
    { wall = ($1 - t0) / 1000; virtual = ($2 - f0) / 70.086
      if (wall - virtual > 0.01 * virtual + 0.5 || virtual - wall > 0.01 * virtual + 0.5) {
        printf "change %d at %.2f s of wall time, %.2f s of virtual time\n", NR, wall, virtual; bad = 1 } }
    END { drift = (wall - virtual) / virtual
          printf "steady_run: %d changes over %.1f s wall, %.1f s virtual: %+.3f %%\n", NR, wall, virtual, 100 * drift
          if (bad || drift > tolerance || -drift > tolerance) exit 1 }' || fail "out of time"

  # The music starts after the title (~10 s): from then on every 5 s must add about 5 s of sound.
  awk -v bytes_per_s=$((rate * 4)) '
    NR > 1 && $2 > 0 && prev_size > 0 { rate = ($2 - prev_size) / (($1 - prev_t) / 1000) / bytes_per_s
      if (rate < 0.9 || rate > 1.1) { printf "audio at %.3f of the replay rate after %s bytes\n", rate, prev_size; bad = 1 }
      n++; sum += rate }
    { prev_t = $1; prev_size = $2 }
    END { printf "steady_run: audio at %.4f of the replay rate over %d stretches\n", sum / n, n; exit bad || n < 5 }' \
    "$work/sizes" || fail "the audio did not keep flowing"
  local music_from=$((20 * rate * 4)) size silent=0 offset
  size=$(stat -c %s "$work/sound.raw")
  for ((offset = music_from; offset + 5 * rate * 4 <= size; offset += 5 * rate * 4)); do
    if [ "$(tail -c +$((offset + 1)) "$work/sound.raw" | head -c $((5 * rate * 4)) | tr -d '\0' | head -c 1 | wc -c)" = 0 ]; then
      silent=$((silent + 1))
    fi
  done
  [ "$silent" = 0 ] || fail "$silent stretches of 5 s of silence after the music started"
}

check_no_audio() {
  start_display "$screen"
  start_in_run SDL_AUDIODRIVER=nonexistent
  sleep 16
  escape_to_the_end "$(intro_window "$DISPLAY")" 20
  grep -q "nonexistent" "$work/out" || fail "the dialogue does not name the missing audio driver: $(head -c 400 "$work/out")"
  grep -m1 nonexistent "$work/out"
}

run_cases "$case_name"
