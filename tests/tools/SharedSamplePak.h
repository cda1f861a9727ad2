#pragma once
// The sample package's resources, built from the package sources once per
// test program, as the sample-data builder builds them, for every suite that
// reads them: the whole world's package takes seconds to build under the
// sanitizers, too long to build again for each suite.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/PakSources.h"

struct sSharedSamplePak {
    bool built = false;
    std::string error;
    std::vector<std::vector<uint8_t>> resources;
    std::vector<ePakResourceKind> kinds;
};

inline const sSharedSamplePak& SharedSamplePak() {
    static const sSharedSamplePak pak = [] {
        sSharedSamplePak made;
        made.built = BuildPakResources(MVK_SAMPLE_PAK_SOURCES, made.resources, &made.error, &made.kinds);
        return made;
    }();
    return pak;
}
