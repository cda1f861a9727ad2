#pragma once
// The fixed sequence that runs from the player's update when the player
// dies or is arrested: the death-or-arrest screen, the big message under a
// still camera, the respawn at a hospital or police station, and the way
// back to the HUD. One per player, made and dropped with it.

#include <cstdint>

class cPlayerRespawnSequence {
public:
    static constexpr int32_t kKindWasted = 0;
    static constexpr int32_t kKindBusted = 1;
    static constexpr int32_t kLastStep = 8;

    // Only while no sequence runs; a new death or arrest during one is
    // ignored.
    void StartWasted(int32_t padIndex) { Start(kKindWasted, padIndex); }
    void StartBusted(int32_t padIndex) { Start(kKindBusted, padIndex); }
    // One frame; whether the sequence still runs.
    bool Update();
    bool IsRunning() const { return mTimer >= 0; }
    int32_t Step() const { return mStep; }
    int32_t Kind() const { return mKind; }
    int32_t PadIndex() const { return mPad; }
    // Set by a script: the sequence goes from its step 5 straight to the end.
    void SetSkipToHud(bool skip) { mSkipToHud = skip ? 1 : 0; }

private:
    void Start(int32_t kind, int32_t padIndex);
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

class cPlayer;

// The player's in-vehicle state update and its camera-target routine, from
// the player's Process. They follow the player's vehicle and camera code,
// which brings what they update; until then they leave the player as it is.
void UpdateInVehicleState(cPlayer& player);
void UpdateCameraTarget(cPlayer& player);
