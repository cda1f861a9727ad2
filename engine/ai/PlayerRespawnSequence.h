#pragma once
// The fixed sequence that runs from the player's update when the player
// dies or is arrested: the death-or-arrest screen, the big message under a
// still camera, the respawn at a hospital or police station, and the way
// back to the HUD. One per player, made and dropped with it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cPlayer;

// Where a player comes back: the hospitals (after a death) and the police
// stations (after an arrest) the scripts register, each a position and a
// 16-bit heading.
struct sRespawnPoint {
    sFixedVector position{};
    int16_t heading = 0;
};

struct sRespawnPointList {
    static constexpr uint32_t kMaxPoints = 15;
    std::array<sRespawnPoint, kMaxPoints> points{};
    uint32_t count = 0;
};

enum eRespawnList : int32_t {
    RESPAWN_HOSPITALS = 0,
    RESPAWN_POLICE_STATIONS = 1,
};

sRespawnPointList& RespawnPoints(eRespawnList list);
// Appends to the list; a point past the fifteenth is dropped (false).
bool AddRespawnPoint(eRespawnList list, const sFixedVector& position, int16_t heading);
// Both lists empty (the game's shutdown).
void ClearRespawnPoints();
// The point of the list nearest to position; with an empty list, position
// itself and heading 0.
void FindNearestRespawnPoint(eRespawnList list, const sFixedVector& position, sFixedVector& out, int16_t& heading);

class cPlayerRespawnSequence {
public:
    static constexpr int32_t kKindWasted = 0;
    static constexpr int32_t kKindBusted = 1;
    static constexpr int32_t kRespawnStep = 4;
    static constexpr int32_t kLastStep = 8;
    // What coming back costs: an arrest 100, a death 200.
    static constexpr int32_t kArrestCost = 100;
    static constexpr int32_t kHospitalCost = 200;
    // Six game hours pass (4.12 hours).
    static constexpr int32_t kRespawnHours = 0x6000;

    // Only while no sequence runs; a new death or arrest during one is
    // ignored.
    void StartWasted(int32_t padIndex) { Start(kKindWasted, padIndex); }
    void StartBusted(int32_t padIndex) { Start(kKindBusted, padIndex); }
    // One frame of the player's sequence; whether it still runs. Its
    // respawn step places the player at the nearest hospital or police
    // station.
    bool Update(cPlayer& player);
    bool IsRunning() const { return mTimer >= 0; }
    int32_t Step() const { return mStep; }
    int32_t Kind() const { return mKind; }
    int32_t PadIndex() const { return mPad; }
    // Set by a script: the sequence goes from its step 5 straight to the end.
    void SetSkipToHud(bool skip) { mSkipToHud = skip ? 1 : 0; }

private:
    void Start(int32_t kind, int32_t padIndex);
    // Six hours on, the sector cleared, the cost paid and the player placed
    // at the nearest point of its list, with its controls and camera back.
    void Respawn(cPlayer& player);
    void Advance() {
        ++mStep;
        mTimer = 0;
    }

    int32_t mStep = 0;
    // -1 while no sequence runs; 0 at the start of each step, then +2 a
    // frame.
    int32_t mTimer = -1;
    int32_t mKind = kKindWasted;
    int32_t mPad = 0;
    uint8_t mSkipToHud = 0;
    uint8_t mReplayReset = 0;
};

// The player's in-vehicle state update and its camera-target routine, from
// the player's Process. They follow the player's vehicle and camera code,
// which brings what they update; until then they leave the player as it is.
void UpdateInVehicleState(cPlayer& player);
void UpdateCameraTarget(cPlayer& player);
