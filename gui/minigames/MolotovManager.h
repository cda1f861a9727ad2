#pragma once
// The molotov stations' manager: a world script process of the main script
// that shows the nine stations, notices the player at one and starts the
// molotov-making game there: the player walked into a station's marker
// is walked to its bench under a static camera, the game runs, and the
// stations are watched again. A molotov blast at a bench closes it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/world/Explosions.h"
#include "script/runtime/Location.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/MolotovStations.h"
#include "script/runtime/ScriptProcess.h"

struct sExplosionReport;

// What the stations ask of the mission flow: a pending offer to restart a
// mission is withdrawn when the player takes a bench. Registered by the
// main script's layer; without it nothing is offered to withdraw.
class iMolotovRestartOffer {
public:
    virtual ~iMolotovRestartOffer() = default;
    virtual void Withdraw() {}
};

class cMolotovManager : public cScriptProcess<cMolotovManager, 10> {
public:
    static constexpr int32_t kStationCount = 9;
    struct sStation {
        sFixedVector marker;
        sFixedVector stand;
        int32_t parameter;
        int32_t cameraHeading;
    };
    static constexpr std::array<sStation, kStationCount> kStations{{
        {{848855, -690380, 0}, {856555, -691363, 0}, 0, -125},
        {{941834, -4313088, 0}, {942039, -4308582, 0}, 0, -215},
        {{2296094, 6616432, 0}, {2295889, 6620733, 0}, 0, 145},
        {{4042096, 2132787, 0}, {4046438, 2134016, 0}, 0, -125},
        {{-1068359, -1265991, 0}, {-1068400, -1266524, 0}, 0, 45},
        {{1449164, 1978163, 0}, {1449082, 1981849, 0}, 0, 145},
        {{-7839744, -2360565, 0}, {-7833763, -2362040, 0}, 0, -145},
        {{-8062320, -3493109, 0}, {-8060887, -3487088, 0}, 1, 215},
        {{-4792360, 3888455, 0}, {-4791459, 3882024, 0}, 2, -45},
    }};
    // The player within this of a station's marker on both axes arms it;
    // a closed station opens again once he is this far from it on an axis.
    static constexpr int32_t kArmReach = 0x37FF0;
    static constexpr int32_t kClosedReach = 0x335E5;
    static constexpr int32_t kRecheckFrames = 30;
    static constexpr int32_t kWalkFrames = 90;
    // A molotov blast at most this far (squared, 4.12 units) closes the
    // bench.
    static constexpr int64_t kBlastReachSquared = 587202559;
    // The engine's own molotov explosion, the kind a shattering bottle
    // makes and every explosion report carries.
    static constexpr int32_t kBlastKind = kExplosionMolotov;
    static constexpr int32_t kRadarMarkerType = 9;
    static constexpr int32_t kStationIcon = 102;
    static constexpr int32_t kDisplayPickupKind = 38;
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
    // A blast of the molotov kind at the selected bench closes it.
    void OnExplosion(const sExplosionReport& explosion) override;

    // The script states.
    void CheckStations();
    void SetupForMiniGame();
    void HandleBuy();
    void Purchased();
    void DoPurchase();
    void Finished();
    bool AreStationMarkersShown() const { return mMarkersShown != 0; }
    bool IsCheckingStations() const { return mChecking != 0; }

    // The script commands' fields.
    void SetMiniGameOption(int32_t option) { mMiniGameOption = option; }
    int32_t MiniGameOption() const { return mMiniGameOption; }
    // Setting it also shows the markers.
    void SetStationZeroFlag(bool on);
    bool StationZeroFlag() const { return mStationZero != 0; }
    bool IsStationClosed() const { return mStationClosed != 0; }
    bool IsMiniGameRunning() const { return mMiniGameRunning != 0; }
    const sFixedVector& StandPoint() const { return mStandPoint; }
    bool IsDeclined() const { return mDeclined != 0; }
    int32_t StationIndex() const { return mStationIndex; }
    const Marker& BuyMarker() const { return mBuyMarker; }
    const Pickup& DisplayPickup() const { return mDisplayPickup; }
    const Marker& StationMarker(int32_t station) const { return mStationMarkers[static_cast<size_t>(station)]; }

private:
    static bool IsOpeningMissionRunning();
    void Recheck();
    void ClearBuyMarker();
    void CloseStation();
    static inline cMolotovManager* sCurrent = nullptr;
    uint8_t mActive = 0;
    uint8_t mMarkersShown = 0;
    uint8_t mChecking = 0;
    uint8_t mStationZero = 0;
    uint8_t mStationClosed = 0;
    uint8_t mMiniGameRunning = 0;
    uint8_t mDeclined = 0;
    int32_t mMiniGameOption = 0;
    int32_t mMiniGameParameter = 0;
    sFixedVector mStandPoint{};
    sFixedVector mStationPosition{};
    int32_t mCameraHeading = 0;
    int32_t mStationIndex = 0;
    Marker mBuyMarker;
    Pickup mDisplayPickup;
    std::array<Marker, kStationCount> mStationMarkers{};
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
