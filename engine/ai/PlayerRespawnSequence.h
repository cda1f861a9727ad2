#pragma once
// The fixed sequence that runs from the player's update when the player
// dies or is arrested: the death-or-arrest screen, the big message under a
// still camera, the respawn at a hospital or police station, and the way
// back to the HUD. Each player holds one record; the app tasks read it so
// that they leave the PDA on the death-or-arrest screen meanwhile.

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
// Appends to the list. A full list refuses the point (false, and a trace
// line), so that it never holds more than its fifteen.
bool AddRespawnPoint(eRespawnList list, const sFixedVector& position, int16_t heading);
// Both lists empty (the game's shutdown).
void ClearRespawnPoints();
// The point of the list nearest to position; with an empty list, position
// itself and heading 0.
void FindNearestRespawnPoint(eRespawnList list, const sFixedVector& position, sFixedVector& out, int16_t& heading);

// One player's record.
struct sRespawnSequence {
    // Kinds 2 and 3 are a remote player's death and arrest: no screen or
    // message on the local one, and no move to a hospital or station.
    static constexpr int32_t kKindWasted = 0;
    static constexpr int32_t kKindBusted = 1;
    static constexpr int32_t kKindRemoteWasted = 2;
    static constexpr int32_t kKindRemoteBusted = 3;
    static constexpr int32_t kIdle = -1;
    static constexpr int32_t kRespawnStep = 4;
    static constexpr int32_t kLastStep = 8;
    // What coming back costs: an arrest 100, a death 200.
    static constexpr int32_t kArrestCost = 100;
    static constexpr int32_t kHospitalCost = 200;
    // Six game hours pass (4.12 hours).
    static constexpr int32_t kRespawnHours = 0x6000;

    bool IsRunning() const { return timer != kIdle; }
    bool IsWasted() const { return kind == kKindWasted || kind == kKindRemoteWasted; }
    bool IsRemote() const { return kind >= kKindRemoteWasted; }

    int32_t step = 0;
    // kIdle while no sequence runs; 0 at the start of each step, then +2 a
    // frame.
    int32_t timer = kIdle;
    int32_t kind = kKindWasted;
    uint8_t skipToHud = 0;
    // Set when the sequence began in replay mode: it starts over instead of
    // respawning while the replay runs, and keeps the mark over the new
    // start, so that once the replay's end has given the real game back it
    // ends there with the player in play, not respawned in that game.
    uint8_t replayReset = 0;
};

// Idle, no skip to the HUD.
void InitRespawnSequence(sRespawnSequence& sequence);
// For the player of that index (0 or 1), only while its sequence is idle:
// a new death or arrest during one is ignored.
void StartWasted(int32_t playerIndex);
void StartBusted(int32_t playerIndex);
// A script's: the current player's sequence goes from its step 5 straight
// to the end.
void SetSkipToHud(bool skip);
// One frame of the player's sequence; whether it still runs.
bool UpdateRespawnSequence(cPlayer& player);
// Set at the sequence's step 7, cleared again by its respawn.
bool IsRespawnDone();

// The player's in-vehicle state update and its camera-target routine, from
// the player's Process. They follow the player's vehicle and camera code,
// which brings what they update; until then they leave the player as it is.
void UpdateInVehicleState(cPlayer& player);
void UpdateCameraTarget(cPlayer& player);
