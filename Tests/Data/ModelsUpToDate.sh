#!/usr/bin/env bash
# The models in Data/Assets are what scripts/make-models.sh writes with the model writer as it is
# now: nothing missing, nothing left over, every byte the same.
#   ModelsUpToDate.sh <model writer> <repository>
set -uo pipefail
writer=$1 repository=$2
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
bash "$repository/scripts/make-models.sh" "$writer" "$fresh" || { echo "FAIL: the script did not run"; exit 1; }
if ! diff -r "$fresh" "$repository/Data/Assets"; then
  echo "FAIL: Data/Assets is not what scripts/make-models.sh writes; run it again and commit the result"
  exit 1
fi
echo "PASS: $(ls "$fresh" | wc -l) files"
