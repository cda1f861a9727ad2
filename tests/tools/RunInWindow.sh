#!/bin/sh
# Runs mvk in a window on the built sample data set the way ./build.sh run
# does with a display (run it under xvfb-run), on the fixed clock for 300
# game frames, and checks that it did open a window of the size asked for and
# that its last frame shows more than one colour: the game drew into the
# window, not only a cleared screen. The window is 800 x 600: Mesa's
# rasteriser draws the services library's sign-in screen in every frame
# (the city beneath runs without its rasterising while the screen hides
# it, and is drawn in the frames it fades in over), and the run must fit a
# small machine's time for one test (headless runs draw 1024 x 768).
# usage: RunInWindow.sh <sample-data-set> <mvk> <mvk-png-colours> <work-folder>
set -eu
data="$1"; game="$2"; colours="$3"; work="$4"
[ -n "${DISPLAY:-}" ] || { echo "no display: run this under xvfb-run" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
# A player new to the machine every time: the services library keeps its
# settings, keychain and caches in the work folder, nobody is signed in, and
# no other game's URL socket is in reach.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" XDG_CACHE_HOME="$work/cache"
unset XDG_RUNTIME_DIR

picture="$work/last-frame.png"
"$game" --data "$data" --documents "$work/documents" --fixed-clock --frames 300 --size 800x600 \
    --screenshot "$picture" > "$work/stdout"
cat "$work/stdout"
grep -q "^mvk: window 800x600," "$work/stdout" || { echo "mvk did not open its 800 x 600 window" >&2; exit 1; }
grep -q "^mvk: ran 300 frames" "$work/stdout" || { echo "mvk did not run 300 frames" >&2; exit 1; }
count="$("$colours" "$picture")"
echo "the last frame has $count colours"
[ "$count" -gt 1 ] || { echo "the last frame is one colour" >&2; exit 1; }
