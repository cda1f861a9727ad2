#pragma once
// The trip skip: remembers the mission last launched and, when the same one
// is launched again, lets its script offer to skip the drive at its start.
// The running mission registers up to three places to skip to and the
// callback that does its own part of the skip; the context help puts the
// prompt up through Activate, and a tap on it runs DoSkip.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

class cTripSkip final : public cScriptProcess<cTripSkip, 10> {
public:
    static constexpr uint32_t kMaxSkipPoints = 3;
    static constexpr uint16_t kPromptText = 358;
    static constexpr int32_t kPromptFrames = 150;
    static constexpr int32_t kUnused = -1;

    cTripSkip();
    ~cTripSkip() override;

    // The launch of a mission: the same mission again makes the skip
    // available when its script used it; another one is remembered afresh.
    void OnMissionLaunched(uint32_t missionId);

    // The prompt on (a tap runs DoSkip; it goes after 150 frames) or off.
    void Activate(bool flag);
    // States.
    void Deactivate();
    void DoSkip();
    // The skip itself: the clock moves on by the distance, the player goes
    // on foot to the skip point named by the skip state and turns to its
    // heading. A skip state that names no registered point does nothing.
    void WarpPlayer();

    // --- the running mission's side ---
    // The next skip point and its heading (whole degrees); false once three
    // are registered or when a stored point has the same x, y, z and
    // heading.
    bool AddSkipPoint(const sFixedVector& point, int32_t heading);
    void SetSkipCallback(const sCallbackHandle& handle) { mSkipCallback = handle; }
    // The mission script's own word; -1 while it has not used the skip.
    void SetSkipState(int32_t state) { mSkipState = state; }

    uint32_t MissionId() const { return mMissionId; }
    uint32_t SkipPointCount() const { return mSkipPointCount; }
    int32_t SkipState() const { return mSkipState; }
    bool IsPromptShown() const { return mPromptShown != 0; }
    bool IsSkipAvailable() const { return mSkipAvailable != 0; }

private:
    void ClearPromptLine();

    uint32_t mMissionId = 0;
    std::array<sFixedVector, kMaxSkipPoints> mSkipPoints{};
    std::array<int32_t, kMaxSkipPoints> mSkipHeadings{};
    uint32_t mSkipPointCount = 0;
    int32_t mSkipState = kUnused;
    cHeldCallbackHandle mSkipCallback;
    uint8_t mPromptShown = 0;
    uint8_t mSkipAvailable = 0;
};

// The main script's trip skip: made at its first use, once the script
// runtime's pools exist, and released with the main script (its stop).
cTripSkip& TripSkip();
void ReleaseTripSkip();
