#!/usr/bin/env python3
"""Writes the golden replay's files anew from a run of the test build.

The golden replay (tests/game/GoldenReplay.h) plays the sample city from
tests/game/replay/city-run.script and keeps the world's hash every 100 frames
in city-run.golden, with the whole record of each checkpoint in
city-run.dump.gz. A change that is meant to alter the simulation makes
test_golden_replay fail; this tool builds the test program in the test build
tree, runs its writing case, then plays the run twice against the new files,
and prints what changed. The commit that carries the new files says that the
simulation changed, and why.

    tools/regenerate_golden_replay.py [--build build/test] [--no-build]
"""

import argparse
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPLAY = os.path.join("tests", "game", "replay")
PROGRAM = os.path.join("tests", "test_golden_replay")
# As CTest runs the program (tests/CMakeLists.txt).
RUN_ENVIRONMENT = {
    "LIBGL_ALWAYS_SOFTWARE": "1",
    "EGL_PLATFORM": "surfaceless",
    "ALSOFT_DRIVERS": "null",
    "SDL_VIDEODRIVER": "dummy",
    "SDL_AUDIODRIVER": "dummy",
    "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0",
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
}
CONFIGURE = ("cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMVK_SANITIZE=ON -DMVK_WERROR=ON")


def say(text):
    print("regenerate_golden_replay: " + text, flush=True)


def run(command, cwd, environment=None):
    say("running " + " ".join(command))
    return subprocess.run(command, cwd=cwd, env=environment).returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "test"),
                        help="the configured test build tree (default: build/test)")
    parser.add_argument("--no-build", action="store_true", help="use the program as it is built")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    if not os.path.isfile(os.path.join(build, "CMakeCache.txt")):
        say("no configured build tree in %s; configure the test build first:\n    %s" % (build, CONFIGURE))
        return 1
    if not options.no_build:
        jobs = str(min(4, os.cpu_count() or 1))
        if run(["cmake", "--build", build, "-j", jobs, "--target", "test_golden_replay"], ROOT) != 0:
            say("the build failed")
            return 1
    environment = dict(os.environ, **RUN_ENVIRONMENT)
    program = os.path.join(build, PROGRAM)
    writing = dict(environment, MVK_WRITE_GOLDEN_REPLAY="1")
    if run([program, "--gtest_filter=GoldenReplayTest.WritesTheGoldenFiles"], build, writing) != 0:
        say("the run that writes the golden files failed")
        return 1
    # The new files must hold: the run twice in a row, as CI plays it.
    if run([program, "--gtest_filter=GoldenReplayTest.TheScriptedRunIsTheGoldenOneTwiceInARow"], build,
           environment) != 0:
        say("the run does not repeat itself against the new files: the simulation is not deterministic")
        return 1
    subprocess.run(["git", "status", "--short", "--", REPLAY], cwd=ROOT)
    subprocess.run(["git", "diff", "--stat", "--", REPLAY], cwd=ROOT)
    say("done; commit the files with a message that says the simulation changed, and why")
    return 0


if __name__ == "__main__":
    sys.exit(main())
