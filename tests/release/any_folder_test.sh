#!/usr/bin/env bash
# The release archives are the same from any folder: the tree (its last commit and any change not yet
# committed) copied into a temporary folder of another path length, `make release` run there over the
# same third-party libraries, and the two dist/ folders compared byte for byte. Then every file of
# both, and every file inside the package and the zips, is searched for the absolute path of either
# tree, of their build folders and of the libraries' caches.
#   any_folder_test.sh <dist> <windows deps cache> <web libopenmpt cache> [<build folder>...]
# JOBS and WERROR are passed on to the second build.
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: any_folder_test.sh DIST WINDOWS_DEPS OPENMPT_WASM [BUILD...]" >&2; exit 2; }
dist=$(realpath "$1")
windows_deps=$(realpath "$2")
openmpt_wasm=$(realpath "$3")
shift 3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tree=$(cd "$here/../.." && pwd)
folders=("$tree" "$windows_deps" "$openmpt_wasm")
for f in "$@"; do folders+=("$(realpath -m "$f")"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/release/tally.sh
source "$here/tally.sh"

# The copy: the tree's commit, then its changes to tracked files and its new files that git does not
# ignore. Its path is longer than the tree's, so that a path length that leaks moves what follows it.
again=$work/again
while [ ${#again} -le ${#tree} ]; do again=${again}-again; done
git init -q "$again"
git -C "$again" fetch -q "$tree" HEAD
git -C "$again" checkout -q --detach FETCH_HEAD
git -C "$tree" diff --binary HEAD | git -C "$again" apply --binary --allow-empty
git -C "$tree" ls-files -z --others --exclude-standard | tar -C "$tree" --null -T - -cf - | tar -C "$again" -xf -
folders+=("$again")

# The second build sees none of the first's make variables (BUILD and the like on the first's command
# line), only the caches: the libraries are reused as they are, not built again.
start=$(date +%s)
if ! env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$again" release JOBS="${JOBS:-$(nproc)}" WERROR="${WERROR:-OFF}" \
    WINDOWS_DEPS="$windows_deps" OPENMPT_WASM="$openmpt_wasm" >"$work/make.log" 2>&1; then
  tail -n 40 "$work/make.log" >&2
  echo "FAIL release build_in_another_folder (make release in $again)" >&2
  exit 1
fi
echo "  the second build, in $again: $(($(date +%s) - start)) s"

same_bytes() {
  local got want f ok=0
  want=$(cd "$dist" && find . -printf '%P %y\n' | LC_ALL=C sort)
  got=$(cd "$again/dist" && find . -printf '%P %y\n' | LC_ALL=C sort)
  [ "$got" = "$want" ] || { say "the two dist/ folders hold different files:"; diff <(echo "$want") <(echo "$got") >&2; return 1; }
  for f in $(cd "$dist" && find . -type f -printf '%P\n' | LC_ALL=C sort); do
    cmp -s "$dist/$f" "$again/dist/$f" && continue
    ok=1
    say "$f differs between the two folders"
    if command -v diffoscope >/dev/null; then
      diffoscope --no-progress --text - --exclude-directory-metadata=yes \
        "$dist/$f" "$again/dist/$f" 2>&1 | head -n 80 >&2 || true
    fi
  done
  [ "$ok" = 0 ] ||
    say "(the first build's folders are taken as they are: objects compiled before an upgrade of the system's compilers or headers stay as they were, and a fresh build shows whether that is the difference)"
  return $ok
}

# Everything in DIST unpacked into OUT: the package's control and data, the zips, and every gzip file
# among them uncompressed beside itself.
unpack() {
  local dist=$1 out=$2 f
  mkdir -p "$out"
  cp -r "$dist" "$out/archives"
  for f in "$dist"/*.deb; do
    dpkg-deb -x "$f" "$out/deb-data"
    dpkg-deb -e "$f" "$out/deb-control"
  done
  for f in "$dist"/*.zip; do unzip -q "$f" -d "$out/$(basename "$f" .zip)"; done
  find "$out" -name '*.gz' -exec gzip -d -k -f {} +
}

no_folder_inside() {
  local side=$1 out=$work/unpacked-$1 hits
  unpack "$2" "$out"
  local patterns=()
  for f in "${folders[@]}"; do patterns+=(-e "$f"); done
  hits=$(grep -r -l -a -F "${patterns[@]}" "$out" | sed "s|^$out/||") || true
  [ -z "$hits" ] || {
    say "the $side build's archives hold a folder of the build machine:"
    local h
    for h in $hits; do
      echo "    $h: $(grep -a -o -F "${patterns[@]}" "$out/$h" | LC_ALL=C sort -u | tr '\n' ' ')" >&2
    done
    return 1
  }
}

check same_bytes_from_another_folder same_bytes
check no_build_folder_in_first no_folder_inside first "$dist"
check no_build_folder_in_second no_folder_inside second "$again/dist"
echo "release from two folders: $passed passed, $failed failed"
[ "$failed" = 0 ]
