#!/bin/sh
# Runs mvk headless on the built sample data set, on the fixed clock, for
# 300 frames, then checks what it printed (its own lines on standard output,
# no debugging lines without MVK_TRACE), that it left no empty save slots,
# and the last frame's picture: it is written where mvk says and it is a
# PNG. Two runs, each its own CTest entry, must draw the same picture;
# "compare" checks that.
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
# A player's run: debugging output stays silent unless asked for.
unset MVK_TRACE
"$game" --data "$data" --documents "$run/documents" --headless --fixed-clock \
    --frames 300 --screenshot "$picture" > "$run/stdout" 2> "$run/stderr"
cat "$run/stdout"
cat "$run/stderr" >&2
# Nothing but what the README lists reaches standard output: the folders,
# the view, the start, an input script played, where the last frame went
# and the frames run.
unexpected="$(grep -vE '^mvk: (data folder |headless |window |game started$|playing the input script |wrote the last frame to |ran [0-9]+ frames$)' \
    "$run/stdout" || true)"
[ -z "$unexpected" ] || { printf 'mvk printed lines of its own on standard output:\n%s\n' "$unexpected" >&2; exit 1; }
# Nor does a debugging line reach the terminal through standard error: a
# function's name alone, as the traces of what ran are.
debugging="$(grep -E '^[A-Za-z_]+::~?[A-Za-z_]+(\(\))?(\.\.\.)?$' "$run/stderr" || true)"
[ -z "$debugging" ] || { printf 'mvk traced debugging lines without MVK_TRACE:\n%s\n' "$debugging" >&2; exit 1; }
# A run that only looks writes no save: the slots of a new game stay
# without files.
for slot in 0 1; do
    [ ! -e "$run/documents/savegame$slot" ] || { echo "the run left savegame$slot behind" >&2; exit 1; }
done
grep -qF "$picture" "$run/stdout" || { echo "mvk did not say where the picture is" >&2; exit 1; }
[ -s "$picture" ] || { echo "no picture at $picture" >&2; exit 1; }
# A PNG begins with its eight signature bytes.
signature="$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')"
[ "$signature" = "89504e470d0a1a0a" ] || { echo "$picture is not a PNG ($signature)" >&2; exit 1; }
