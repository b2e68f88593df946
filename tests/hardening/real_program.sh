#!/usr/bin/env bash
# The real program under a private Xvfb, from the outside: damaged data files, the system calls of
# a whole run, several minutes in time with music, and no audio device.
#   real_program.sh <case> <tarvelox binary> <tarvelox.dat> <hardening_tool> [seconds]
# Cases: bad_data, syscalls, syscalls_installed, syscalls_picture, steady_run, no_audio.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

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
  # The X servers were started in command substitutions: their numbers are in files.
  find "$work" -name xvfb.pid -exec cat {} + 2>/dev/null | while read -r pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

# The steady run's screenshots cover the whole screen: a small one keeps them cheap.
screen=1024x768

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
  window=$(intro_window "$1")
  [ -n "$window" ] || return 1
  press_key "$1" "$window" Escape
}

# ESC in the intro's window on display $1, then the end as ESC makes it: process $2 ends within $3
# seconds with status 36, its stdout ($work/out) ending with the end text.
escape_to_the_end() {
  press_escape "$1" || fail "no window"
  wait_status "$2" "$3"
  [ "$status" = 36 ] || fail "status $status, not 36"
  ends_with "$work/out" "$end_text" || fail "stdout does not end with the end text"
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
  display=$(start_x "$sound" "$screen")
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
  if [ "$expected" = runs ]; then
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
  elif [ "$expected" = runs ] && ! ends_with "$sound/out" "$end_text"; then
    result="stdout does not end with the end text"
  elif [ "$expected" != runs ] && ! ends_with "$sound/out" "$module_failure_text"; then
    result="stdout does not end with \"$module_failure_text\""
  elif [ "$expected" != runs ] && grep -q 'Hohoo!' "$sound/out"; then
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
  syscalls | syscalls_installed | syscalls_picture)
    # The whole run under strace: title, pictures, first page, ESC. Audio to SDL's dummy driver.
    # syscalls runs with tarvelox.dat in its folder, as the original did; syscalls_installed runs
    # an installed layout (bin/, share/tarvelox/) from an empty folder; syscalls_picture is the
    # first with F12 pressed once, which writes the one file it may write: the picture.
    mkdir -p "$work/run" "$work/home/Pictures"
    program=$binary
    if [ "$case_name" != syscalls_installed ]; then
      cp "$data" "$work/run/tarvelox.dat"
      data_path=tarvelox.dat
    else
      mkdir -p "$work/root/bin" "$work/root/share/tarvelox"
      cp "$binary" "$work/root/bin/tarvelox"
      cp "$data" "$work/root/share/tarvelox/tarvelox.dat"
      program=$work/root/bin/tarvelox
      data_path=$work/root/bin/../share/tarvelox/tarvelox.dat
    fi
    display=$(start_x "$work" "$screen")
    before=$(snapshot "$work/run")
    (cd "$work/run" && printf '' | exec env DISPLAY="$display" SDL_AUDIODRIVER=dummy HOME="$work/home" \
        strace -f -qq -o "$work/trace" -e trace=%file,%network "$program" >"$work/out" 2>"$work/err") &
    pid=$!
    children+=("$pid")
    sleep 8
    if [ "$case_name" = syscalls_picture ]; then
      window=$(intro_window "$display")
      [ -n "$window" ] || fail "no window"
      tap_key "$display" "$window" F12
    fi
    sleep 8
    escape_to_the_end "$display" "$pid" 30
    calls() { sed -E 's/^[0-9]+ +//' "$work/trace"; }
    opens=$(calls | grep -F "\"$data_path\"" | grep -E '^open(at|at2)?\(' || true)
    echo "$opens"
    # The length check, the module, the title, the background and the font sheet.
    [ "$(grep -c . <<<"$opens")" = 5 ] || fail "$data_path opened $(grep -c . <<<"$opens") times, not 5"
    ! grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND| = -1' <<<"$opens" || fail "tarvelox.dat opened other than for reading"
    named=5
    if [ "$case_name" = syscalls_installed ]; then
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
    if [ "$case_name" = syscalls_picture ]; then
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
    sockets=$(calls | grep -E '^socket\(' | grep -v '^socket(AF_UNIX,' || true)
    [ -z "$sockets" ] || fail "sockets other than local ones: $sockets"
    x_socket="sun_path=@?\"/tmp/\.X11-unix/X${display#:}\""
    connects=$(calls | grep -E '^connect\(' || true)
    echo "$connects"
    ! grep -vE "$x_socket" <<<"$connects" | grep -q . || fail "connections other than the X server's: $connects"
    [ "$(snapshot "$work/run")" = "$before" ] || fail "the run changed its directory"
    ;;
  steady_run)
    # Minutes of the real program with music: the picture's changes after each still stretch (the
    # end of the title and of every page) must come when the virtual clock says, within 1 %, and
    # the disk capture must grow at the replay rate with sound in every stretch.
    rate=44100
    "$tool" timeline "$data" $(( (seconds + 30) * 70 )) >"$work/timeline"
    mkdir -p "$work/run"
    cp "$data" "$work/run/tarvelox.dat"
    display=$(start_x "$work" "$screen")
    (cd "$work/run" && printf '' | exec env DISPLAY="$display" SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$work/sound.raw" "$binary" >"$work/out" 2>"$work/err") &
    pid=$!
    children+=("$pid")
    ms() { echo $(($(date +%s%N) / 1000000)); }
    start=$(ms)
    previous=
    last_change=$start
    : >"$work/changes"
    : >"$work/sizes"
    next_size=0
    while :; do
      now=$(ms)
      elapsed=$((now - start))
      [ "$elapsed" -ge $((seconds * 1000)) ] && break
      kill -0 "$pid" 2>/dev/null || fail "the intro ended by itself after $elapsed ms: $(cat "$work/err")"
      # The pixels only: the dump's header varies between identical pictures.
      shot=$(DISPLAY=$display xwd -root -silent 2>/dev/null | tail -c $((1024 * 768 * 4)) | md5sum)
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
    escape_to_the_end "$display" "$pid" 20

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
    music_from=$((20 * rate * 4))
    size=$(stat -c %s "$work/sound.raw")
    silent=0
    for ((offset = music_from; offset + 5 * rate * 4 <= size; offset += 5 * rate * 4)); do
      if [ "$(tail -c +$((offset + 1)) "$work/sound.raw" | head -c $((5 * rate * 4)) | tr -d '\0' | head -c 1 | wc -c)" = 0 ]; then
        silent=$((silent + 1))
      fi
    done
    [ "$silent" = 0 ] || fail "$silent stretches of 5 s of silence after the music started"
    ;;
  no_audio)
    # No audio driver that works: the dialogue says why, the intro runs silent to its pages.
    mkdir -p "$work/run"
    cp "$data" "$work/run/tarvelox.dat"
    display=$(start_x "$work" "$screen")
    (cd "$work/run" && printf '' | exec env DISPLAY="$display" SDL_AUDIODRIVER=nonexistent \
        "$binary" >"$work/out" 2>"$work/err") &
    pid=$!
    children+=("$pid")
    sleep 16
    escape_to_the_end "$display" "$pid" 20
    grep -q "nonexistent" "$work/out" || fail "the dialogue does not name the missing audio driver: $(head -c 400 "$work/out")"
    grep -m1 nonexistent "$work/out"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok ($case_name)"
