#pragma once
// KEN_A08's watch over the store: the meter that counts the molotovs
// bursting inside the building, lights a fire for each, shows the damage
// on a HUD bar and tells the main process at the eighth, and the check
// that tells it the same when the player stays away from the store.
// The main process hands each its handle and starts or stops it; neither
// ends the mission itself.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

namespace kena08 {

// Everything of the defence is measured from this point before the store.
inline constexpr sFixedVector kStorePoint{-297410, -189644, 0};
// The defence's reach around the store: the player's leash and the ring
// in which the cars he leaves are kept.
inline constexpr int32_t kStoreRange = 307200;

// Objectives of the mission's own table show as the act's missions show
// them.
void ShowObjective(uint16_t textId);

class cMissionStoreHealthMeter : public cScriptProcess<cMissionStoreHealthMeter, 10> {
public:
    static constexpr int32_t kFireSpots = 8;
    static constexpr int32_t kBarMaximum = 128;
    static constexpr int32_t kBarStep = 16;
    static constexpr int32_t kBarY = 200;
    static constexpr int32_t kBarColour = 13;
    static constexpr int32_t kBarStyle = 12;
    // What a shattering molotov's burst is.
    static constexpr int32_t kMolotovExplosion = 2;
    static constexpr uint16_t kTextBar = 1339;
    static constexpr uint16_t kTextFirstHit = 1340;
    static constexpr uint16_t kTextSeventhHit = 1341;
    static constexpr int32_t kSeventhHit = 7;
    static constexpr sFixedVector kStoreCentre{-363909, -189665, 0};
    static constexpr sFixedVector kStoreHalfSizes{54907, 34263, 0};
    static constexpr std::array<sFixedVector, kFireSpots> kFireSpotPoints{{
        {-326164, -170270, 0},
        {-324689, -181821, 0},
        {-325509, -196608, 0},
        {-326205, -170434, 20480},
        {-324526, -181698, 20480},
        {-325591, -196485, 20480},
        {-326041, -208281, 0},
        {-325836, -208035, 20480},
    }};

    cMissionStoreHealthMeter() = default;
    cMissionStoreHealthMeter(const cMissionStoreHealthMeter&) = delete;
    cMissionStoreHealthMeter& operator=(const cMissionStoreHealthMeter&) = delete;

    // The box and the bar; hits count from here. The count is the main
    // process's to reset, so a restart of the meter keeps it.
    void Start();
    // removeFires 0 leaves the fires burning, still held here.
    void Stop(bool removeFires);
    void OnExplosion(const sExplosionReport& explosion) override;

    int32_t hitCount = 0;
    HudBar bar;
    std::array<Fire, kFireSpots> fires;
    int32_t barValue = 0;
    Area storeArea;
    // Posted, not called: the burst is reported from outside the frame's
    // event dispatch.
    cHeldCallbackHandle fireBombed{*this};
    uint8_t active = 0;
};

class cMissionDistanceCheck : public cScriptProcess<cMissionDistanceCheck, 10> {
public:
    static constexpr int32_t kGraceFrames = 210;
    static constexpr uint16_t kTextComeBack = 1335;

    cMissionDistanceCheck() = default;
    cMissionDistanceCheck(const cMissionDistanceCheck&) = delete;
    cMissionDistanceCheck& operator=(const cMissionDistanceCheck&) = delete;

    // --- states ---
    void DoDistanceCheck();
    void StartDistanceCheck();
    void SetStateToPlayerLeftStore();
    void PlayerLeftStore();
    void LeftMissionArea();

    cHeldCallbackHandle storeLost{*this};
};

}  // namespace kena08
