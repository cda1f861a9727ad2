#pragma once
// Four independent pseudo-random streams, so that one subsystem's draws do
// not disturb another's sequence. A and B step a 64-bit generator and serve
// 32-bit ranges; the two 16-bit streams step a 32-bit generator. Main thread
// only.

#include <cstdint>

// Sets all four streams, and the sounds' two, to seed; the game seeds with 0
// at start, so every run draws the same sequences.
void SeedRandomStreams(uint32_t seed);

// The four states as they are, for a record of the world that draws nothing.
struct sRandomStreamState {
    uint64_t a;
    uint64_t b;
    uint32_t c;
    uint32_t d;
};
sRandomStreamState RandomStreamState();

// A value in 0 .. n - 1, or the low 32 bits of the new state when n is 0.
uint32_t Random64A(uint32_t n);
uint32_t Random64B(uint32_t n);

// A value in 0 .. n - 1 for n up to 65536, or the low 16 bits of the new
// state when n is 0.
uint16_t Random16A(uint32_t n);
uint16_t Random16B(uint32_t n);

// The sounds' streams: the generators of A and B (64-bit) and of the 16-bit
// streams, with states of their own. What a sound picks hangs on what still
// plays and on the clock, which a replay does not repeat; drawn from the
// four streams, it would move every later draw of the world (fires,
// explosions, particles). No record of the world holds them.
uint32_t SoundRandom64(uint32_t n);
uint16_t SoundRandom16(uint32_t n);
