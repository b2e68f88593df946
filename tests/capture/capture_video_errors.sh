#!/usr/bin/env bash
# The capture tool's video refusals as a user meets them: one line on stderr, status 2, and no file
# left behind; a file the disk cannot take is removed, and so is one cut short by an interrupt. On a
# terminal the progress line shows frames done and the speed against real time.
#   capture_video_errors.sh TOOL DATA_FILE WORK_DIR
set -u
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work/folder"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# refused WHAT FILE EXPECTED_TEXT [COMMAND PREFIX...]
refused() {
  local what=$1 file=$2 text=$3
  shift 3
  "$@" "$tool" --video "$file" --data "$data" --seconds 20 --size 640x480 >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 2 ] || fail "$what: status $status, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
  grep -qF -- "$text" "$work/err" || fail "$what: stderr lacks '$text': $(cat "$work/err")"
  [ ! -e "$file" ] || fail "$what: $file was left behind"
}

refused "unknown extension" "$work/intro.avi" "the name must end in .mp4 (H.264 and AAC), .webm or .mkv"
refused "missing folder" "$work/no-such-folder/intro.mp4" "cannot create $work/no-such-folder/intro.mp4"
refused "a file as folder" "$work/out/intro.mkv" "cannot create $work/out/intro.mkv"
# A file size limit stands in for a full disk: the write fails part way and the file goes.
refused "file too large" "$work/folder/intro.mp4" "cannot write $work/folder/intro.mp4" \
  bash -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' limit

# An interrupt part way through.
"$tool" --video "$work/folder/long.webm" --data "$data" --seconds 600 --size 640x480 >/dev/null 2>"$work/err" &
pid=$!
for _ in $(seq 100); do
  [ -s "$work/folder/long.webm" ] && break
  sleep 0.05
done
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" -eq 2 ] || fail "interrupt: status $status, not 2"
grep -qF "interrupted: $work/folder/long.webm removed" "$work/err" || fail "interrupt: $(cat "$work/err")"
[ ! -e "$work/folder/long.webm" ] || fail "interrupt: the unfinished file was left behind"

# The progress line, on a terminal.
script -qefc "'$tool' --video '$work/folder/short.mp4' --data '$data' --seconds 3 --size 320x240" /dev/null \
  >"$work/tty" 2>&1 || fail "progress: the capture failed: $(cat "$work/tty")"
grep -qE "encoding: [0-9]+ of 210 frames, [0-9.]+ s of video, [0-9.]+x real time" "$work/tty" ||
  fail "progress: no progress line: $(cat "$work/tty")"
[ -s "$work/folder/short.mp4" ] || fail "progress: no video written"

rm -rf "$work"
[ "$failures" -eq 0 ] && echo "all video refusals as expected"
exit $((failures > 0))
