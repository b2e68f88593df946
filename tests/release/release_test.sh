#!/usr/bin/env bash
# The release archives unpacked and looked into: the checksums, the Debian package's name, version
# and data file, the Windows zip's files (an .exe that imports only Windows' own DLLs and carries
# its icon and version, the data file, README.txt in CR LF, a file_id.diz of at most 10 lines of 45
# columns), the zip run under Wine from its unpacked folder, the web zip against the site it was
# made from, file by file and size by size; the arm64 package (lintian-clean, its program showing
# the title under qemu-user), and the libretro core's zips, whose cores (under qemu-user for
# aarch64) run the intro as the x86_64 build's core does; and that no program in them reads a
# variable of the tests'.
#   release_test.sh <dist> <native build folder> <site folder> <aarch64 build folder>
set -euo pipefail

dist=$(realpath "$1")
build=$(realpath "$2")
site=$(realpath "$3")
arm64=$(realpath "$4")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/release/tally.sh
source "$here/tally.sh"

deb=tarvelox-$version-linux-$arch.deb
winzip=tarvelox-$version-windows-x64.zip
webzip=tarvelox-$version-web.zip
arm64_deb=tarvelox-$version-linux-arm64.deb
retro_zips=(tarvelox-$version-libretro-x86_64.zip tarvelox-$version-libretro-aarch64.zip)

sums() {
  [ "$(cd "$dist" && ls | LC_ALL=C sort | tr '\n' ' ')" = "$(printf '%s\n' SHA256SUMS "$deb" "$webzip" "$winzip" \
      "$arm64_deb" "${retro_zips[@]}" | LC_ALL=C sort | tr '\n' ' ')" ] ||
    say "$dist holds $(cd "$dist" && ls | tr '\n' ' ')"
  [ "$(wc -l <"$dist/SHA256SUMS")" = 6 ] || say "SHA256SUMS does not name the six archives"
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

# The arm64 package: its fields, lintian without an error (its warnings shown), the data file, and a
# program for aarch64 (that it shows the title is the arm64 suite's case, below).
arm64_package() {
  [ "$(dpkg-deb -f "$dist/$arm64_deb" Package Version Architecture | tr '\n' ' ')" = "Package: tarvelox Version: $version Architecture: arm64 " ] ||
    say "the arm64 package's fields: $(dpkg-deb -f "$dist/$arm64_deb" Package Version Architecture | tr '\n' ' ')"
  timeout 60 lintian --no-cfg "$dist/$arm64_deb" >"$work/lintian-arm64" 2>&1 || true
  grep -v '^running with root privileges' "$work/lintian-arm64" >&2 || true
  ! grep -q '^E: ' "$work/lintian-arm64" || say "lintian finds errors in the arm64 package"
  dpkg-deb -x "$dist/$arm64_deb" "$work/deb-arm64"
  cmp -s "$work/deb-arm64/usr/share/tarvelox/tarvelox.dat" "$build/tarvelox.dat" || say "the arm64 package's data file is not the build's"
  file -b "$work/deb-arm64/usr/bin/tarvelox" | grep -q 'ELF 64-bit LSB pie executable, ARM aarch64' ||
    say "the arm64 package's program is $(file -b "$work/deb-arm64/usr/bin/tarvelox")"
}

# Each libretro zip: the stripped core for its machine, exporting the libretro API alone, the build's
# .info and data file, the README naming the version and the machine; the core run (under qemu-user
# for aarch64) in the tests' frontend gives the x86_64 build's core's digests.
libretro_zips() {
  local native_digest=$build/tests/libretro/tarvelox_libretro_digest
  "$native_digest" "$build/tarvelox_libretro.so" "$build/tarvelox.dat" >"$work/digest-build" ||
    say "the build's own core did not run to its end"
  local zip machine elf runner digest z listed exports
  for zip in "${retro_zips[@]}"; do
    machine=${zip##*-libretro-}
    machine=${machine%.zip}
    z=$work/$machine
    listed=$(unzip -Z1 "$dist/$zip" | LC_ALL=C sort | tr '\n' ' ')
    [ "$listed" = "README.txt tarvelox.dat tarvelox_libretro.info tarvelox_libretro.so " ] || say "$zip holds: $listed"
    unzip -q "$dist/$zip" -d "$z"
    case $machine in
      x86_64) elf=x86-64 runner=() digest=$native_digest ;;
      aarch64) elf='ARM aarch64' runner=("$(command -v qemu-aarch64)") digest=$arm64/tests/libretro/tarvelox_libretro_digest ;;
      *) say "$zip is for no machine known here" ;;
    esac
    file -b "$z/tarvelox_libretro.so" | grep -q "^ELF 64-bit LSB shared object, $elf, .*, stripped$" ||
      say "$zip's core is $(file -b "$z/tarvelox_libretro.so")"
    exports=$(nm -D --defined-only "$z/tarvelox_libretro.so" | awk '{ print $3 }' | grep -v '^retro_' | tr '\n' ' ' || true)
    [ -z "$exports" ] || say "$zip's core exports more than the libretro API: $exports"
    cmp -s "$z/tarvelox_libretro.info" "$build/tarvelox_libretro.info" || say "$zip's .info is not the build's"
    cmp -s "$z/tarvelox.dat" "$build/tarvelox.dat" || say "$zip's tarvelox.dat is not the build's"
    grep -qF "tarvelox $version, the libretro core for $machine Linux" "$z/README.txt" || say "$zip's README.txt names another version or machine"
    "${runner[@]}" "$digest" "$z/tarvelox_libretro.so" "$z/tarvelox.dat" >"$work/digest-$machine" ||
      say "$zip's core did not run to its end"
    diff "$work/digest-build" "$work/digest-$machine" >&2 || say "$zip's core runs otherwise than the build's"
  done
}

# No program in the archives reads a variable of the tests': the package's, the .exe, the page's
# WebAssembly and scripts.
no_test_hooks() {
  "$here/../package/no_test_hooks.sh" "$work/deb/usr/bin/tarvelox" "$work/windows/tarvelox.exe" "$work/web"/*.wasm "$work/web"/*.js \
    "$work/deb-arm64/usr/bin/tarvelox" "$work"/{x86_64,aarch64}/tarvelox_libretro.so
}

check checksums sums
check debian_package debian_package
check windows_zip windows_zip
check exe_imports exe_imports
check web_zip web_zip
check arm64_package arm64_package
check libretro_zips libretro_zips
check no_test_hooks no_test_hooks
echo "release: $passed passed, $failed failed"

# The unpacked zip under Wine: started from another folder it finds its data file beside itself,
# shows the title and ends on ESC; its options as on Linux.
if [ -f "$work/windows/tarvelox.exe" ]; then
  "$here/../windows/wine_test.sh" "$work/windows" "$build" data_beside_the_exe version || failed=$((failed + 1))
fi
# The arm64 package's program, unpacked beside Debian's arm64 libraries, under qemu-user in Xvfb: the
# title, then ESC.
if [ -f "$work/deb-arm64/usr/bin/tarvelox" ]; then
  "$here/../arm64/arm64_test.sh" "$work/deb-arm64" "$build" title_of_the_package || failed=$((failed + 1))
fi
[ "$failed" = 0 ]
