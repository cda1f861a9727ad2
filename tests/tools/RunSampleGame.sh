#!/bin/sh
# Builds the sample data from tools/sample and starts mvk on it, the way
# ./build.sh run does.
# usage: RunSampleGame.sh <mvk-sample-data> <mvk> <source-folder> <work-folder>
set -eu
builder="$1"; game="$2"; source="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work"
"$builder" "$source" "$work/data"
"$game" --data "$work/data" --documents "$work/documents"
