#pragma once
// Timing helpers driven by the game's frame counter.
//
// Frame slots spread periodic work over frames: a client that runs once
// every period frames gets the phase that as few other clients share as
// possible, and asks each frame whether it is due. The spreading is exact
// for powers of two up to 64.
//
// Frame stamps are 16-bit start-and-duration timers.

#include <cstdint>
#include <span>

inline constexpr int32_t kFrameSlotPhases = 64;

// Embedded in the owning object.
struct sFrameSlotClient {
    uint8_t phase = 0;  // 0 to 63
    uint8_t period = 0;
};

struct sFrameStamp {
    uint16_t start = 0;     // low 16 bits of the frame counter
    uint16_t duration = 0;  // frames
};

// A period of 0 counts as 1.
void RegisterFrameSlot(sFrameSlotClient& client, uint8_t period);
void ChangeFrameSlotPeriod(sFrameSlotClient& client, uint8_t period);
void UnregisterFrameSlot(const sFrameSlotClient& client);
bool IsFrameSlotDue(const sFrameSlotClient& client);

// How many registered clients run in each of the 64 phases.
std::span<const uint8_t, kFrameSlotPhases> GetFrameSlotLoads();
// Empties the load table; for tests.
void ClearFrameSlotLoads();

void StartFrameStamp(sFrameStamp& stamp, uint16_t duration);
bool IsFrameStampElapsed(const sFrameStamp& stamp);
