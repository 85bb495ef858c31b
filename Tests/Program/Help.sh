#!/usr/bin/env bash
# "--help" prints the line naming the switches on standard output and exits 0 before any
# library starts: no window, no log files. It runs where the game runs, in a folder holding the
# shipped scripts: the entity scripts' Lua state runs "Scripts/Vector.lua" while the gameplay
# library loads.
#   Help.sh <program> <data folder>
set -uo pipefail
program=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data/Scripts" "$work/"
cd "$work"

out=$("$program" --help 2> stderr.txt)
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: --help exited with $status"; exit 1; }
[ "$out" = "usage: Plyvane Tarnholt [-nomenu] [-l LEVEL]" ] || { echo "FAIL: --help printed: $out"; exit 1; }
[ ! -s stderr.txt ] || { echo "FAIL: --help wrote to standard error: $(cat stderr.txt)"; exit 1; }
leftovers=$(ls -A | grep -v -e '^stderr.txt$' -e '^Scripts$')
[ -z "$leftovers" ] || { echo "FAIL: --help left files behind: $leftovers"; exit 1; }
echo "PASS: help"
