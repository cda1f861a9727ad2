// The vehicles' sounds: the sound sets, the engine loop by speed, the
// helicopter's rotor strain, the horn trackers and the police horn, and the
// impact limiter.
#include "engine/audio/VehicleSounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

// The models of the fixture's records.
constexpr int32_t kCarModel = 0;
// These values double as indices into the six records that SetUp builds, so a model numbered 6 or
// more needs a longer vector there as well.
constexpr int32_t kFarSetModel = 1;
constexpr int32_t kHeliModel = 2;
constexpr int32_t kPoliceModel = 3;
constexpr int32_t kBikeModel = 4;
constexpr int32_t kTankCategoryModel = 5;
// Set 1's samples.
constexpr uint16_t kLowSample = 390;
constexpr uint16_t kHighSample = 399;
// The natural rate the fake voices are given for one sample. The pitch tests compute their
// expected frequencies from it, so a bend shows up as a difference from 22050.
constexpr int32_t kRate = 22050;

// Runs the vehicle sounds against a small vehicle table, fake voices and a clock moved by hand. A
// test makes a vehicle, sets its state or a flag in mFrame, takes single frames with Step and then
// looks for a definition number among the slots of the vehicle's record.
class VehicleSoundsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        std::vector<vehicle_record_bytes::sRecordFields> records(6);
        records[kCarModel].kind = 1;
        records[kFarSetModel].kind = 25;
        records[kHeliModel].category = 4;
        records[kPoliceModel].kind = 1;
        records[kBikeModel].category = 1;
        records[kTankCategoryModel].category = 5;
        for (auto& record : records) record.model = 0xFFFF;
        // The table manager is reached through a free function and outlives the test, so it is
        // emptied here before loading and again in TearDown.
        VehicleInfoManager().Reset();
        std::string error;
        ASSERT_TRUE(VehicleInfoManager().LoadTables(vehicle_record_bytes::InfoBytes(records), {}, &error)) << error;
        // The clock is handed over by address: assigning to mNow is all a test does to move time.
        Sounds().SetClock(&mNow);
    }
    void TearDown() override {
        // The vehicles go first, while the tables and the world they were made in still stand. The
        // clock pointer is withdrawn afterwards because mNow ends with the fixture, and the base
        // class is torn down last.
        for (cVehicle* vehicle : mVehicles) delete vehicle;
        mVehicles.clear();
        Sounds().SetClock(nullptr);
        DestroyPlayers();
        VehicleInfoManager().Reset();
        cEntityWorldTest::TearDown();
    }

    static cVehicleSounds& Sounds() { return SoundManager().VehicleSounds(); }

    cCar& MakeCar(int32_t model) {
        cCar* car = cCar::Create(model);
        EXPECT_NE(car, nullptr);
        // The fixture owns the vehicle from here on. Tests that create a bike or a helicopter
        // themselves have to add it to this list too.
        mVehicles.push_back(car);
        car->SetEngineRunning(true);
        return *car;
    }

    // The slot of the record that holds definition, or null.
    static const sSoundSlot* Playing(uint16_t record, int32_t definition) {
        // The lowest slot wins if a definition is held twice. The result points at the slot
        // itself, so look it up again after a further step or stop instead of relying on an older
        // pointer.
        for (int32_t s = 0; s < cSoundManager::kSlotCount; ++s) {
            const sSoundSlot* slot = SoundManager().Slot(record, s);
            if (slot != nullptr && slot->definition == definition) return slot;
        }
        return nullptr;
    }

    // Updates this one record directly, without the manager's Process, so no other vehicle and no
    // pause check of the manager takes part.
    void Step(const cVehicle& vehicle) { Sounds().UpdateVehicleRecord(vehicle.SoundSlot(), mFrame); }

    // Must stay declared before mVoices, which is a reference into it: members are initialized in
    // the order of their declaration.
    cFakeVoicesScope mScope;
    cFakeVoices& mVoices = mScope.voices;
    sSoundFrame mFrame;
    uint64_t mNow = 100000;
    std::vector<cVehicle*> mVehicles;
};

TEST_F(VehicleSoundsTest, ASoundSetBytePastTheTableUsesTheFirstSet) {
    // 20 is the first number past the table and -1 lies before it. Addresses are compared, so the
    // result has to be the first set itself and not merely one with equal values.
    for (const int32_t set : {20, 21, 255, -1}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(&cVehicleSounds::Set(set), &cVehicleSounds::Set(0));
    }
    EXPECT_EQ(cVehicleSounds::Set(19).hornB, 551);
    EXPECT_EQ(cVehicleSounds::Set(17).upshiftLimits[3], 368640);
    EXPECT_EQ(cVehicleSounds::Set(0).revRates[0], 48);

    // A record of set 25 plays the first set's low engine sample and honks
    // its horn.
    cCar& car = MakeCar(kFarSetModel);
    Step(car);
    const sSoundSlot* engine = Playing(car.SoundSlot(), 13);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->variant, cVehicleSounds::Set(0).engineLow);
    // The two models must give different samples. Otherwise a record of set 25 falling back to the
    // first set could not be told from one that uses set 1.
    EXPECT_EQ(GetVehicleHornSample(kFarSetModel), 547);
    EXPECT_EQ(GetVehicleHornSample(kCarModel), 551);
}

TEST_F(VehicleSoundsTest, ABikeSoundsItsOwnEngineAndATankARoadVehicles) {
    cBike* bike = cBike::Create(kBikeModel);
    ASSERT_NE(bike, nullptr);
    mVehicles.push_back(bike);
    bike->SetEngineRunning(true);
    Step(*bike);
    EXPECT_NE(Playing(bike->SoundSlot(), 16), nullptr) << "the bike engine";
    EXPECT_EQ(Playing(bike->SoundSlot(), 13), nullptr) << "no road engine loop";

    // This record differs from the bike's only in its category, 5 instead of 1. Checking both
    // definitions for each vehicle shows that exactly one of the two engines sounds.
    cCar& tank = MakeCar(kTankCategoryModel);
    Step(tank);
    EXPECT_NE(Playing(tank.SoundSlot(), 13), nullptr) << "the road engine loop";
    EXPECT_EQ(Playing(tank.SoundSlot(), 16), nullptr);
}

TEST_F(VehicleSoundsTest, TheEngineLoopPlaysTheLowSampleSlowAndBendsTheHighOneWithSpeed) {
    cCar& car = MakeCar(kCarModel);
    // A rate is set for one sample number at a time, so rateSound has to change to the high sample
    // before the speeds that play it.
    mVoices.rateSound = kLowSample;
    mVoices.rate = kRate;
    // One below the switch to the high sample, which the first speed of the loop, 3000, already
    // plays. The motion is along x here and along y later, so both axes have to count as speed.
    car.SetVelocity({2999, 0, 0});
    Step(car);
    const sSoundSlot* low = Playing(car.SoundSlot(), 13);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->variant, kLowSample);
    EXPECT_EQ(low->wantedFrequency, kRate) << "its natural rate";
    EXPECT_EQ(low->volume, 90);
    EXPECT_EQ(Playing(car.SoundSlot(), 12), nullptr);

    mVoices.rateSound = kHighSample;
    // One above the natural rate, so that the first pass of the loop has something to fall below.
    int32_t previous = kRate + 1;
    for (const int32_t speed : {3000, 15000, 40000, 61440}) {
        SCOPED_TRACE(speed);
        car.SetVelocity({0, speed, 0});
        Step(car);
        const sSoundSlot* high = Playing(car.SoundSlot(), 12);
        ASSERT_NE(high, nullptr);
        EXPECT_EQ(high->variant, kHighSample);
        // The division truncates before the multiplication. Speed 3000 gives 200, then 40000 >> 12
        // = 9 and a frequency of 22041; speed 61440 gives 4096, then 200 and 21850. The faster the
        // car, the lower the frequency.
        EXPECT_EQ(high->wantedFrequency, kRate - ((speed / 15 * 200) >> 12));
        EXPECT_LT(high->wantedFrequency, previous);
        previous = high->wantedFrequency;
    }
    // The speed is capped.
    car.SetVelocity({0, 100000, 0});
    Step(car);
    // Still 21850, the value for 61440. Without the cap, 100000 would bend the sample by 325 and
    // give 21725.
    EXPECT_EQ(Playing(car.SoundSlot(), 12)->wantedFrequency, previous);

    // The engine switch leaves the loop playing silently.
    SoundManager().SetEngineSoundSwitch(false);
    Step(car);
    EXPECT_EQ(Playing(car.SoundSlot(), 12)->volume, 0);
    SoundManager().SetEngineSoundSwitch(true);

    // Paused, nothing is asked for.
    car.SetEngineRunning(false);
    mFrame.gamePaused = true;
    // The slots may still hold sounds of the earlier steps, so the number of plays is compared
    // instead.
    const int32_t plays = mVoices.plays;
    Step(car);
    EXPECT_EQ(mVoices.plays, plays);
}

TEST_F(VehicleSoundsTest, AStrainedRotorRises15HzAFrameUpTo1500AboveTheRate) {
    cHeli* heli = cHeli::Create(kHeliModel, 0);
    ASSERT_NE(heli, nullptr);
    mVehicles.push_back(heli);
    heli->SetAlive();
    // This has to be the rotor's sample, because the frequencies expected below are counted up
    // from kRate.
    mVoices.rateSound = 411;
    mVoices.rate = kRate;

    heli->SetHealth(31);
    Step(*heli);
    ASSERT_NE(Playing(heli->SoundSlot(), 17), nullptr);
    EXPECT_EQ(Playing(heli->SoundSlot(), 122), nullptr) << "not strained above 30";

    heli->SetHealth(30);
    // Frame 1 gives 22065 and frame 100 reaches the full 1500, or 23550. Frame 101 would add 1515
    // and shows that the rise stops there.
    for (int32_t frame = 1; frame <= 101; ++frame) {
        Step(*heli);
        EXPECT_EQ(Playing(heli->SoundSlot(), 17)->wantedFrequency, kRate + std::min(15 * frame, 1500)) << frame;
    }
    EXPECT_NE(Playing(heli->SoundSlot(), 122), nullptr);

    // The player's own helicopter drops the strain.
    mFrame.inHelicopter = true;
    Step(*heli);
    // The health is still 30, so it is the inHelicopter flag alone that resets the strain, and it
    // does so in one frame. For a car the same element counts for the alarm.
    EXPECT_EQ(SoundManager().Record(heli->SoundSlot())->typeState[1], 0);
}

TEST_F(VehicleSoundsTest, ASuppressedRotorSoundsFromNoHelicopterUntilTheFlagIsCleared) {
    cHeli* heli = cHeli::Create(kHeliModel, 0);
    ASSERT_NE(heli, nullptr);
    mVehicles.push_back(heli);
    heli->SetAlive();

    SoundManager().ScriptSwitches().heliRotorSuppressed = 1;
    Step(*heli);
    EXPECT_EQ(Playing(heli->SoundSlot(), 17), nullptr);
    // At 30 the strain would sound as well, so this shows that the flag silences both definitions
    // and not just the rotor.
    heli->SetHealth(30);
    Step(*heli);
    EXPECT_EQ(Playing(heli->SoundSlot(), 122), nullptr) << "nor its strain";

    SoundManager().ScriptSwitches().heliRotorSuppressed = 0;
    Step(*heli);
    EXPECT_NE(Playing(heli->SoundSlot(), 17), nullptr);
}

TEST_F(VehicleSoundsTest, AHornTrackerNeverRunsTwiceForOneVehicle) {
    cCar& a = MakeCar(kCarModel);
    cCar& b = MakeCar(kCarModel);
    // UpdateHornTrackers is not called in between, so the first honk's tracker cannot finish and
    // be taken again. The repeats have to find it and leave the others free.
    for (int32_t i = 0; i < 20; ++i) Sounds().HonkHorn(a.SoundSlot());
    int32_t holding = 0;
    for (int32_t t = 0; t < cVehicleSounds::kTrackerCount; ++t) holding += Sounds().Tracker(t).record == a.SoundSlot();
    EXPECT_EQ(holding, 1);

    // Another vehicle gets another tracker.
    Sounds().HonkHorn(b.SoundSlot());
    holding = 0;
    for (int32_t t = 0; t < cVehicleSounds::kTrackerCount; ++t) holding += Sounds().Tracker(t).record == b.SoundSlot();
    EXPECT_EQ(holding, 1);

    // The tracker's first step sounds the set's horn.
    Sounds().UpdateHornTrackers();
    // Which of the two horn definitions comes first is left open here, so either one will do.
    const bool horn = Playing(a.SoundSlot(), 70) != nullptr || Playing(a.SoundSlot(), 71) != nullptr;
    EXPECT_TRUE(horn);

    // A vehicle that goes frees its tracker, which waits six honks.
    const uint16_t record = a.SoundSlot();
    SoundManager().UnregisterEntity(record);
    // The freed tracker is recognized by its countdown of 6. holding was 1 before the loop and
    // becomes -1 only if such a tracker turns up, so the checks inside cannot be passed over
    // unnoticed.
    for (int32_t t = 0; t < cVehicleSounds::kTrackerCount; ++t) {
        if (Sounds().Tracker(t).countdown != 6) continue;
        EXPECT_EQ(Sounds().Tracker(t).step, sHornTracker::kIdle);
        EXPECT_EQ(Sounds().Tracker(t).record, sHornTracker::kNoRecord);
        holding = -1;
    }
    EXPECT_EQ(holding, -1) << "the forgotten tracker";
    // The record has already been given back, and the car is deleted only in TearDown. It must not
    // name that record any longer by then.
    a.SetSoundSlot(cSoundManager::kNoRecord);
}

TEST_F(VehicleSoundsTest, APatternRunsItsStepsAndEnds) {
    cCar& car = MakeCar(kCarModel);
    Sounds().HonkHorn(car.SoundSlot());
    int32_t frames = 0;
    bool held = true;
    // The limit makes a pattern that never ends fail the test instead of hanging it. The lower
    // bound after the loop catches the opposite, a tracker dropped after a few steps.
    while (held && frames < 200) {
        Sounds().UpdateHornTrackers();
        ++frames;
        held = false;
        for (int32_t t = 0; t < cVehicleSounds::kTrackerCount; ++t) {
            held |= Sounds().Tracker(t).record == car.SoundSlot();
        }
    }
    EXPECT_FALSE(held) << "every pattern ends";
    EXPECT_GT(frames, 10);
}

TEST_F(VehicleSoundsTest, ThePoliceHornWaitsFiveToTenSecondsBetweenSounds) {
    // The police horn depends on the current player's wanted level, so there has to be a player.
    EnsurePlayer(0);
    ASSERT_NE(PlayerTable().Current(), nullptr);
    cCar& car = MakeCar(kPoliceModel);
    const auto police = [&] { return Playing(car.SoundSlot(), 129) != nullptr; };
    const auto clear = [&] { SoundManager().StopEntitySounds(car.SoundSlot(), true); };

    // The clock starts at 0: the first call after the wait plays.
    mNow = 20000;
    Sounds().HonkHorn(car.SoundSlot());
    ASSERT_TRUE(police());
    clear();

    SeedRandomStreams(7);
    // The wait is drawn at random. Seeding with 7 here and again before each honk makes the honk
    // draw this same number, so the exact limit can be tested.
    const uint64_t wait = 5000 + SoundRandom16(5000);
    // The wait has to be exceeded, not just reached. The refused honk must not restart it either,
    // since the second case still counts from 20000.
    for (const auto& [after, plays] : std::vector<std::pair<uint64_t, bool>>{{wait, false}, {wait + 1, true}}) {
        SCOPED_TRACE(after);
        mNow = 20000 + after;
        SeedRandomStreams(7);
        Sounds().HonkHorn(car.SoundSlot());
        EXPECT_EQ(police(), plays);
        clear();
    }
    // Wanted, the police keep their horns to themselves.
    mNow += 20000;
    // The clock has moved 20 seconds, more than the longest wait of ten, so only the wanted level
    // can keep the horn silent.
    PlayerTable().Current()->Wanted().SetLevel(2, false, false);
    Sounds().HonkHorn(car.SoundSlot());
    EXPECT_FALSE(police());
}

TEST_F(VehicleSoundsTest, TwoImpactsWithin200MillisecondsGiveOneSound) {
    cCar& car = MakeCar(kCarModel);
    EXPECT_TRUE(Sounds().PlayVehicleImpact(car.SoundSlot(), nullptr, 60));
    mNow += 200;
    // Exactly 200 is still too soon. The next call, 201 after the first sound, plays, so a refused
    // impact does not extend the time.
    EXPECT_FALSE(Sounds().PlayVehicleImpact(car.SoundSlot(), nullptr, 60));
    mNow += 1;
    EXPECT_TRUE(Sounds().PlayVehicleImpact(car.SoundSlot(), nullptr, 60));
    mNow += 1000;
    EXPECT_FALSE(Sounds().PlayVehicleImpact(cSoundManager::kNoRecord, nullptr, 60));
}

TEST_F(VehicleSoundsTest, TheStrengthChoosesTheTableAndTheVolume) {
    cCar& car = MakeCar(kCarModel);
    struct sCase {
        int32_t strength;
        std::vector<int32_t> definitions;
        int32_t lowest;
        int32_t highest;
    } cases[] = {
        {20, {135, 136}, 5, 5},
        {50, {135, 136}, 5, 30},
        {60, {137, 138}, 31, 60},
        {100, {139, 140, 141}, 101, 127},
    };
    // The volume may vary within a range, hence the two bounds. Strengths 20 and 50 share a table,
    // but at 20 the range shrinks to the single value 5.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.strength);
        // A second on the clock gets past the 200 millisecond limit, and stopping the sounds
        // empties slot 0 for the one that is checked.
        mNow += 1000;
        SoundManager().StopEntitySounds(car.SoundSlot(), true);
        ASSERT_TRUE(Sounds().PlayVehicleImpact(car.SoundSlot(), nullptr, c.strength));
        const sSoundSlot* slot = SoundManager().Slot(car.SoundSlot(), 0);
        ASSERT_NE(slot, nullptr);
        EXPECT_NE(std::find(c.definitions.begin(), c.definitions.end(), slot->definition), c.definitions.end());
        EXPECT_GE(slot->volume, c.lowest);
        EXPECT_LE(slot->volume, c.highest);
    }
}

TEST_F(VehicleSoundsTest, ThePlayerMakesNoImpactSound) {
    cCar& car = MakeCar(kCarModel);
    cPlayer& player = EnsurePlayer(0);
    EXPECT_FALSE(Sounds().PlayVehicleImpact(car.SoundSlot(), &player, 100));
    // Same strength and same time, only the other entity differs. The refusal before it therefore
    // must not have started the time limit.
    EXPECT_TRUE(Sounds().PlayVehicleImpact(car.SoundSlot(), &car, 100));
}

TEST_F(VehicleSoundsTest, TheAlarmKindFollowsTheSirenFlagAndKindB) {
    cCar& car = MakeCar(kCarModel);
    const uint16_t record = car.SoundSlot();
    SetVehicleAlarmKind(record, false, true);
    EXPECT_EQ(SoundManager().Record(record)->typeState[0], 2);
    // The element holds 2 from the call before, so the 0 has to be written by this call and is not
    // just a starting value.
    SetVehicleAlarmKind(record, true, false);
    EXPECT_EQ(SoundManager().Record(record)->typeState[0], 0) << "no siren flag on the record";
    SetVehicleAlarmKind(record, false, true);
    Step(car);
    EXPECT_NE(Playing(record, 80), nullptr);
    EXPECT_GT(SoundManager().Record(record)->typeState[1], 0) << "the counter runs";
}

TEST_F(VehicleSoundsTest, TheManagersFrameRunsTheVehicleStepUnlessPaused) {
    cCar& car = MakeCar(kCarModel);
    mFrame.gamePaused = true;
    // Unlike Step this goes through the manager, and so tests that the vehicle update is connected
    // to its frame at all.
    SoundManager().Process(mFrame);
    EXPECT_EQ(Playing(car.SoundSlot(), 13), nullptr);
    mFrame.gamePaused = false;
    SoundManager().Process(mFrame);
    EXPECT_NE(Playing(car.SoundSlot(), 13), nullptr);
}

TEST_F(VehicleSoundsTest, AGrindingGearboxCrunchesAndTheCrunchesComeFaster) {
    cCar& car = MakeCar(kCarModel);
    car.SetFlagB(cVehicle::kFlagBGrinding, true);
    Step(car);
    const sSoundSlot* crunch = Playing(car.SoundSlot(), 143);
    ASSERT_NE(crunch, nullptr);
    EXPECT_GE(crunch->variant, 801);
    EXPECT_LE(crunch->variant, 803);
    EXPECT_EQ(Sounds().GrindLevel(false), 41);
    EXPECT_EQ(Sounds().CrunchCountdown(), 80);
    // With the first crunch stopped, definition 143 can only be found again if a new one has
    // started.
    SoundManager().StopEntitySounds(car.SoundSlot(), true);

    // The next crunch waits for the countdown, which drops by 2 a frame.
    for (int32_t frame = 0; frame < 39; ++frame) Step(car);
    // 39 frames take the countdown from 80 to 2. The 40th brings it to 0 and crunches. The level
    // goes from 41 to 82 over those frames, so it grows by 41 with each crunch, not with each
    // frame.
    EXPECT_EQ(Playing(car.SoundSlot(), 143), nullptr);
    EXPECT_EQ(Sounds().CrunchCountdown(), 2);
    Step(car);
    EXPECT_NE(Playing(car.SoundSlot(), 143), nullptr);
    EXPECT_EQ(Sounds().GrindLevel(false), 82);

    // Without the grinding the level goes.
    car.SetFlagB(cVehicle::kFlagBGrinding, false);
    Step(car);
    EXPECT_EQ(Sounds().GrindLevel(false), 0);
}

TEST_F(VehicleSoundsTest, TheRadioNeedsThePlayerInAVehicleWithAStation) {
    // Asked before any player exists, the answer has to be a plain no.
    EXPECT_FALSE(PlayerVehicleHasRadio());
    EnsurePlayer(0);
    EXPECT_FALSE(PlayerVehicleHasRadio()) << "on foot";
}

}  // namespace
