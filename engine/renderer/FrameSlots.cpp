#include "engine/renderer/FrameSlots.h"

#include <algorithm>
#include <array>

#include "engine/core/FrameCounters.h"

namespace {

constexpr int32_t kPhaseMask = kFrameSlotPhases - 1;

using LoadTable = std::array<uint8_t, kFrameSlotPhases>;

LoadTable& Loads() {
    static LoadTable table{};
    return table;
}

// A period of 0 would never step round the phases.
uint8_t UsablePeriod(uint8_t period) { return period == 0 ? 1 : period; }

// Adds delta to every phase the client runs in.
void AddLoad(const sFrameSlotClient& client, int32_t delta) {
    LoadTable& table = Loads();
    const int32_t period = UsablePeriod(client.period);
    for (int32_t k = 0; k * period < kFrameSlotPhases; ++k) {
        uint8_t& load = table[(client.phase + k * period) & kPhaseMask];
        load = static_cast<uint8_t>(load + delta);
    }
}

// The load a client of this period would share, for every start phase.
std::array<int32_t, kFrameSlotPhases> LoadsByStartPhase(int32_t period) {
    const LoadTable& table = Loads();
    std::array<int32_t, kFrameSlotPhases> loads{};
    for (int32_t i = 0; i < kFrameSlotPhases; ++i) {
        int32_t j = i;
        do {
            loads[i] += table[j];
            j = (j + period) & kPhaseMask;
        } while (j != i);
    }
    return loads;
}

// The middle of the longest run of least-loaded phases. Phase 0 is seen a
// second time at the end of the walk, so a run up to phase 63 is closed when
// phase 0 is taken; a run that goes on through phase 0 scores nothing.
int32_t ChoosePhase(int32_t period) {
    const std::array<int32_t, kFrameSlotPhases> loads = LoadsByStartPhase(period);
    const int32_t least = *std::min_element(loads.begin(), loads.end());

    std::array<int32_t, kFrameSlotPhases> scores{};
    int32_t runStart = -1;
    for (int32_t step = 0; step <= kFrameSlotPhases; ++step) {
        const bool candidate = loads[step & kPhaseMask] == least;
        if (candidate) {
            if (step == kFrameSlotPhases) {
                break;
            }
            if (runStart < 0) {
                runStart = step;
            }
        } else if (runStart >= 0) {
            const int32_t length = step - runStart;
            scores[(runStart + length / 2) & kPhaseMask] = length / 2;
            runStart = -1;
        }
    }

    int32_t chosen = 0;
    int32_t best = 0;
    for (int32_t i = 0; i < kFrameSlotPhases; ++i) {
        if (scores[i] > best) {
            best = scores[i];
            chosen = i;
        }
    }
    return chosen % period;
}

void PlaceClient(sFrameSlotClient& client, uint8_t period) {
    client.period = UsablePeriod(period);
    client.phase = static_cast<uint8_t>(ChoosePhase(client.period));
    AddLoad(client, 1);
}

uint16_t FrameLow16() { return static_cast<uint16_t>(FrameCounter()); }

}  // namespace

void RegisterFrameSlot(sFrameSlotClient& client, uint8_t period) { PlaceClient(client, period); }

void ChangeFrameSlotPeriod(sFrameSlotClient& client, uint8_t period) {
    UnregisterFrameSlot(client);
    PlaceClient(client, period);
}

void UnregisterFrameSlot(const sFrameSlotClient& client) { AddLoad(client, -1); }

bool IsFrameSlotDue(const sFrameSlotClient& client) {
    const uint32_t mask = static_cast<uint32_t>(UsablePeriod(client.period)) - 1;
    return ((FrameCounter() + client.phase) & mask) == mask;
}

std::span<const uint8_t, kFrameSlotPhases> GetFrameSlotLoads() { return Loads(); }

void ClearFrameSlotLoads() { Loads().fill(0); }

void StartFrameStamp(sFrameStamp& stamp, uint16_t duration) {
    stamp.start = FrameLow16();
    stamp.duration = duration;
}

bool IsFrameStampElapsed(const sFrameStamp& stamp) {
    int32_t elapsed = static_cast<int32_t>(FrameLow16()) - stamp.start;
    if (elapsed < -32767) {
        elapsed += 65536;
    }
    return elapsed >= stamp.duration;
}
