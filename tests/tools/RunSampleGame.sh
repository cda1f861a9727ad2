#!/bin/sh
# Runs mvk headless on the built sample data set the way ./build.sh run does
# without a display, on the fixed clock, then checks the last frame's
# picture: it is written where mvk says and it is a PNG. Two runs, each its
# own CTest entry, must draw the same picture; "compare" checks that.
# usage: RunSampleGame.sh <sample-data-set> <mvk> <work-folder> 1|2
#        RunSampleGame.sh compare <work-folder>
set -eu
if [ "$1" = compare ]; then
    work="$2"
    # Random streams start from 0, game logic counts frames and the fixed
    # clock gives every run the same times, so two runs draw the same
    # picture.
    cmp "$work/run-1/last-frame.png" "$work/run-2/last-frame.png" \
        || { echo "two runs drew different last frames" >&2; exit 1; }
    exit 0
fi
data="$1"; game="$2"; run="$3/run-$4"
rm -rf "$run"
mkdir -p "$run"
# Each run is a first launch on a new machine: the services library keeps
# its settings, keychain and caches in the run's folder, nobody is signed in,
# and no other game's URL socket is in reach. Its settings (the launch
# count, the accepted terms) decide how long the start-up screens stay, and
# with them the frame the world starts on.
unset XDG_RUNTIME_DIR
export XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/share" XDG_CACHE_HOME="$run/cache"
picture="$run/last-frame.png"
"$game" --data "$data" --documents "$run/documents" --headless --fixed-clock \
    --frames 300 --screenshot "$picture" > "$run/stdout"
cat "$run/stdout"
grep -qF "$picture" "$run/stdout" || { echo "mvk did not say where the picture is" >&2; exit 1; }
[ -s "$picture" ] || { echo "no picture at $picture" >&2; exit 1; }
# A PNG begins with its eight signature bytes.
signature="$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')"
[ "$signature" = "89504e470d0a1a0a" ] || { echo "$picture is not a PNG ($signature)" >&2; exit 1; }
