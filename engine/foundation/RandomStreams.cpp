/*
 * Steps linear congruential generators, each stream on a file-level state of its own, and scales
 * the low bits of the new state into the asked range. The same seed and the same calls on a stream
 * repeat its values.
 */
#include "engine/foundation/RandomStreams.h"

namespace {
uint64_t gStateA = 0;
uint64_t gStateB = 0;
uint32_t gStateC = 0;
uint32_t gStateD = 0;
uint64_t gSoundState64 = 0;
uint32_t gSoundState16 = 0;

uint32_t Draw64(uint64_t& state, uint32_t n) {
    state = state * 0x5D588B656C078965ull + 2531011u;
    const auto low = static_cast<uint32_t>(state);
    if (n == 0) return low;
    return static_cast<uint32_t>((static_cast<uint64_t>(n) * low) >> 32);
}

uint16_t Draw16(uint32_t& state, uint32_t n) {
    state = state * 1566083941u + 2531011u;
    // From seed 0 the first state is 2531011, whose low 16 bits are 40643; with n = 10 the result
    // is 406430 >> 16 = 6.
    const uint32_t low = state & 0xFFFFu;
    if (n == 0) return static_cast<uint16_t>(low);
    // The product is 32-bit: it wraps for n above 65536.
    return static_cast<uint16_t>((low * n) >> 16);
}
}  // namespace

void SeedRandomStreams(uint32_t seed) {
    gStateA = seed;
    gStateB = seed;
    gStateC = seed;
    gStateD = seed;
    gSoundState64 = seed;
    gSoundState16 = seed;
}

sRandomStreamState RandomStreamState() { return {gStateA, gStateB, gStateC, gStateD}; }

uint32_t Random64A(uint32_t n) { return Draw64(gStateA, n); }
uint32_t Random64B(uint32_t n) { return Draw64(gStateB, n); }
uint16_t Random16A(uint32_t n) { return Draw16(gStateC, n); }
uint16_t Random16B(uint32_t n) { return Draw16(gStateD, n); }

uint32_t SoundRandom64(uint32_t n) { return Draw64(gSoundState64, n); }
uint16_t SoundRandom16(uint32_t n) { return Draw16(gSoundState16, n); }
