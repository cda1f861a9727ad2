#!/bin/sh
# Takes one required start-up file at a time out of the built sample data set,
# or spoils it, and checks that mvk stops cleanly: a non-zero exit of its
# own (not a crash), a message that names the file, and no sanitizer report.
# usage: RunWithoutAStartFile.sh <sample-data-set> <mvk> <work-folder>
set -eu
built="$1"; game="$2"; work="$3"
rm -rf "$work"
mkdir -p "$work"

# Rewrites the archive's table in place: "drop" removes the entry of the
# named file, "cut N" leaves it only its first N bytes, "random N" puts N
# random bytes (always the same ones) in its place. Entries are 12 bytes
# (u32 name hash, offset, size, little-endian), sorted by hash, and the count
# is the table's size / 12, so dropping one keeps the table valid.
edit_archive() {
    perl -e '
        use strict; use warnings;
        my ($toc, $name, $op, $keep) = @ARGV;
        (my $wad = $toc) =~ s/ROM\.TOC$/ROM.WAD/;
        my $h = 0;
        for my $c (unpack("C*", uc $name)) {
            $c -= 256 if $c >= 0x80;
            $h = ($h + $c) & 0xFFFFFFFF;
            $h = ($h + ($h << 10)) & 0xFFFFFFFF;
            $h ^= $h >> 6;
        }
        $h = ($h + ($h << 3)) & 0xFFFFFFFF;
        $h ^= $h >> 11;
        $h = ($h + ($h << 15)) & 0xFFFFFFFF;
        open(my $in, "<:raw", $toc) or die "$toc: $!";
        local $/; my $table = <$in>; close $in;
        my ($out, $found) = ("", 0);
        for (my $at = 0; $at + 12 <= length $table; $at += 12) {
            my ($hash, $offset, $size) = unpack("V3", substr($table, $at, 12));
            if ($hash == $h) {
                $found = 1;
                next if $op eq "drop";
                $size = $keep;
                if ($op eq "random") {
                    srand(35);
                    open(my $w, "+<:raw", $wad) or die "$wad: $!";
                    seek($w, $offset, 0);
                    print $w pack("C*", map { int(rand(256)) } 1 .. $keep);
                    close $w;
                }
            }
            $out .= pack("V3", $hash, $offset, $size);
        }
        die "$name is not in $toc\n" unless $found;
        open(my $w, ">:raw", $toc) or die "$toc: $!"; print $w $out; close $w;
    ' "$@"
}

# Sets entry N of the package's fixed-id table (resource 0) to the id V:
# the header's u16 page of resource 0 is at byte 24, pages are 4096 bytes.
edit_fixed_id() {
    perl -e '
        use strict; use warnings;
        my ($pak, $entry, $id) = @ARGV;
        open(my $f, "+<:raw", $pak) or die "$pak: $!";
        seek($f, 24, 0); read($f, my $page, 2);
        seek($f, unpack("v", $page) * 4096 + 2 * $entry, 0);
        print $f pack("v", $id);
        close $f;
    ' "$@"
}

failures=0
# <what the message names>|<how to spoil the data>
while IFS='|' read -r file how; do
    [ -n "$file" ] || continue
    data="$work/data"
    rm -rf "$data"
    cp -R "$built" "$data"
    case "$how" in
        remove) rm "$data/$file" ;;
        drop) edit_archive "$data/ROM.TOC" "$file" drop ;;
        cut) edit_archive "$data/ROM.TOC" "$file" cut 6 ;;
        random) edit_archive "$data/ROM.TOC" "$file" random 1000 ;;
        fixed-id*) edit_fixed_id "$data/game.pak" ${how#fixed-id } ;;
    esac
    status=0
    "$game" --data "$data" --documents "$work/documents" --headless --fixed-clock --frames 1 \
        > "$work/stdout" 2> "$work/stderr" || status=$?
    problem=""
    if [ "$status" -ne 1 ]; then
        problem="exit status $status, wanted 1"
    elif ! grep -qF "$file" "$work/stderr"; then
        problem="the message does not name $file"
    elif grep -qE "Sanitizer|runtime error" "$work/stderr"; then
        problem="a sanitizer report"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL: $file ($how): $problem" >&2
        cat "$work/stderr" >&2
        failures=$((failures + 1))
    else
        echo "ok: $file ($how): $(tail -n 1 "$work/stderr")"
    fi
done <<'CASES'
world.bin|drop
world.bin|cut
world.bin|random
game.pak|remove
render-block index|fixed-id 0 0
render-block index|fixed-id 0 2
prop definitions|fixed-id 16 0
prop class table|fixed-id 17 0
navzones.bin|drop
ai.bin|drop
ai.bin|cut
popinfo.bin|drop
popinfo.bin|cut
garages.dat|drop
timecycle.dat|drop
timecycle.dat|cut
CASES
[ "$failures" -eq 0 ]
