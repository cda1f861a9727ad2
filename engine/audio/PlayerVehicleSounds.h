#pragma once
// The vehicle the player drives: its car radio's station memory and, in
// place of the plain engine loop of other vehicles, a two-layer engine
// whose pitch follows a simulated rev counter with five gears, the hot-wire
// start, the start click, stalls and wheel noises; a boat or bike gets an
// engine loop of its own. The engine samples come from the vehicle bank of
// the vehicle's sound set, which must be loaded first.
//
// cPlayerVehicleSounds belongs to the sound manager
// (SoundManager().PlayerVehicle()); main thread only.

#include <cstdint>

#include "engine/audio/VehicleSounds.h"

class cPlayer;
class cSoundManager;
class cVehicle;
struct sSoundFrame;

// What the engine step reads of the vehicle and the player this frame.
struct sPlayerEngineInput {
    bool engineRunning = false;
    // The player holds the throttle.
    bool throttle = false;
    bool horn = false;
    bool sirenOn = false;
    uint16_t infoFlags = 0;
    int32_t model = 0;
    // Length of the velocity (4.12).
    int32_t speed = 0;
    // Length of the angular velocity: the body still turns.
    int32_t spin = 0;
    // No wheel touches the ground.
    bool airborne = false;
    // The driven (rear) wheels are off the ground.
    bool driveWheelsFree = false;
    // A drive mode that holds the revs high; no vehicle reports one yet.
    bool revHold = false;
    // Wheel noises: skidding, sliding, and a burst rim.
    bool skidding = false;
    bool sliding = false;
    bool rimSparks = false;
    uint8_t condition = 255;
    // The engine's revolutions and their top (4.12).
    int32_t driveWord = 0;
    int32_t driveLimit = 0;
};

// The road vehicle's facts; a vehicle without wheels gives its speed and
// flags only.
sPlayerEngineInput GatherPlayerEngineInput(const cVehicle& vehicle, const cPlayer* player);

// The loaded vehicle bank as the player's engine sees it; the game's is the
// audio engine's, a test hands its own.
class iPlayerVehicleBank {
public:
    virtual ~iPlayerVehicleBank() = default;
    // The bank row in the vehicle data slot (26 while one loads).
    virtual int32_t LoadedRow() const = 0;
    virtual void RequestLoad(int32_t row) = 0;
    // Hz of a vehicle-bank sample.
    virtual int32_t SampleRate(int32_t sample) const = 0;
};

class cPlayerVehicleSounds {
public:
    static constexpr uint8_t kNoStation = 255;
    static constexpr uint8_t kNoRadio = 32;
    static constexpr uint8_t kHornIdle = 255;
    static constexpr int32_t kHotwireStart = 70;
    static constexpr int32_t kMaxGear = 4;
    static constexpr uint32_t kMaxFrameMs = 100;

    // The rev states.
    enum : uint8_t {
        kIdle = 0,
        kAccelerating = 1,
        kShifting = 2,
        kTopGear = 3,
        kCoasting = 4,
        kAirborne = 5,
        kWheelsFree = 6,
        kRevHold = 7,
    };

    explicit cPlayerVehicleSounds(cSoundManager& manager);

    void Reset();

    // The player vehicle step for the record of the vehicle the player
    // drives: the station memory, then the engine of the vehicle's kind.
    // False when the road vehicle's bank is not loaded yet, so the caller
    // handles it as any other vehicle this frame.
    bool UpdatePlayerVehicle(uint16_t record, cVehicle& vehicle, const sSoundFrame& frame);
    void UpdateStationMemory(cVehicle& vehicle, int32_t savedStation);
    // False while the set's bank is not loaded.
    bool UpdatePlayerEngine(uint16_t record, cVehicle& vehicle, const sPlayerEngineInput& input);
    void UpdatePlayerBoat(uint16_t record, cVehicle& vehicle, bool propellerInWater);
    void UpdatePlayerBike(uint16_t record, cVehicle& vehicle);

    // The frame update's counters: the wheel noise and its hold drop by 1.
    void CountDown();
    // A frame in which no record went through the player vehicle step.
    void ClearHotwireFlag() { mHotwireFlag = 0; }

    // The hot-wiring mini-game succeeded.
    void StartHotwire() { mHotwireCountdown = kHotwireStart; }
    void SetStationRecheck() { mStationRecheck = 1; }
    void SetPendingStation(uint8_t station) { mPendingStation = station; }
    uint8_t PendingStation() const { return mPendingStation; }

    uint8_t RevState() const { return mRevState; }
    int32_t Revs() const { return mRevs; }
    int32_t Gear() const { return mGear; }
    int32_t LayerA() const { return mLayerA; }
    int32_t LayerB() const { return mLayerB; }
    int32_t HotwireCountdown() const { return mHotwireCountdown; }
    bool HotwireFlag() const { return mHotwireFlag != 0; }
    // 255 while the horn is not held.
    uint8_t HornFlag() const { return mHorn; }

    // Null gives the audio engine's bank and the platform clock back.
    void SetBank(iPlayerVehicleBank* bank) { mBank = bank; }
    void SetClock(const uint32_t* milliseconds) { mTestClock = milliseconds; }

private:
    uint32_t Now() const;
    iPlayerVehicleBank& Bank() const;
    bool BankLoaded(const sVehicleSoundSet& set);
    int32_t Play(int32_t definition, int32_t volume, uint16_t record, int32_t distance,
                 uint16_t variant = 65535);
    void Horn(uint16_t record, const sVehicleSoundSet& set, const sPlayerEngineInput& input);
    void Hotwire(uint16_t record, const sVehicleSoundSet& set);
    void StartClick(uint16_t record, bool running);
    bool WheelNoises(uint16_t record, const sPlayerEngineInput& input);
    void Stall(uint16_t record, const sPlayerEngineInput& input);
    void RevStates(uint16_t record, const sVehicleSoundSet& set, const sPlayerEngineInput& input, int32_t dt,
                   bool scraping);
    void MoveLayersToward(int32_t revs);

    cSoundManager& mManager;
    uint8_t mRevState = kIdle;
    int32_t mRevs = 0;
    int32_t mGear = 0;
    int32_t mLayerA = 0;
    int32_t mLayerB = 0;
    uint32_t mLastFrame = 0;
    int32_t mLastSpeed = 0;
    int32_t mLastDrive = 0;
    int32_t mStallCountdown = 0;
    uint8_t mWheelNoise = 0;
    uint8_t mWheelHold = 0;
    uint8_t mHorn = kHornIdle;
    uint8_t mEngineEdge = 0;
    int32_t mHotwireCountdown = 0;
    uint8_t mHotwireFlag = 0;
    uint8_t mStationRecheck = 0;
    uint8_t mPendingStation = kNoStation;
    uint32_t mNextSpray = 0;
    iPlayerVehicleBank* mBank = nullptr;
    const uint32_t* mTestClock = nullptr;
};
