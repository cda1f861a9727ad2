// mvk-fuzz: the libFuzzer program of the game's file loaders.
//   mvk-fuzz --target=NAME [libFuzzer options] [corpus folders]
//                     fuzzes one target (libFuzzer ignores options that
//                     start with "--", so the target rides along when it
//                     runs itself again)
//   mvk-fuzz --list   names every target and what it loads
//   mvk-fuzz --seeds <tools/sample> <sample-data> <out> [--target=NAME]
//                     writes the targets' first inputs from the sample data

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

const sFuzzTarget* gTarget = nullptr;

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: mvk-fuzz --target=NAME [libFuzzer options] [corpus folders]\n"
                 "       mvk-fuzz --list\n"
                 "       mvk-fuzz --seeds <sample-source> <sample-data> <out> [--target=NAME]\n");
    std::exit(2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Nothing may reach the user's own folders.
    FuzzBundleFolder();
    constexpr std::string_view kTargetOption = "--target=";
    std::string_view targetName;
    int seedsAt = 0;
    for (int i = 1; i < *argc; ++i) {
        const std::string_view arg = (*argv)[i];
        if (arg == "--list") {
            for (const sFuzzTarget* target : FuzzTargets()) std::printf("%-16s %s\n", target->name, target->loads);
            std::exit(0);
        }
        if (arg == "--seeds") seedsAt = i;
        if (arg.starts_with(kTargetOption)) targetName = arg.substr(kTargetOption.size());
    }
    if (!targetName.empty()) {
        gTarget = FindFuzzTarget(targetName);
        if (gTarget == nullptr) {
            std::fprintf(stderr, "mvk-fuzz: no target %.*s (--list names them)\n", static_cast<int>(targetName.size()),
                         targetName.data());
            std::exit(2);
        }
    }
    if (seedsAt != 0) {
        if (seedsAt + 3 >= *argc) Usage();
        char** args = *argv + seedsAt + 1;
        std::exit(WriteFuzzSeeds(args[0], args[1], args[2], targetName));
    }
    if (gTarget == nullptr) Usage();
    // The first input makes what the target keeps for the process (the
    // sample package built from its sources, a GL context, ...). On a busy
    // machine that can outlast the time an input is given, so it is made
    // here, before inputs are timed.
    gTarget->run({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gTarget->run({data, size});
    return 0;
}
