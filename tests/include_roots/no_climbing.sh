#!/usr/bin/env bash
# No include climbs out of its folder with "../": the include roots say who may see whom, and a relative
# path would walk past them.
set -u
cd "$1" || exit 2
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"][^>"]*\.\./' src tools tests bench fuzz \
  --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' | grep -v '^tests/include_roots/fixtures/')
if [ -n "$hits" ]; then
  echo "an include climbs out of its folder; name the header by its include root instead:"
  echo "$hits"
  exit 1
fi
# The check itself must see a climbing include when there is one.
out=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"][^>"]*\.\./' tests/include_roots/fixtures)
[ -n "$out" ] || { echo "the check missed the climbing include in tests/include_roots/fixtures"; exit 1; }
echo "no include climbs out of its folder"
