#!/bin/sh
# Runs mvk headless on the built sample data set the way ./build.sh run does
# without a display, on the fixed clock, then checks
# the last frame's picture: it is written where mvk says, it is a PNG, and a
# second run draws the same picture.
# usage: RunSampleGame.sh <sample-data-set> <mvk> <work-folder>
set -eu
data="$1"; game="$2"; work="$3"
rm -rf "$work"
mkdir -p "$work"
# A player new to the machine every time: the services library keeps its
# settings, keychain and caches in the work folder, nobody is signed in, and
# no other game's URL socket is in reach.
unset XDG_RUNTIME_DIR

# Each run is a first launch on a new machine: the services library's
# settings (the launch count, the accepted terms) decide how long the
# start-up screens stay, and with them the frame the world starts on.
for run in 1 2; do
    export XDG_CONFIG_HOME="$work/config-$run" XDG_DATA_HOME="$work/share-$run" XDG_CACHE_HOME="$work/cache-$run"
    picture="$work/last-frame-$run.png"
    "$game" --data "$data" --documents "$work/documents-$run" --headless --fixed-clock \
        --frames 300 --screenshot "$picture" > "$work/stdout-$run"
    cat "$work/stdout-$run"
    grep -qF "$picture" "$work/stdout-$run" || { echo "mvk did not say where the picture is" >&2; exit 1; }
    [ -s "$picture" ] || { echo "no picture at $picture" >&2; exit 1; }
    # A PNG begins with its eight signature bytes.
    signature="$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')"
    [ "$signature" = "89504e470d0a1a0a" ] || { echo "$picture is not a PNG ($signature)" >&2; exit 1; }
done
# Random streams start from 0, game logic counts frames and the fixed clock
# gives every run the same times, so two runs draw the same picture.
cmp "$work/last-frame-1.png" "$work/last-frame-2.png" \
    || { echo "two runs drew different last frames" >&2; exit 1; }
