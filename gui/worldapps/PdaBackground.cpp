#include "gui/worldapps/PdaBackground.h"

#include <array>
#include <cstddef>

namespace {

// The triple of each colour set: a deep blue at start-up, teal for the
// ordinary screens and amber while help is open.
constexpr sColourTriple kStartUp{24, 40, 96};
constexpr sColourTriple kOrdinary{16, 96, 104};
constexpr sColourTriple kHelp{160, 104, 24};
constexpr std::array<sColourTriple, PdaBackground::kColourSetCount> kColourSets{kStartUp, kOrdinary, kHelp,
                                                                               kOrdinary};

}  // namespace

void PdaBackground::SwitchOn(int32_t colourSet) {
    SetColourSet(colourSet);
    mRunning = 1;
}

void PdaBackground::Update() {
    if (mRunning != 0) mPhase = (mPhase + 1) % kCycleSteps;
}

void PdaBackground::SetColourSet(int32_t colourSet) {
    if (colourSet >= 0 && colourSet < kColourSetCount) mColourSet = colourSet;
}

sColourTriple PdaBackground::Colours() const { return kColourSets[static_cast<std::size_t>(mColourSet)]; }
