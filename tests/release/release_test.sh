#!/usr/bin/env bash
# The release archives unpacked and looked into: the checksums, the Debian package's name, version
# and data file, the Windows zip's files (an .exe that imports only Windows' own DLLs and carries
# its icon and version, the data file, README.txt in CR LF, a file_id.diz of at most 10 lines of 45
# columns), the zip run under Wine from its unpacked folder, the web zip against the site it was
# made from, file by file and size by size, and that no program in them reads a variable of the
# tests'.
#   release_test.sh <dist> <native build folder> <site folder>
set -euo pipefail

dist=$(realpath "$1")
build=$(realpath "$2")
site=$(realpath "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "PASS release $name"
  else
    failed=$((failed + 1))
    echo "FAIL release $name" >&2
  fi
}
say() { echo "  $*" >&2; return 1; }

deb=tarvelox-$version-linux-$arch.deb
winzip=tarvelox-$version-windows-x64.zip
webzip=tarvelox-$version-web.zip

sums() {
  [ "$(cd "$dist" && ls | LC_ALL=C sort | tr '\n' ' ')" = "$(printf '%s\n' SHA256SUMS "$deb" "$webzip" "$winzip" | LC_ALL=C sort | tr '\n' ' ')" ] ||
    say "$dist holds $(cd "$dist" && ls | tr '\n' ' ')"
  [ "$(wc -l <"$dist/SHA256SUMS")" = 3 ] || say "SHA256SUMS does not name the three archives"
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || say "a checksum does not match"
}

debian_package() {
  [ "$(dpkg-deb -f "$dist/$deb" Package Version Architecture | tr '\n' ' ')" = "Package: tarvelox Version: $version Architecture: $arch " ] ||
    say "the package's fields: $(dpkg-deb -f "$dist/$deb" Package Version Architecture | tr '\n' ' ')"
  dpkg-deb -x "$dist/$deb" "$work/deb"
  cmp -s "$work/deb/usr/share/tarvelox/tarvelox.dat" "$build/tarvelox.dat" || say "the package's data file is not the build's"
  [ -x "$work/deb/usr/bin/tarvelox" ] || say "no program in the package"
}

windows_zip() {
  local listed
  listed=$(unzip -Z1 "$dist/$winzip" | LC_ALL=C sort | tr '\n' ' ')
  [ "$listed" = "LICENSES.txt README.txt file_id.diz tarvelox.dat tarvelox.exe " ] || say "the zip holds: $listed"
  mkdir -p "$work/windows"
  unzip -q "$dist/$winzip" -d "$work/windows"
  local w=$work/windows
  cmp -s "$w/tarvelox.dat" "$build/tarvelox.dat" || say "tarvelox.dat is not the build's"
  # Every line of the Windows texts ends in CR LF; none has a bare LF or a bare CR.
  local f lines crlf cr
  for f in README.txt file_id.diz LICENSES.txt; do
    [ -s "$w/$f" ] || say "$f is empty"
    [ "$(tail -c 2 "$w/$f" | od -An -c | tr -d ' ')" = '\r\n' ] || say "$f does not end with CR LF"
    lines=$(tr -cd '\n' <"$w/$f" | wc -c)
    crlf=$(grep -c $'\r$' "$w/$f" || true)
    cr=$(tr -cd '\r' <"$w/$f" | wc -c)
    [ "$lines" = "$crlf" ] || say "$f has $((lines - crlf)) of its $lines lines without CR LF"
    [ "$cr" = "$crlf" ] || say "$f has a CR inside a line"
  done
  local text
  text=$(tr -d '\r' <"$w/README.txt")
  for want in "tarvelox $version" ESC SPACE Alt+Enter "Sound set-up" "62799 Hz" --sound --rate "  36  " "  130 " "  2 " \
      "Press any key to close this window."; do
    grep -qF -- "$want" <<<"$text" || say "README.txt does not mention '$want'"
  done
  # The scene's description file: at most 10 lines of 45 columns, plain ASCII.
  tr -d '\r' <"$w/file_id.diz" | awk -v v="$version" '
    length($0) > 45 { print "  file_id.diz line " NR " is " length($0) " columns" > "/dev/stderr"; bad = 1 }
    /[^ -~]/ { print "  file_id.diz line " NR " is not plain ASCII" > "/dev/stderr"; bad = 1 }
    index($0, v) { named = 1 }
    END { if (NR > 10) { print "  file_id.diz has " NR " lines" > "/dev/stderr"; bad = 1 }
          if (!named) { print "  file_id.diz does not name the version" > "/dev/stderr"; bad = 1 }
          exit bad }' || return 1
  grep -q 'SDL2' "$w/LICENSES.txt" && grep -q 'libopenmpt' "$w/LICENSES.txt" && grep -q 'libpng' "$w/LICENSES.txt" &&
    grep -q 'zlib' "$w/LICENSES.txt" && grep -q 'winpthreads' "$w/LICENSES.txt" ||
    say "LICENSES.txt does not name every library built in"
}

exe_imports() {
  local exe=$work/windows/tarvelox.exe dlls
  file -b "$exe" | grep -q '^PE32+ executable (console) x86-64' || say "not a 64-bit console program: $(file -b "$exe")"
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort)
  [ -n "$dlls" ] || say "no imports read"
  local dll
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | oleaut32.dll | imm32.dll | \
        version.dll | winmm.dll | setupapi.dll | msvcrt.dll) ;;
      *) say "imports $dll, which Windows does not bring" ;;
    esac
  done
  # The icon and the version information, as a resource compiler reads them back.
  local resources
  resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null) || say "the resources cannot be read"
  grep -q 'ICON' <<<"$resources" || say "no icon in the .exe"
  grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" || say "no product version $version in the .exe"
  echo "  tarvelox.exe: $(stat -c %s "$exe") bytes; imports: $(echo $dlls)"
}

web_zip() {
  mkdir -p "$work/web"
  unzip -q "$dist/$webzip" -d "$work/web"
  local got want
  got=$(cd "$work/web" && find . -type f -printf '%P %s\n' | LC_ALL=C sort)
  want=$(cd "$site" && find . -type f -printf '%P %s\n' | LC_ALL=C sort)
  [ "$got" = "$want" ] || { say "the web zip's files and sizes differ from the site's:"; diff <(echo "$want") <(echo "$got") >&2; return 1; }
  local f
  for f in index.html tarvelox.js tarvelox.wasm tarvelox.dat; do
    grep -q "^$f " <<<"$got" || say "the web zip has no $f at its top"
  done
  cmp -s "$work/web/tarvelox.dat" "$build/tarvelox.dat" || say "the site's tarvelox.dat is not the build's"
}

# No program in the archives reads a variable of the tests': the package's, the .exe, the page's
# WebAssembly and scripts.
no_test_hooks() {
  "$here/../package/no_test_hooks.sh" "$work/deb/usr/bin/tarvelox" "$work/windows/tarvelox.exe" "$work/web"/*.wasm "$work/web"/*.js
}

check checksums sums
check debian_package debian_package
check windows_zip windows_zip
check exe_imports exe_imports
check web_zip web_zip
check no_test_hooks no_test_hooks
echo "release: $passed passed, $failed failed"

# The unpacked zip under Wine: started from another folder it finds its data file beside itself,
# shows the title and ends on ESC; its options as on Linux.
if [ -f "$work/windows/tarvelox.exe" ]; then
  "$here/../windows/wine_test.sh" "$work/windows" "$build" data_beside_the_exe version || failed=$((failed + 1))
fi
[ "$failed" = 0 ]
