// The player's vehicle: the bank check, the rev states and gears, coasting
// and idle, the hot-wire start and the start click, and the car radio's
// station memory, through the sound manager's frame as the game runs it.
#include "engine/audio/PlayerVehicleSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/SoundBanks.h"
#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/VehicleInfo.h"
#include "platform/base/UserMusic.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

constexpr int32_t kSetOneModel = 0;   // sound set 1: bank row 5
constexpr int32_t kRadioModel = 1;    // sound set 1, a car radio
constexpr int32_t kBikeModel = 2;     // sound set 1, category 1 (bikes)
constexpr int32_t kSetOneRow = 5;
constexpr int32_t kLayerA = 49;
constexpr int32_t kLayerB = 50;
constexpr int32_t kHornDefinition = 71;
constexpr uint16_t kStartSample = 633;
constexpr uint16_t kClickSample = 401;

// A bank whose state the test owns. A request is only written down and changes nothing, so a load
// begins or finishes when the test sets row itself.
class cFakeBank final : public iPlayerVehicleBank {
public:
    int32_t LoadedRow() const override { return row; }
    void RequestLoad(int32_t wanted) override { requests.push_back(wanted); }
    // One rate for all samples keeps expected frequencies easy to work out by hand.
    int32_t SampleRate(int32_t /*sample*/) const override { return 22050; }

    // Differs from kSetOneRow, so the set's bank counts as not loaded until a test says otherwise.
    int32_t row = 27;
    std::vector<int32_t> requests;
};

// Joins a small vehicle table, a fake bank, a fake music library and a clock to the shared sound
// manager. Tests drive it in two ways: Frame runs the whole manager from the state of car and
// player, while Step hands the engine an input of the test's own.
class PlayerVehicleSoundsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        // A record's index is the model number that Drive passes on, so the vector needs one entry
        // for each of the three models.
        std::vector<vehicle_record_bytes::sRecordFields> records(3);
        records[kBikeModel].kind = 1;
        records[kBikeModel].category = 1;
        records[kSetOneModel].kind = 1;
        records[kRadioModel].kind = 1;
        // This is what gives the model its radio; kSetOneModel keeps the field's default and comes
        // out with kNoRadio.
        records[kRadioModel].radioGroup = 0;
        for (auto& record : records) record.model = 0xFFFF;
        VehicleInfoManager().Reset();
        std::string error;
        // A fatal failure here leaves SetUp early and skips the test body, but TearDown still
        // runs, with mCar still null.
        ASSERT_TRUE(VehicleInfoManager().LoadTables(vehicle_record_bytes::InfoBytes(records), {}, &error)) << error;
        Engine().SetBank(&mBank);
        // Passed by address, so the engine sees each later change of mNow without another call.
        Engine().SetClock(&mNow);
        SetUserMusic(&mMusic);
        mPlayer = &EnsurePlayer(0);
        mFrame.player = mPlayer;
    }
    void TearDown() override {
        // The player lets go of the car before it is deleted and so does not keep a pointer to
        // freed memory. A test that deletes the car itself must set mCar back to nullptr, or it
        // would be deleted twice.
        if (mCar != nullptr) {
            mPlayer->SetVehicle(nullptr, false);
            delete mCar;
        }
        // The bank, the clock and the music are members of the fixture, while the engine and the
        // music pointer outlive it. They are detached here before those members are destroyed.
        Engine().SetBank(nullptr);
        Engine().SetClock(nullptr);
        SetUserMusic(nullptr);
        DestroyPlayers();
        VehicleInfoManager().Reset();
        cEntityWorldTest::TearDown();
    }

    static cPlayerVehicleSounds& Engine() { return SoundManager().PlayerVehicle(); }

    // The player at the wheel, the engine running.
    cVehicle& Drive(int32_t model, bool engineOn = true) {
        mCar = model == kBikeModel ? static_cast<cVehicle*>(cBike::Create(model)) : cCar::Create(model);
        EXPECT_NE(mCar, nullptr);
        mCar->SetEngineRunning(engineOn);
        // The link has two sides: the seat names the player and the player names the vehicle. Both
        // are set, and the check below confirms that the sound code accepts the pair as the
        // player's own vehicle.
        mCar->Seats().Occupy(mPlayer, 0);
        mCar->Seats().SetSeated(0, true);
        mPlayer->SetVehicle(mCar, false);
        EXPECT_TRUE(cVehicleSounds::IsPlayersVehicle(*mCar, *mPlayer));
        return *mCar;
    }

    // One sound manager frame, 33 ms after the last.
    void Frame() {
        // Time moves before the frame is processed, so every frame sees 33 ms pass. A test that
        // adds to mNow beforehand gets that much on top.
        mNow += 33;
        SoundManager().Process(mFrame);
    }

    // Looks only at the car's present slots; a sound that has already ended is not seen. Played
    // covers that case.
    bool Holds(int32_t definition) const {
        for (int32_t s = 0; s < cSoundManager::kSlotCount; ++s) {
            const sSoundSlot* slot = SoundManager().Slot(mCar->SoundSlot(), s);
            if (slot != nullptr && slot->definition == definition) return true;
        }
        return false;
    }

    const sSoundSlot* SlotOf(int32_t definition) const {
        for (int32_t s = 0; s < cSoundManager::kSlotCount; ++s) {
            const sSoundSlot* slot = SoundManager().Slot(mCar->SoundSlot(), s);
            if (slot != nullptr && slot->definition == definition) return slot;
        }
        return nullptr;
    }

    // Counts every start recorded by the fake voices since the test began, so a short sound is
    // still counted after its slot is free again.
    int32_t Played(int32_t soundId) const {
        return static_cast<int32_t>(std::count(mVoices.played.begin(), mVoices.played.end(), soundId));
    }

    // One engine step with the input, 33 ms on.
    void Step(const sPlayerEngineInput& input) {
        // Bypasses the manager's frame, so throttle, speed and horn come from the input alone and
        // not from the car or the player's controls.
        mNow += 33;
        ASSERT_TRUE(Engine().UpdatePlayerEngine(mCar->SoundSlot(), *mCar, input));
    }

    // Must stay above mVoices, which binds to a member of it: members are initialised in the order
    // of their declaration.
    cFakeVoicesScope mScope;
    cFakeVoices& mVoices = mScope.voices;
    cFakeBank mBank;
    cTestUserMusic mMusic;
    sSoundFrame mFrame;
    uint32_t mNow = 100000;
    cPlayer* mPlayer = nullptr;
    cVehicle* mCar = nullptr;
};

TEST_F(PlayerVehicleSoundsTest, ACarOfAnotherSetAsksForItsBankAndSoundsLikeAnyCarMeanwhile) {
    Drive(kSetOneModel);
    // Some row other than the set's own, which leads to one request for row 5. The layers need
    // that bank, so until it arrives the car makes do with the loop other cars use.
    mBank.row = 8;
    Frame();
    EXPECT_EQ(mBank.requests, std::vector<int32_t>{kSetOneRow});
    EXPECT_TRUE(Holds(13)) << "the plain engine loop";
    EXPECT_FALSE(Holds(kLayerA));
    EXPECT_TRUE(SoundManager().IsPlayerInVehicle());
    EXPECT_TRUE(SoundManager().IsEngineRunning());

    // While the load runs nothing more is asked.
    mBank.row = cSoundBanks::kMarkerLoading;
    Frame();
    EXPECT_EQ(mBank.requests.size(), 1u);

    // The load is over: the row now matches the set, so both layers start and no second request is
    // made.
    mBank.row = kSetOneRow;
    Frame();
    EXPECT_TRUE(Holds(kLayerA));
    EXPECT_TRUE(Holds(kLayerB));
    EXPECT_EQ(mBank.requests.size(), 1u);
}

TEST_F(PlayerVehicleSoundsTest, HeldThrottleShiftsAtTheSetsLimitsAndNeverPastTopGear) {
    Drive(kSetOneModel);
    mBank.row = kSetOneRow;
    const sVehicleSoundSet& set = cVehicleSounds::Set(1);
    sPlayerEngineInput input;
    input.engineRunning = true;
    input.throttle = true;
    input.speed = 40000;
    int32_t lastGear = 0;
    int32_t lastRevs = 0;
    bool topGear = false;
    // 2000 steps of 33 ms are 66 seconds of held throttle, time enough to pass through all the
    // gears.
    for (int32_t frame = 0; frame < 2000; ++frame) {
        Step(input);
        const int32_t gear = Engine().Gear();
        EXPECT_LE(gear, 4);
        if (gear == lastGear + 1) {
            // A shift follows revs past the gear's limit.
            EXPECT_GT(lastRevs + set.revRates[static_cast<size_t>(lastGear)] * (33 * 4096 / 1000),
                      set.upshiftLimits[static_cast<size_t>(lastGear)]);
        }
        lastGear = gear;
        lastRevs = Engine().Revs();
        topGear = topGear || Engine().RevState() == cPlayerVehicleSounds::kTopGear;
    }
    EXPECT_TRUE(topGear);
    EXPECT_EQ(Engine().Gear(), 4);
    EXPECT_EQ(Engine().RevState(), cPlayerVehicleSounds::kTopGear);
    // Gears count from 0, so the last shift uses limit 3 and top gear uses rate 4. In top gear the
    // revs may overshoot that limit by one step's gain at most.
    EXPECT_LE(Engine().Revs(), set.upshiftLimits[3] + set.revRates[4] * (33 * 4096 / 1000));
}

TEST_F(PlayerVehicleSoundsTest, SlowCarsStayInFirstGear) {
    Drive(kSetOneModel);
    mBank.row = kSetOneRow;
    sPlayerEngineInput input;
    input.engineRunning = true;
    input.throttle = true;
    input.speed = 5000;
    // Nearly ten seconds of throttle, yet at this speed the car neither shifts nor lets its revs
    // climb past a fixed ceiling.
    for (int32_t frame = 0; frame < 300; ++frame) Step(input);
    EXPECT_EQ(Engine().Gear(), 0);
    EXPECT_LE(Engine().Revs(), 122880);
}

TEST_F(PlayerVehicleSoundsTest, ReleasingCoastsWithLayersAtLeastThirtyThenIdles) {
    Drive(kSetOneModel);
    mBank.row = kSetOneRow;
    sPlayerEngineInput input;
    input.engineRunning = true;
    input.throttle = true;
    input.speed = 40000;
    // About 1.3 seconds of throttle brings both layers above 30. Without that the floor of 30
    // checked while coasting would prove nothing.
    for (int32_t frame = 0; frame < 40; ++frame) Step(input);
    ASSERT_EQ(Engine().RevState(), cPlayerVehicleSounds::kAccelerating);
    ASSERT_GT(Engine().LayerA(), 30);
    ASSERT_GT(Engine().LayerB(), 30);
    input.throttle = false;
    input.speed = 0;
    Step(input);
    EXPECT_EQ(Engine().RevState(), cPlayerVehicleSounds::kCoasting);
    int32_t frames = 0;
    // The bound of 500 ends the loop if coasting never does; the idle check below then fails
    // instead of the test hanging.
    while (Engine().RevState() == cPlayerVehicleSounds::kCoasting && frames < 500) {
        Step(input);
        EXPECT_GE(Engine().LayerA(), 30);
        EXPECT_GE(Engine().LayerB(), 30);
        ++frames;
    }
    EXPECT_EQ(Engine().RevState(), cPlayerVehicleSounds::kIdle);
    EXPECT_EQ(Engine().Revs(), 0);
    // Idle lets the layers down and plays the low engine sample.
    for (int32_t frame = 0; frame < 20; ++frame) Step(input);
    EXPECT_EQ(Engine().LayerA(), 0);
    EXPECT_EQ(Engine().LayerB(), 0);
    EXPECT_TRUE(Holds(13));
}

TEST_F(PlayerVehicleSoundsTest, AfterAHotWireTheStarterPlaysOnceWithoutTheStartClick) {
    // Outside the car first, so the next frame is the first in it.
    Frame();
    Drive(kSetOneModel, false);
    mBank.row = kSetOneRow;
    // One frame at the wheel with the engine off, so that the next frame sees it go from off to
    // on.
    Frame();
    // The mini-game's success starts the engine and the countdown at once.
    mCar->SetEngineRunning(true);
    Engine().StartHotwire();
    // 60 frames are about two seconds, enough for the countdown to reach zero. They also show that
    // the starter is not repeated on the way.
    for (int32_t frame = 0; frame < 60; ++frame) Frame();
    EXPECT_EQ(Played(kStartSample), 1);
    EXPECT_EQ(Played(kClickSample), 0);
    EXPECT_EQ(Engine().HotwireCountdown(), 0);
    EXPECT_FALSE(SoundManager().IsLevelBSwitchOn());

    // A plain start, in a later visit to the car, clicks.
    mPlayer->SetVehicle(nullptr, false);
    mCar->Seats().Vacate(0);
    mCar->SetEngineRunning(false);
    // A frame on foot ends the visit and clears the hot-wire flag; if it stayed set, the plain
    // start below would still count as a hot-wire.
    Frame();
    EXPECT_FALSE(Engine().HotwireFlag());
    mCar->Seats().Occupy(mPlayer, 0);
    mPlayer->SetVehicle(mCar, false);
    // Again a frame with the engine off comes first, since the click answers the change to
    // running. The totals carry over from the first visit, so the starter is still expected once.
    Frame();
    mCar->SetEngineRunning(true);
    for (int32_t frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(Played(kClickSample), 1);
    EXPECT_EQ(Played(kStartSample), 1);
}

TEST_F(PlayerVehicleSoundsTest, TheHornSoundsWhileHeldAndOnceMoreAtHalfVolumeOnRelease) {
    Frame();
    Drive(kSetOneModel);
    mBank.row = kSetOneRow;
    const sVehicleSoundSet& set = cVehicleSounds::SetOf(*mCar);
    // With a volume of 1 the half would round down to 0, and the release could not be told from
    // silence.
    ASSERT_GT(set.hornVolume, 1);
    // The player's horn byte, as the in-vehicle task leaves it.
    mPlayer->SetHornOn(true);
    for (int32_t frame = 0; frame < 3; ++frame) Frame();
    const sSoundSlot* horn = SlotOf(kHornDefinition);
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->variant, set.hornA);
    EXPECT_EQ(horn->volume, set.hornVolume);
    EXPECT_EQ(horn->maxDistance, SoundManager().ExtraDistance() + 300);
    EXPECT_NE(Engine().HornFlag(), cPlayerVehicleSounds::kHornIdle);

    mPlayer->SetHornOn(false);
    Frame();
    // Looked up again instead of using the old pointer, because the release asks for the horn anew
    // and it may sit in another slot.
    horn = SlotOf(kHornDefinition);
    ASSERT_NE(horn, nullptr) << "asked once more on release";
    EXPECT_EQ(horn->volume, set.hornVolume / 2);
    EXPECT_EQ(Engine().HornFlag(), cPlayerVehicleSounds::kHornIdle);
    for (int32_t frame = 0; frame < 3; ++frame) Frame();
    EXPECT_EQ(SlotOf(kHornDefinition), nullptr) << "not asked again";

    // A vehicle with a siren does not honk.
    sPlayerEngineInput input;
    input.engineRunning = true;
    input.horn = true;
    input.infoFlags = 1;
    // The horn is held in this input too; infoFlags alone keeps it from sounding and leaves the
    // horn flag idle.
    Step(input);
    EXPECT_EQ(SlotOf(kHornDefinition), nullptr);
    EXPECT_EQ(Engine().HornFlag(), cPlayerVehicleSounds::kHornIdle);
}

TEST_F(PlayerVehicleSoundsTest, MinutesOnFootDoNotJumpTheRevs) {
    Drive(kSetOneModel);
    mBank.row = kSetOneRow;
    Frame();
    mPlayer->SetVehicle(nullptr, false);
    mCar->Seats().Vacate(0);
    Frame();
    // Ten minutes pass out of the car. If the engine measured from its last update, the first
    // frame back would add all of them to the revs.
    mNow += 10 * 60 * 1000;
    mCar->Seats().Occupy(mPlayer, 0);
    mPlayer->SetVehicle(mCar, false);
    mCar->SetVelocity({40000, 0, 0});
    mPlayer->GetVehicleControlState().throttle = 4096;
    Frame();  // the first frame back: idle takes the throttle
    EXPECT_EQ(Engine().RevState(), cPlayerVehicleSounds::kAccelerating);
    // The revs start from the same fixed value as after any idle, with nothing added for the time
    // away.
    EXPECT_EQ(Engine().Revs(), 245760);
    mNow += 5000;
    Frame();
    // At most 100 ms: 48 x 409.
    EXPECT_EQ(Engine().Revs(), 245760 + 48 * (100 * 4096 / 1000));
}

TEST_F(PlayerVehicleSoundsTest, ACarWithARadioTakesTheSavedStationAndTwelveNeedsUserMusic) {
    struct sCase {
        int32_t saved;
        int32_t music;
        int32_t station;
    };
    // Saved stations count from 1 and the car's from 0, so 5 becomes 4. Saved 0 means none and 13
    // is out of range; 12 is valid only when there is user music. A station of -1 means the car
    // keeps its own 7.
    const sCase kCases[] = {{5, 0, 4}, {1, 0, 0}, {12, 0, -1}, {12, 2, 11}, {0, 0, -1}, {13, 0, -1}};
    for (const sCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.saved << " " << c.music);
        mMusic.SetCount(c.music);
        // The saved station is taken on entering a car, so each case starts with a frame outside
        // one.
        Frame();  // on foot
        cVehicle& car = Drive(kRadioModel);
        car.SetRadioStation(7);
        mFrame.radioStation = c.saved;
        Frame();
        const int32_t expected = c.station < 0 ? 7 : c.station;
        EXPECT_EQ(car.GetRadioStation(), expected);
        EXPECT_EQ(SoundManager().Radio().SelectedPosition(), expected);
        mPlayer->SetVehicle(nullptr, false);
        delete mCar;
        // Drive overwrites mCar in the next round, and TearDown must not delete this car a second
        // time.
        mCar = nullptr;
        mFrame.radioStation = 0;
    }
}

TEST_F(PlayerVehicleSoundsTest, ACarWithoutARadioTurnsTheDialOffAndDropsThePendingStation) {
    cVehicle& car = Drive(kSetOneModel);
    ASSERT_EQ(car.GetRadioStation(), cPlayerVehicleSounds::kNoRadio);
    // A pending and a saved station are both offered, and the car takes neither. The dial goes to
    // 12, its off position, and the pending station is cleared so that it cannot turn up in a
    // later car.
    Engine().SetPendingStation(3);
    mFrame.radioStation = 5;
    Frame();
    EXPECT_EQ(car.GetRadioStation(), cPlayerVehicleSounds::kNoRadio);
    EXPECT_EQ(SoundManager().Radio().SelectedPosition(), 12);
    EXPECT_EQ(Engine().PendingStation(), cPlayerVehicleSounds::kNoStation);
}

TEST_F(PlayerVehicleSoundsTest, ThePendingStationGoesIntoTheCar) {
    cVehicle& car = Drive(kRadioModel);
    car.SetRadioStation(2);
    Frame();
    Engine().SetPendingStation(6);
    Frame();
    // The pending station replaces the car's own 2 and moves the dial with it, then is cleared so
    // that it is applied only once.
    EXPECT_EQ(car.GetRadioStation(), 6);
    EXPECT_EQ(SoundManager().Radio().SelectedPosition(), 6);
    EXPECT_EQ(Engine().PendingStation(), cPlayerVehicleSounds::kNoStation);
    // Without user music position 11 is off.
    Engine().SetPendingStation(11);
    Frame();
    EXPECT_EQ(SoundManager().Radio().SelectedPosition(), 12);
}

TEST_F(PlayerVehicleSoundsTest, ThePlayersBikeRunsItsOwnLoopFromTheBank) {
    Drive(kBikeModel);
    mBank.row = 8;
    Frame();
    EXPECT_FALSE(Holds(kLayerA)) << "silent until the bank is in";
    EXPECT_EQ(mBank.requests, std::vector<int32_t>{kSetOneRow});
    mBank.row = kSetOneRow;
    // 5120 * 4 = 20480, the speed that appears in the expected frequency below.
    mCar->SetVelocity({5120 * 4, 0, 0});
    Frame();
    ASSERT_TRUE(Holds(kLayerA));
    const sSoundSlot* slot = nullptr;
    for (int32_t s = 0; s < cSoundManager::kSlotCount; ++s) {
        const sSoundSlot* candidate = SoundManager().Slot(mCar->SoundSlot(), s);
        if (candidate != nullptr && candidate->definition == kLayerA) slot = candidate;
    }
    ASSERT_NE(slot, nullptr);
    // The speed term is 20480 >> 9 = 40, so the result is the bank's 22050 plus the set's offset,
    // less 40, plus 300: 22310 plus the offset.
    EXPECT_EQ(slot->wantedFrequency, 22050 + cVehicleSounds::Set(1).frequencyOffset - (20480 >> 9) + 300);
}

TEST_F(PlayerVehicleSoundsTest, WhilePausedTheCarKeepsItsStationAndEngineFlagButPlaysNothing) {
    cVehicle& car = Drive(kRadioModel);
    // With the right bank loaded, the silence below can only come from the pause.
    mBank.row = kSetOneRow;
    car.SetRadioStation(3);
    mFrame.gamePaused = true;
    mFrame.radioStation = 6;
    Frame();
    // The saved 6 counts from 1 and becomes 5, replacing the 3 set above: entering the car settles
    // its station even while paused.
    EXPECT_EQ(car.GetRadioStation(), 5);
    EXPECT_TRUE(SoundManager().IsPlayerInVehicle());
    EXPECT_TRUE(SoundManager().IsEngineRunning());
    EXPECT_FALSE(Holds(kLayerA));
    EXPECT_FALSE(Holds(13));
}

}  // namespace
