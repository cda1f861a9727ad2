#pragma once
// The tattoo parlours: the module the launcher starts when the player
// enters one of the two. He walks in through the parlour's door, the
// tattooing game runs, and he walks back out and is paid by the score it
// returns: 5 a point times 1 to 4 by tier, the tiers at 10, 15 and 20 also
// the bronze, silver and gold medal of the parlour's activity. The best
// score is kept in the progress record.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/ScriptProcess.h"

class Script;

namespace tattooparlour {

inline constexpr uint32_t kMissionId = 840;
inline constexpr int32_t kDescriptor = 20;
inline constexpr uint32_t kActivity = 84;
inline constexpr int32_t kPrice = 5;

struct sParlour {
    sFixedVector door;
    int32_t doorHeading;
};

// A: the parlour chosen within 20 units of its point; B: the other one.
inline constexpr sParlour kParlourA{{1639014, 10035, 0}, 90};
inline constexpr sParlour kParlourB{{-4996587, -4604600, 0}, 90};
inline constexpr sFixedVector kParlourACentre{1651097, 10035, 0};
inline constexpr int32_t kParlourARadius = 20 * 4096;

struct sTattooPay {
    int32_t medal;
    int32_t multiplier;
    int32_t cash;
};

// The medal, multiplier and cash that a score earns.
sTattooPay PayFor(int32_t score);
// The line that tells the player what he earned: 1327 for a score below 2,
// else 1328.
uint16_t PayTextFor(int32_t score);

class cTattooParlour : public cScriptProcess<cTattooParlour, 10u> {
public:
    static constexpr int32_t kWalkInLimit = 90;
    static constexpr int32_t kPauseFrames = 10;
    static constexpr int32_t kPayFrames = 150;

    cTattooParlour() = default;
    cTattooParlour(const cTattooParlour&) = delete;
    cTattooParlour& operator=(const cTattooParlour&) = delete;
    ~cTattooParlour() override = default;

    void Begin();
    void EndInSequence();
    void StartMiniGame();
    void EndMiniGame();
    void StartOutSeq();
    void Finished();
    // The door's call or the timer, the pauses and the game's end: each
    // enters the next state.
    void Event_InParlour();
    void Event_StartMiniGame();
    void Event_MiniGameDone();
    void Event_StartOutSeq();
    void Event_Outside();
    // Death and arrest end the visit wherever it is.
    void OnEnterState() override;
    void Event_PlayerLost();

    const sParlour* parlour = nullptr;
    cDoorHandler door;
    int32_t medal = 0;
    int32_t price = 0;
    int32_t score = 0;
    int32_t multiplier = 0;
    int32_t cash = 0;
    // Finished has begun: nothing leads there again.
    bool ending = false;

private:
    void WalkThroughDoor(int32_t direction, const sCallbackHandle& done);
    void PayForTattoos();
};

Script& TattooParlourModule();

}  // namespace tattooparlour

void RegisterTattooParlourModule();
