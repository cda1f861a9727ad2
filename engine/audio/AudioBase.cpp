#include "engine/audio/AudioBase.h"

#include <array>

namespace {

using tSampleSizes = std::array<std::array<int32_t, cAudioBase::kRows>, cAudioBase::kSampleCount>;

tSampleSizes& SampleSizes() {
    static tSampleSizes sizes{};
    return sizes;
}

bool IsSampleEntry(int32_t sample, int32_t row) {
    return sample >= 0 && sample < cAudioBase::kSampleCount && row >= 0 && row < cAudioBase::kRows;
}

}  // namespace

int32_t cAudioBase::SampleSize(int32_t sample, int32_t row) {
    return IsSampleEntry(sample, row) ? SampleSizes()[sample][row] : 0;
}

void cAudioBase::SetSampleSize(int32_t sample, int32_t row, int32_t size) {
    if (IsSampleEntry(sample, row)) SampleSizes()[sample][row] = size;
}
