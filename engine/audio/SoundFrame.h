#pragma once
// The facts of the world that the sound manager's frame step reads, gathered
// once per frame from the game, the player, the PDA and the HUD, so that the
// step itself depends on nothing but this record.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;

struct sSoundFrame {
    static constexpr int32_t kNoApp = -1;
    static constexpr int32_t kNoTransition = 0;
    static constexpr int32_t kNoStream = -1;

    // The game object's paused byte.
    bool gamePaused = false;

    // The PDA: the current app (kNoApp none), the next app, whether an app
    // switch runs and the running transition's kind (kNoTransition none).
    int32_t appId = kNoApp;
    int32_t nextAppId = kNoApp;
    bool appSwitching = false;
    int32_t transitionKind = kNoTransition;

    // The current player; null when there is none.
    const cEntity* player = nullptr;
    sFixedVector playerPosition{};
    bool cameraValid = false;
    std::array<int32_t, 9> cameraRotation{};
    sFixedVector cameraTranslation{};
    sFixedVector cameraPosition{};
    bool inHelicopter = false;
    bool inputLocked = false;
    // The player's mission-audio word and its flag, and the whole part of
    // its state word.
    int32_t missionAudio = 0;
    bool missionAudioFlag = false;
    int32_t stateWhole = 0;
    // The player's seat: the vehicle's seat flags, whether the player drives
    // and the vehicle's model (-1 on foot).
    bool inVehicle = false;
    uint32_t seatFlags = 0;
    bool isDriver = false;
    int32_t vehicleModel = -1;

    // The wanted record: cleared (state 2), its effective level, and the
    // HUD's takedown display.
    bool wantedCleared = true;
    int32_t effectiveWantedLevel = 0;
    bool takedownDisplayActive = false;

    // The stream the radio plays; kNoStream none.
    int32_t radioStream = kNoStream;
    // The game's focus entity; null none.
    const cEntity* focusEntity = nullptr;
    // The radio's facts: the player (or the player's vehicle) is in water,
    // the weather rains, and the player's phone-call state (no call is ever
    // taken yet).
    bool playerInWater = false;
    bool raining = false;
    bool phoneCall = false;
    // The save game's radio-station setting.
    int32_t radioStation = 0;
    // 0-15, advanced once per frame.
    uint8_t framePhase = 0;
};

// The record of this frame from the game's singletons.
sSoundFrame GatherSoundFrame();
