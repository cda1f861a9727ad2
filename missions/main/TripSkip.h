#pragma once
// The trip skip: remembers the mission last launched and, when the same one
// is launched again, lets its script offer to skip the drive at its start.
// What exists so far is the launch update the mission director makes; the
// skip's states come with the trip skip itself.

#include <cstdint>

class cTripSkip {
public:
    // The launch of a mission: the same mission again makes the skip
    // available when its script used it; another one is remembered afresh.
    void OnMissionLaunched(uint32_t missionId);

    uint32_t MissionId() const { return mMissionId; }
    uint32_t SkipPointCount() const { return mSkipPointCount; }
    int32_t SkipState() const { return mSkipState; }
    // The mission script's own word; -1 while it has not used the skip.
    void SetSkipState(int32_t state) { mSkipState = state; }
    bool IsPromptShown() const { return mPromptShown != 0; }
    bool IsSkipAvailable() const { return mSkipAvailable != 0; }

private:
    uint32_t mMissionId = 0;
    uint32_t mSkipPointCount = 0;
    int32_t mSkipState = -1;
    uint8_t mPromptShown = 0;
    uint8_t mSkipAvailable = 0;
};

// The main script's trip skip.
cTripSkip& TripSkip();
