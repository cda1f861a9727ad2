#pragma once
// The audio engine's base: what the world reads of it so far is the size
// of a sample, by sample and row, as the sound banks give it.

#include <cstdint>

class cAudioBase {
public:
    static constexpr int32_t kSampleCount = 1024;
    static constexpr int32_t kRows = 2;

    // 0 for a sample no bank has given and for one out of range.
    static int32_t SampleSize(int32_t sample, int32_t row);
    // The bank loader's entry; out-of-range samples and rows are ignored.
    static void SetSampleSize(int32_t sample, int32_t row, int32_t size);
};
