#pragma once
// The molotov stations' manager: a world script process of the main script
// that shows the nine stations, notices the player at one and starts the
// molotov-making game there. What exists so far is its fields and its two
// switches; the station check and the purchase states come with the
// stations' own table.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/MolotovStations.h"
#include "script/runtime/ScriptProcess.h"

class cMolotovManager : public cScriptProcess<cMolotovManager, 10> {
public:
    static constexpr int32_t kStationCount = 9;
    // The story mission after which the stations open.
    static constexpr int32_t kOpeningMission = 948;

    // Told when a molotov game has ended, and when an explosion closed a
    // station.
    cHeldCallbackHandle onFinished{*this};
    cHeldCallbackHandle onExplosion{*this};

    // The main script makes the one manager with the world; the sonar ping
    // and the scripts reach it here. Null while none lives.
    static cMolotovManager* Current() { return sCurrent; }
    cMolotovManager();
    ~cMolotovManager() override;
    cMolotovManager(const cMolotovManager&) = delete;
    cMolotovManager& operator=(const cMolotovManager&) = delete;

    // Stores the switch. On, once the opening mission is done or while it
    // runs and no game is under way: the station markers come and the
    // station check begins. Otherwise every marker goes and the stand point
    // is forgotten.
    void SetActive(bool on);
    bool IsActive() const { return mActive != 0; }
    // The nine station markers shown (true) or removed (false).
    void SetStationMarkers(bool show);
    bool AreStationMarkersShown() const { return mMarkersShown != 0; }
    bool IsCheckingStations() const { return mChecking != 0; }

    // The script commands' fields.
    void SetMiniGameOption(int32_t option) { mMiniGameOption = option; }
    // Setting it also shows the markers.
    void SetStationZeroFlag(bool on);
    bool StationZeroFlag() const { return mStationZero != 0; }

private:
    static inline cMolotovManager* sCurrent = nullptr;
    uint8_t mActive = 0;
    uint8_t mMarkersShown = 0;
    uint8_t mChecking = 0;
    uint8_t mStationZero = 0;
    uint8_t mStationClosed = 0;
    uint8_t mMiniGameRunning = 0;
    int32_t mMiniGameOption = 0;
    sFixedVector mStandPoint{};
};

// The living manager as the scripts' commands reach it.
class cMolotovStationAnswers final : public iMolotovStations {
public:
    void SetActive(bool on) override {
        if (cMolotovManager* manager = cMolotovManager::Current()) manager->SetActive(on);
    }
    void SetStationMarkers(bool show) override {
        if (cMolotovManager* manager = cMolotovManager::Current()) manager->SetStationMarkers(show);
    }
    void SetStationZeroFlag(bool on) override {
        if (cMolotovManager* manager = cMolotovManager::Current()) manager->SetStationZeroFlag(on);
    }
    void SetMiniGameOption(int32_t option) override {
        if (cMolotovManager* manager = cMolotovManager::Current()) manager->SetMiniGameOption(option);
    }
    void SetFinishedCallback(const sCallbackHandle& handle) override {
        if (cMolotovManager* manager = cMolotovManager::Current()) manager->onFinished = handle;
    }
    void SetExplosionCallback(const sCallbackHandle& handle) override {
        if (cMolotovManager* manager = cMolotovManager::Current()) manager->onExplosion = handle;
    }
};
