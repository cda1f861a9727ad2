#!/usr/bin/env bash
# One entry point for every set-up step:
#   ./build.sh test   install what is missing, build with sanitizers, run every test
#   ./build.sh run    install what is missing, build a release mvk, run it
set -euo pipefail

ROOT="$(cd "$(dirname "$0")" && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

PACKAGES=(
    g++ cmake ninja-build pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
    libpng-dev zlib1g-dev
    nlohmann-json3-dev libsodium-dev
    libcurl4-openssl-dev libpugixml-dev libcpp-httplib-dev libssl-dev
    libsdl2-dev libopenal-dev
    xvfb xauth
    libfreetype-dev libharfbuzz-dev fonts-dejavu-core
)

say()  { printf '==> %s\n' "$*"; }
fail() { printf 'build.sh: %s\n' "$*" >&2; exit 1; }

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
    say "configuring $dir"
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" || fail "configure failed ($dir)"
    say "building $dir"
    cmake --build "$dir" -j "$JOBS" || fail "build failed ($dir)"
}

cmd_test() {
    install_packages
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    local dir="$ROOT/build/test"
    configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Debug -DMVK_SANITIZE=ON -DMVK_WERROR="$werror"
    say "running tests"
    # Mesa's driver libraries get their thread-local storage through
    # __tls_get_addr; the sanitizer's record of those blocks can go stale when
    # the driver is unloaded and then crashes the leak check at exit.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    (cd "$dir" && ctest --output-on-failure -j "$JOBS") || fail "tests failed"
    say "all tests passed"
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
        "$dir/platform/ios/mvk" --data "$data" --documents "$docs" "$@" \
            || fail "mvk exited with an error"
    else
        say "no display: running mvk headless for 300 frames (data: $data, documents: $docs)"
        "$dir/platform/ios/mvk" --data "$data" --documents "$docs" --headless \
            --frames 300 --screenshot "$ROOT/build/last-frame.png" "$@" \
            || fail "mvk exited with an error"
    fi
}

case "${1:-}" in
    test) shift; cmd_test "$@" ;;
    run)  shift; cmd_run "$@" ;;
    *)    echo "usage: $0 test|run" >&2; exit 2 ;;
esac
