#!/bin/sh
# Builds the sample data again from tools/sample and checks that it is the
# set the build wrote, file for file, byte for byte; then that a malformed
# line of the city's plan stops the builder with the plan's name and the line.
# usage: BuildSampleDataTwice.sh <mvk-sample-data> <source-folder> <sample-data-set> <work-folder>
set -eu
builder="$1"; source="$2"; first="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work"
"$builder" "$source" "$work/second" > /dev/null
diff -r "$first" "$work/second" || { echo "two builds of the sample data differ" >&2; exit 1; }
[ -s "$first/game.pak" ] && [ -s "$first/ROM.WAD" ] || { echo "the builds are empty" >&2; exit 1; }

cp -r "$source" "$work/broken"
plan="$work/broken/city/plan.txt"
line="$(grep -n '^street canal-street' "$plan" | cut -d: -f1)"
sed -i "${line}s/lanes=1/lanes=nine/" "$plan"
if "$builder" "$work/broken" "$work/out" > /dev/null 2> "$work/error"; then
    echo "the builder took a malformed plan" >&2
    exit 1
fi
cat "$work/error"
grep -q "plan.txt: line $line: " "$work/error" || { echo "the error does not name line $line of the plan" >&2; exit 1; }
