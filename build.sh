#!/usr/bin/env bash
# One entry point for every set-up step:
#   ./build.sh test   install what is missing, check the layers, build with sanitizers,
#                     run every test, then build the fuzz program and run each fuzz
#                     target briefly
#   ./build.sh run    install what is missing, build a release mvk, run it
#   ./build.sh fuzz [TARGET] [SECONDS]
#                     fuzz one target (or each in turn) for SECONDS (default 600)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")" && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

PACKAGES=(
    g++ cmake ninja-build pkg-config ccache lld python3
    libgtest-dev libgmock-dev libbenchmark-dev
    libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
    libpng-dev zlib1g-dev
    nlohmann-json3-dev libsodium-dev
    libcurl4-openssl-dev libpugixml-dev libcpp-httplib-dev libssl-dev
    libsdl2-dev libopenal-dev libmpg123-dev libmp3lame-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
    libfontconfig-dev fonts-ipafont-gothic
    xvfb xauth
    libfreetype-dev libharfbuzz-dev fonts-dejavu-core
    clang libclang-rt-dev
)

say()  { printf '==> %s\n' "$*"; }
fail() { printf 'build.sh: %s\n' "$*" >&2; exit 1; }

# The compiler cache keys on paths relative to the checkout, so a fresh
# clone of the same tree in another folder (CI's) compiles only what
# changed. Debug information then names the first clone's folder.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true

# Each stage's time, printed as it ends and again at the end, with what the
# stage adds beside it (STAGE_NOTE): a build's compile time summed over its
# objects, the tests' time summed over their entries.
STAGES=()
STAGE_NOTE=""
stage_start() { STAGE_NAME="$1"; STAGE_BEGAN=$SECONDS; STAGE_NOTE=""; }
stage_end() {
    local took=$((SECONDS - STAGE_BEGAN))
    STAGES+=("$(printf '%-22s %5d s%s' "$STAGE_NAME" "$took" "${STAGE_NOTE:+   $STAGE_NOTE}")")
    say "$STAGE_NAME took $took s${STAGE_NOTE:+ ($STAGE_NOTE)}"
}
print_stages() {
    say "stage times:"
    local line
    for line in "${STAGES[@]}"; do printf '    %s\n' "$line"; done
}

install_packages() {
    local missing=()
    for pkg in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        say "all build packages present"
        return
    fi
    say "installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || fail "need root or sudo to install: ${missing[*]}"
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq || fail "apt-get update failed"
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        || fail "could not install: ${missing[*]}"
}

configure_and_build() {
    local dir="$1"; shift
    stage_start "configure $(basename "$dir")"
    say "configuring $dir"
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" || fail "configure failed ($dir)"
    stage_end
    stage_start "build $(basename "$dir")"
    say "building $dir"
    local before
    before="$(cache_counts)"
    compile_mark "$dir"
    cmake --build "$dir" -j "$JOBS" || fail "build failed ($dir)"
    cache_report "$before"
    STAGE_NOTE="$(compile_summary "$dir")"
    stage_end
}

# The build's compile time summed over its objects, from the lines the build
# added to ninja's log (start and end of each command, in milliseconds): on
# two cores the stage's wall time is about half of it. An object the compiler
# cache served counts its look-up. Sums, not wall time, are what a change to
# the build is judged by on a machine that does other work meanwhile.
compile_mark() {
    cp -f "$1/.ninja_log" "$1/.ninja_log.before" 2> /dev/null || : > "$1/.ninja_log.before"
}
compile_summary() {
    [ -f "$1/.ninja_log" ] || return 0
    awk -v before="$1/.ninja_log.before" '
        FILENAME == before { seen[$0] = 1; next }
        /^#/ || ($0 in seen) || $4 !~ /\.o$/ { next }
        { took = ($2 - $1) / 1000; all += took; objects++ }
        $4 ~ /^tests\// { tests += took; testObjects++ }
        END {
            printf "compile %.0f s summed over %d objects (tests/: %.0f s over %d)",
                all, objects, tests, testObjects
        }' "$1/.ninja_log.before" "$1/.ninja_log"
}

# The compiler cache's hits and misses so far: "hits misses".
cache_counts() {
    command -v ccache > /dev/null || { echo "0 0"; return; }
    ccache --print-stats 2> /dev/null | awk '
        $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
        $1 == "cache_miss" { misses += $2 }
        END { print hits + 0, misses + 0 }'
}
cache_report() {
    local before after
    read -r -a before <<< "$1"
    read -r -a after <<< "$(cache_counts)"
    say "compiler cache: $((after[0] - before[0])) hits, $((after[1] - before[1])) compiled"
}

# The test time summed over the entries CTest ran (each entry's own time):
# the stage's wall time is about this over the cores, when the entries
# spread well.
test_time_summary() {
    [ -f "$1" ] || return 0
    sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: .* \([0-9.]*\) sec$/\1/p' "$1" |
        awk '{ sum += $1; entries++ } END { printf "test time %.0f s summed over %d entries", sum, entries }'
}

# The ten slowest CTest entries of the last run, and on a failure the
# GoogleTest cases that failed, by name (a program's entry runs many).
# awk reads the whole sorted list: a head that quit early would kill sort
# with SIGPIPE, which pipefail turns into a failed run.
report_tests() {
    local dir="$1" log="$1/Testing/Temporary/LastTest.log"
    say "the ten slowest tests:"
    sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$dir/ctest.out" |
        sort -rn | awk 'NR <= 10 { printf "    %8.2f s  %s\n", $1, $2 }'
    [ -f "$log" ] || return 0
    local failed
    failed="$(grep -h '^\[  FAILED  \] [^ ]*\.[^ ]* (' "$log" | sort -u || true)"
    if [ -n "$failed" ]; then
        printf 'build.sh: failing test cases:\n%s\n' "$failed" >&2
    fi
}

cmd_test() {
    stage_start "packages"
    install_packages
    stage_end
    # An include or a library link up a layer fails the run before anything
    # is built; each finding names its file and line.
    stage_start "layers"
    say "checking the layers"
    python3 "$ROOT/tools/check_layers.py" --root "$ROOT" || fail "the layer check failed (its findings above)"
    # A report to work through, never a reason to stop: what nothing calls,
    # reads, posts or subscribes to.
    python3 "$ROOT/tools/caller_report.py" --root "$ROOT" --out "$ROOT/build/test/caller-report.txt" ||
        say "the caller report could not be written (not a failure)"
    stage_end
    # Warnings are errors here as in CI: the same flags everywhere, so that
    # CI's fresh clone finds in the compiler cache what a build here made.
    # The test tree is compiled with clang: with the same flags it compiles
    # a test source in about 60% of GCC's time and half its memory, which is
    # what makes a cold build fit a two-core machine; the release build of
    # `./build.sh run` stays with GCC, so the code keeps building with both.
    local werror=ON
    local dir="$ROOT/build/test"
    configure_and_build "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DMVK_SANITIZE=ON -DMVK_WERROR="$werror"
    say "running tests"
    # Mesa's driver libraries get their thread-local storage through
    # __tls_get_addr; the sanitizer's record of those blocks can go stale when
    # the driver is unloaded and then crashes the leak check at exit.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    stage_start "tests"
    local status=0
    (cd "$dir" && ctest --output-on-failure -j "$JOBS" | tee "$dir/ctest.out"; exit "${PIPESTATUS[0]}") ||
        status=$?
    STAGE_NOTE="$(test_time_summary "$dir/ctest.out")"
    stage_end
    report_tests "$dir"
    [ "$status" -eq 0 ] || fail "tests failed"
    say "all tests passed"
    stage_start "fuzz build"
    build_fuzzer "$werror"
    stage_end
    stage_start "fuzz runs"
    fuzz_bounded
    stage_end
    print_stages
}

# --- fuzzing -------------------------------------------------------------------
# The fuzz program mvk-fuzz (tests/fuzz) is built with clang and libFuzzer in
# build/fuzz, apart from the GCC builds. Its targets start from seeds taken
# from the sample data and from every input kept in tests/fuzz/regressions;
# what they find lands in build/fuzz/findings/<target>/.

FUZZ_DIR="$ROOT/build/fuzz"
FUZZER="$FUZZ_DIR/tests/fuzz/mvk-fuzz"

build_fuzzer() {
    local werror="${1:-OFF}"
    say "configuring $FUZZ_DIR (clang, libFuzzer)"
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMVK_FUZZ=ON \
        -DMVK_WERROR="$werror" || fail "configure failed ($FUZZ_DIR)"
    say "building the fuzz program"
    local before
    before="$(cache_counts)"
    compile_mark "$FUZZ_DIR"
    cmake --build "$FUZZ_DIR" -j "$JOBS" --target mvk-fuzz mvk-sample-data || fail "build failed ($FUZZ_DIR)"
    cache_report "$before"
    STAGE_NOTE="$(compile_summary "$FUZZ_DIR")"
    say "writing the fuzz seeds from the sample data"
    rm -rf "$FUZZ_DIR/sample-data" "$FUZZ_DIR/seeds"
    "$FUZZ_DIR/tools/mvk-sample-data" "$ROOT/tools/sample" "$FUZZ_DIR/sample-data" > /dev/null \
        || fail "sample data failed"
    "$FUZZER" --seeds "$ROOT/tools/sample" "$FUZZ_DIR/sample-data" "$FUZZ_DIR/seeds" || fail "fuzz seeds failed"
}

fuzz_targets() { "$FUZZER" --list | cut -d' ' -f1; }

# Fuzzes one target for the seconds given; the log goes to
# build/fuzz/logs/<target>.log. Non-zero on a finding.
fuzz_target() {
    local target="$1" seconds="$2"
    local corpus="$FUZZ_DIR/corpus/$target" findings="$FUZZ_DIR/findings/$target"
    mkdir -p "$corpus" "$findings" "$FUZZ_DIR/logs"
    local inputs=("$corpus")
    local folder
    for folder in "$FUZZ_DIR/seeds/$target" "$ROOT/tests/fuzz/regressions/$target"; do
        [ -d "$folder" ] && inputs+=("$folder")
    done
    # Each input gets 10 seconds and the run 2 GB; more is a finding (hang
    # or memory blow-up), as is every crash and sanitizer report.
    nice "$FUZZER" --target="$target" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -max_total_time="$seconds" \
        -artifact_prefix="$findings/" "${inputs[@]}" > "$FUZZ_DIR/logs/$target.log" 2>&1
}

# The figures of a finished run: executions and their rate.
fuzz_figures() {
    local log="$FUZZ_DIR/logs/$1.log"
    printf '%s: %s runs, %s a second\n' "$1" \
        "$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")" \
        "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
}

fuzz_report_finding() {
    local target="$1"
    printf 'build.sh: fuzz target %s found a fault; the end of its log:\n' "$target" >&2
    tail -n 40 "$FUZZ_DIR/logs/$target.log" >&2
    printf 'build.sh: the input is in %s; once mended, keep it in tests/fuzz/regressions/%s/\n' \
        "$FUZZ_DIR/findings/$target" "$target" >&2
}

# CI's part: every target for a few seconds, as many at a time as there are
# cores.
fuzz_bounded() {
    local seconds="${MVK_FUZZ_SECONDS:-5}"
    say "fuzzing every target for $seconds seconds"
    export -f fuzz_target
    export FUZZ_DIR FUZZER ROOT
    local failed=()
    local target
    while read -r target; do
        failed+=("$target")
    done < <(fuzz_targets | xargs -P "$JOBS" -I{} bash -c \
        'fuzz_target "$1" "$2" || echo "$1"' _ {} "$seconds")
    for target in $(fuzz_targets); do fuzz_figures "$target"; done
    for target in "${failed[@]}"; do fuzz_report_finding "$target"; done
    [ ${#failed[@]} -eq 0 ] || fail "fuzzing found faults in: ${failed[*]}"
    say "no fuzz target found a fault"
}

cmd_fuzz() {
    local only="${1:-}" seconds="${2:-600}"
    install_packages
    build_fuzzer OFF
    local targets
    if [ -n "$only" ]; then
        fuzz_targets | grep -x "$only" >/dev/null || fail "no fuzz target $only (targets: $(fuzz_targets | tr '\n' ' '))"
        targets="$only"
    else
        targets="$(fuzz_targets)"
    fi
    local target failed=()
    for target in $targets; do
        say "fuzzing $target for $seconds seconds (log: $FUZZ_DIR/logs/$target.log)"
        if fuzz_target "$target" "$seconds"; then
            fuzz_figures "$target"
        else
            fuzz_report_finding "$target"
            failed+=("$target")
        fi
    done
    [ ${#failed[@]} -eq 0 ] || fail "fuzzing found faults in: ${failed[*]}"
}

cmd_run() {
    install_packages
    local dir="$ROOT/build/release"
    configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release -DMVK_BUILD_TESTS=OFF -DMVK_BUILD_BENCH=OFF
    local data="$ROOT/build/sample-data"
    local docs="$ROOT/build/documents"
    mkdir -p "$data" "$docs"
    say "writing the sample data into $data"
    "$dir/tools/mvk-sample-data" "$ROOT/tools/sample" "$data" || fail "sample data failed"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        say "running mvk in a window until it is closed (data: $data, documents: $docs)"
        "$dir/shell/mvk" --data "$data" --documents "$docs" "$@" \
            || fail "mvk exited with an error"
    else
        # Nobody at the screen: a new game played from the input script the
        # sample data ships, through the opening and the sinking car into
        # the harbour and up onto the quay, as a player would tap, swim and
        # walk. The frames cover the script and the start-up screens before
        # the world starts.
        local script="$ROOT/tools/sample/scripts/new-game.script"
        say "no display: running mvk headless through the opening and the swim onto the quay" \
            "(data: $data, documents: $docs, input: $script)"
        "$dir/shell/mvk" --data "$data" --documents "$docs" --headless --fixed-clock \
            --input-script "$script" --frames 2400 --screenshot "$ROOT/build/last-frame.png" "$@" \
            || fail "mvk exited with an error"
    fi
}

case "${1:-}" in
    test) shift; cmd_test "$@" ;;
    run)  shift; cmd_run "$@" ;;
    fuzz) shift; cmd_fuzz "$@" ;;
    *)    echo "usage: $0 test|run|fuzz [TARGET] [SECONDS]" >&2; exit 2 ;;
esac
