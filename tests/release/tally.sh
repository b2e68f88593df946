# The release suites' tally: check NAME COMMAND... runs the command and counts it passed or failed,
# printing PASS or FAIL; say TEXT... tells why on stderr and is false, for a check's last word.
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
