#pragma once
// The vehicles' sounds: the built-in sound sets, the per-frame step of a
// vehicle's record (engine loop by speed, siren, alarm, rotor, boat and bike
// engines), the whistle and hum objects, the driver's lines and the gear
// crunch, the horn trackers that give wandering drivers their patterns of
// honks, and the one-shots of impacts, damage and creaks.
//
// cVehicleSounds belongs to the sound manager (SoundManager().VehicleSounds());
// the free functions below are what the vehicle and world code call.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;
class cSoundManager;
class cVehicle;
struct sSoundFrame;

// One row of the sound set table. The upshift limits are 4.12 revs.
struct sVehicleSoundSet {
    uint16_t hornA = 0;
    uint16_t hornB = 0;
    uint16_t engineHigh = 0;
    uint16_t engineLow = 0;
    uint16_t engineStart = 0;
    uint8_t bankRow = 0;
    uint8_t hornVolume = 0;
    std::array<uint8_t, 5> revRates{};
    std::array<int32_t, 4> upshiftLimits{};
    int32_t frequencyOffset = 0;
    int32_t volumeOffset = 0;
};

// One of the three horn trackers.
struct sHornTracker {
    static constexpr uint8_t kIdle = 255;
    static constexpr uint16_t kNoRecord = 9999;

    int32_t countdown = 0;
    uint8_t step = kIdle;
    uint8_t pattern = 0;
    // 0 a step starts, 1 sounding.
    uint8_t phase = 0;
    uint16_t record = kNoRecord;
    int32_t framesLeft = 0;
    uint8_t shortStep = 0;
    int32_t slot = -1;
};

class cVehicleSounds {
public:
    static constexpr int32_t kSetCount = 20;
    static constexpr int32_t kTrackerCount = 3;
    static constexpr int32_t kPatternCount = 5;
    static constexpr int32_t kFullGrind = 4096;

    explicit cVehicleSounds(cSoundManager& manager);

    // The start-up state: trackers idle, grind levels, countdowns and clocks
    // cleared.
    void Reset();

    // A record's sound set; a set byte outside the table gives set 0.
    static const sVehicleSoundSet& Set(int32_t set);
    static const sVehicleSoundSet& SetOf(const cVehicle& vehicle);

    // The frame step of a vehicle record (type 1) and of the whistle (type 5)
    // and hum (type 7) objects; other records are left alone.
    void UpdateVehicleRecord(uint16_t record, const sSoundFrame& frame);
    // The horn trackers' frame step.
    void UpdateHornTrackers();

    void SetVehicleAlarmKind(uint16_t record, bool kindA, bool kindB);
    // Called by the road-wandering drive for its vehicle's record.
    void HonkHorn(uint16_t record);
    // Every tracker holding the record becomes idle; a record that goes.
    void ForgetHornRecord(uint16_t record);
    // True when the sound played. other is the contact's other entity (null
    // for the world); strength chooses the table and the volume.
    bool PlayVehicleImpact(uint16_t record, const cEntity* other, int32_t strength);

    // The player drives it (the record goes to the player vehicle step).
    static bool IsPlayersVehicle(const cVehicle& vehicle, const cEntity& player);
    // The driver's lines while the gears grind, and the crunch.
    void DriverLinesAndCrunch(uint16_t record, cVehicle& vehicle, bool player);

    const sHornTracker& Tracker(int32_t index) const { return mTrackers[static_cast<std::size_t>(index)]; }
    int32_t GrindLevel(bool player) const { return player ? mPlayerGrind : mGrind; }
    int16_t CrunchCountdown() const { return mCrunchCountdown; }

    // The clock in milliseconds the horn and impact limits read; a test
    // hands its own, null gives the platform clock back.
    void SetClock(const uint64_t* milliseconds) { mTestClock = milliseconds; }

private:
    uint64_t Now() const;
    void UpdateRoadVehicle(uint16_t record, cVehicle& vehicle, bool player);
    void UpdateAlarm(uint16_t record);
    void UpdateEngineLoop(uint16_t record, cVehicle& vehicle);
    void UpdateHeli(uint16_t record, cVehicle& vehicle, const sSoundFrame& frame);
    void UpdateBoat(uint16_t record, cVehicle& vehicle);
    void UpdateBike(uint16_t record, cVehicle& vehicle);
    void UpdateWhistle(uint16_t record);
    void UpdateHum(uint16_t record);
    // The slot's wanted frequency, when the play gave one.
    void SetWanted(uint16_t record, int32_t slot, int32_t frequency);
    void SetSlotVolume(uint16_t record, int32_t slot, int32_t volume);
    bool HoldsRecord(uint16_t record) const;
    void StepTracker(sHornTracker& tracker);

    cSoundManager& mManager;
    std::array<sHornTracker, kTrackerCount> mTrackers{};
    int32_t mPlayerGrind = 0;
    int32_t mGrind = 0;
    int16_t mCrunchCountdown = 0;
    uint64_t mLastPoliceHorn = 0;
    uint64_t mLastImpact = 0;
    bool mImpactPlayed = false;
    const uint64_t* mTestClock = nullptr;
};

// Forwarders to the sound manager's vehicle sounds.
void SetVehicleAlarmKind(uint16_t record, bool kindA, bool kindB);
void HonkHorn(uint16_t record);
bool PlayVehicleImpact(uint16_t record, const cEntity* other, int32_t strength);
// Horn sample B of the model's sound set (set 0 without a record).
uint16_t GetVehicleHornSample(int32_t model);
// The current player sits in a vehicle with a radio (station byte not 32).
bool PlayerVehicleHasRadio();

// Definition 147 on the vehicle's sound record, volume 80, heard to 300.
void PlayVehicleDamage(const cVehicle& vehicle);
// Definition 148 or 149 at random on the record, volume 40, heard to 300;
// after each creak the next waits 6 to 25 frames (a random draw), calls in
// between are ignored.
void PlayVehicleCreak(uint16_t soundRecord);
// The creaks played so far and the record of the last one.
uint32_t VehicleCreakCount();
uint16_t LastVehicleCreakRecord();
// Forgets the creak wait, as a new game does.
void ResetVehicleSounds();
