#!/usr/bin/env bash
# What ships reads no variable of the tests': no TARVELOX_TEST_ name, in bytes or in UTF-16, in any
# program given. The tests reach what they need through real parts (servers without MIT-SHM, a sound
# device that fails), never through a switch a user's environment could throw.
#   no_test_hooks.sh PROGRAM...
set -euo pipefail

status=0
for program in "$@"; do
  if ! [ -s "$program" ]; then
    echo "no_test_hooks: $program is missing or empty" >&2
    status=1
    continue
  fi
  names=$( { grep -aoE 'TARVELOX_TEST_[A-Z0-9_]*' "$program" || true
             LC_ALL=C grep -aoP 'T\x00A\x00R\x00V\x00E\x00L\x00O\x00X\x00_\x00T\x00E\x00S\x00T\x00_\x00(?:[A-Z0-9_]\x00)*' "$program" |
               tr -d '\0' || true; } | LC_ALL=C sort -u | tr '\n' ' ')
  if [ -n "$names" ]; then
    echo "no_test_hooks: $program holds ${names% }" >&2
    status=1
  fi
done
exit $status
