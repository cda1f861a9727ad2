/*
 * Chooses and modulates the sounds of vehicles and a few world objects. Once a frame a record is
 * sent to the step for its type and vehicle category, which requests its loop through the sound
 * manager and then adjusts frequency and volume on the slot it got back. Honks run separately:
 * HonkHorn claims an idle tracker and UpdateHornTrackers plays its pattern out over the following
 * frames. Impacts and creaks are one-shots limited by a clock and by the frame counter. The
 * record's typeState words carry values from frame to frame, and their meaning depends on the step
 * that uses them.
 */
#include "engine/audio/VehicleSounds.h"

#include <algorithm>

#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EntityCast.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "platform/base/Clock.h"

namespace {

constexpr int32_t kDamageDefinition = 147;
constexpr int32_t kDamageVolume = 80;
constexpr int32_t kCreakDefinition = 148;
constexpr int32_t kCreakVolume = 40;
constexpr int32_t kVehicleSoundRange = 300;
constexpr uint32_t kCreakWaitMin = 6;
// Exclusive upper bound of the draw added to the minimum, so the longest wait is 6 + 19 = 25
// frames.
constexpr uint32_t kCreakWaitSpread = 20;

uint32_t gCreaks = 0;
uint16_t gLastCreakRecord = 0;
// The frame of the last creak and the frames the next one waits.
uint32_t gLastCreakFrame = 0;
// Zero means no wait, so the first creak plays at once.
uint32_t gCreakWait = 0;

constexpr uint16_t kNoVariant = cSoundManager::kNoVariant;

// --- the sound set table ---
constexpr std::array<uint8_t, 5> kRevRates{48, 40, 30, 30, 30};
// Limits are in 4.12 fixed point: 778240 / 4096 = 190 revs, then 150, 140 and 110.
constexpr std::array<int32_t, 4> kUpshiftA{778240, 614400, 573440, 450560};
constexpr std::array<int32_t, 4> kUpshiftB{901120, 737280, 696320, 573440};
constexpr std::array<int32_t, 4> kUpshiftC{901120, 778240, 655360, 532480};
constexpr std::array<int32_t, 4> kUpshiftD{737280, 532480, 450560, 368640};

// Builds one table row. Horn B is the sample right after horn A, so only A is given, and the rev
// rates are the same in all rows.
constexpr sVehicleSoundSet Row(uint16_t hornA, uint16_t high, uint16_t low, uint16_t start, uint8_t bankRow,
                               uint8_t hornVolume, const std::array<int32_t, 4>& upshift, int32_t frequencyOffset,
                               int32_t volumeOffset) {
    return {hornA, static_cast<uint16_t>(hornA + 1), high,         low,          start, bankRow, hornVolume,
            kRevRates, upshift, frequencyOffset, volumeOffset};
}

// The row's position is the set number stored in the vehicle info, so rows must not be reordered.
// Rows missing against kSetCount would be zero-filled without a compile error.
constexpr std::array<sVehicleSoundSet, cVehicleSounds::kSetCount> kSets{{
    Row(546, 328, 327, 633, 4, 50, kUpshiftA, 0, 30),
    Row(550, 399, 390, 633, 5, 90, kUpshiftA, 0, 0),
    Row(550, 399, 390, 633, 6, 90, kUpshiftA, 0, 0),
    Row(548, 399, 390, 633, 7, 50, kUpshiftA, 0, 0),
    Row(552, 835, 833, 836, 8, 50, kUpshiftB, 0, 30),
    Row(550, 328, 327, 633, 9, 90, kUpshiftA, 0, 0),
    Row(550, 328, 327, 633, 10, 90, kUpshiftA, 0, 0),
    Row(546, 786, 786, 633, 11, 50, kUpshiftA, 200, 30),
    Row(546, 496, 496, 633, 12, 50, kUpshiftA, 400, 0),
    Row(546, 564, 564, 633, 13, 50, kUpshiftA, 0, 0),
    Row(546, 835, 833, 836, 14, 50, kUpshiftA, 0, 0),
    Row(546, 835, 833, 633, 15, 50, kUpshiftB, 0, 30),
    Row(546, 328, 327, 633, 16, 50, kUpshiftA, 0, 0),
    Row(550, 399, 390, 633, 17, 90, kUpshiftA, 0, 25),
    Row(550, 399, 390, 633, 18, 90, kUpshiftC, 0, 25),
    Row(550, 328, 327, 633, 21, 90, kUpshiftA, 0, 0),
    Row(550, 399, 390, 633, 6, 90, kUpshiftA, 175, 0),
    Row(550, 328, 327, 633, 22, 90, kUpshiftD, 250, 0),
    Row(548, 399, 390, 633, 23, 50, kUpshiftA, 0, 25),
    Row(550, 399, 390, 633, 24, 90, kUpshiftA, 0, 0),
}};

// --- the horn patterns ---
constexpr uint8_t kHornLong = 0;
constexpr uint8_t kHornShort = 1;
// Ends a pattern early; the entries after it in a row are not reached.
constexpr uint8_t kHornEnd = 2;
struct sHornStep {
    uint8_t kind;
    uint8_t frames;
};
// One row per pattern, each step giving a kind and its length in frames. The second row, for
// example, is three short honks of 10 frames followed by a long one of 50.
constexpr std::array<std::array<sHornStep, 4>, cVehicleSounds::kPatternCount> kHornPatterns{{
    {{{kHornLong, 50}, {kHornEnd, 0}, {kHornShort, 20}, {kHornShort, 20}}},
    {{{kHornShort, 10}, {kHornShort, 10}, {kHornShort, 10}, {kHornLong, 50}}},
    {{{kHornShort, 10}, {kHornEnd, 0}, {kHornShort, 20}, {kHornShort, 20}}},
    {{{kHornLong, 30}, {kHornEnd, 0}, {kHornShort, 20}, {kHornShort, 20}}},
    {{{kHornShort, 10}, {kHornShort, 10}, {kHornLong, 40}, {kHornEnd, 0}}},
}};
constexpr int32_t kShortHornDefinition = 70;
constexpr int32_t kLongHornDefinition = 71;
constexpr int32_t kHornTrackerVolume = 50;
constexpr int32_t kHornRange = 1000;
// Counted in honk requests rather than frames, because HonkHorn is what lowers a tracker's
// countdown.
constexpr int32_t kForgottenCountdown = 6;

// --- the road vehicle ---
constexpr uint16_t kInfoSiren = 1u << 0;
constexpr uint16_t kInfoTyreNoise = 1u << 6;
constexpr int32_t kSirenModel = 6;
constexpr int32_t kSirenDefinitionModel6 = 133;
constexpr int32_t kSirenDefinition = 10;
constexpr int32_t kSirenVolume = 32;
constexpr int32_t kSirenRange = 1500;
constexpr int32_t kAlarmDefinition1 = 134;
constexpr int32_t kAlarmDefinition2 = 80;
constexpr uint16_t kAlarmSample1 = 630;
constexpr uint16_t kAlarmSample2 = 372;
constexpr int32_t kAlarmCounterTop = 200;
constexpr int32_t kEngineHighDefinition = 12;
constexpr int32_t kEngineLowDefinition = 13;
constexpr int32_t kEngineVolume = 90;
constexpr int32_t kEngineRange = 200;
constexpr int32_t kEngineHighFrom = 3000;
// At this cap the pitch drop of the high engine loop is 61440 / 15 * 200 >> 12 = 200, its largest
// value.
constexpr int64_t kEngineSpeedCap = 61440;
constexpr int32_t kTyreDefinition = 86;
constexpr int32_t kNoContact = 255;

// --- the driver's lines and the gear crunch ---
constexpr int32_t kGrindLine = 7;
constexpr int32_t kGrindCurse = 8;
constexpr int32_t kGrindLineVolume = 70;
constexpr int32_t kGrindLineRange = 600;
constexpr int32_t kCrunchDefinition = 143;
constexpr uint16_t kFirstCrunchSample = 801;
// Added at each crunch: 100 crunches take the level from 0 to the full 4096, as 100 * 41 = 4100 is
// clamped.
constexpr int32_t kGrindStep = 41;
constexpr uint16_t kSeatFlagPlayer = 1u << 4;
constexpr uint16_t kSeatFlagOther = 1u << 8;

// --- helicopters, boats, bikes and the objects ---
constexpr int32_t kRotorDefinition = 17;
constexpr uint16_t kRotorSample = 411;
constexpr int32_t kRotorRange = 3000;
constexpr int32_t kStrainDefinition = 122;
constexpr int32_t kStrainStep = 15;
// Reached after 100 strained frames in a row at 15 a frame.
constexpr int32_t kStrainTop = 1500;
constexpr uint8_t kStrainCondition = 30;
constexpr int32_t kPilotModel = 3;
constexpr int32_t kPoliceType = 10;
constexpr int32_t kPilotLine = 10;
constexpr int32_t kBoatDefinition = 14;
constexpr int32_t kBikeDefinition = 16;
constexpr uint16_t kBikeSample = 807;
constexpr int32_t kWhistleDefinition = 18;
constexpr uint16_t kWhistleSample = 831;
constexpr int32_t kHumDefinition = 10;
constexpr uint16_t kHumFlag = 1u << 12;

// --- horns of the emergency vehicles and impacts ---
constexpr std::array<int32_t, 6> kPoliceHornModels{18, 34, 4, 7, 3, 37};
constexpr int32_t kPoliceHornDefinition = 129;
constexpr uint64_t kPoliceHornWait = 5000;
constexpr uint64_t kImpactWait = 201;
// The row follows the strength of the impact and the column is drawn at random. In the first two
// rows one definition stands twice, so it comes up about two times in three.
constexpr std::array<std::array<int32_t, 3>, 3> kImpactTables{{{135, 136, 135}, {137, 138, 137}, {139, 140, 141}}};

constexpr int32_t kPlayerType = 54;
constexpr int32_t kPedType = 53;
constexpr uint8_t kNoRadio = 32;

// Gives null for a missing record as well as for one without a vehicle, so callers need a single
// check.
cVehicle* VehicleOf(const sSoundEntity* entity) {
    return entity != nullptr ? EntityCast<cVehicle>(entity->vehicle) : nullptr;
}

// Length of the velocity in its own fixed-point units; the speed limits used in the steps are in
// the same units.
int32_t SpeedOf(const sFixedVector& v) {
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(v))));
}

int32_t HorizontalSpeedOf(const sFixedVector& v) {
    // Widened to 64 bits before multiplying, since the squares of fixed-point values can overflow
    // 32 bits.
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(int64_t{v.x} * v.x + int64_t{v.y} * v.y)));
}

}  // namespace

cVehicleSounds::cVehicleSounds(cSoundManager& manager) : mManager(manager) {}

// The player must be the driver, with the player seat flag set and the other flag clear; being a
// passenger is not enough.
bool cVehicleSounds::IsPlayersVehicle(const cVehicle& vehicle, const cEntity& player) {
    const uint16_t seatFlags = vehicle.Seats().Flags();
    return (seatFlags & kSeatFlagPlayer) != 0 && (seatFlags & kSeatFlagOther) == 0 && vehicle.IsDriver(player);
}

void cVehicleSounds::Reset() {
    // Fresh trackers start with step kIdle, record kNoRecord and countdown 0, so the next honk can
    // claim one at once. A clock set through SetClock is left in place.
    mTrackers = {};
    mPlayerGrind = mGrind = 0;
    mCrunchCountdown = 0;
    mLastPoliceHorn = 0;
    mLastImpact = 0;
    mImpactPlayed = false;
}

const sVehicleSoundSet& cVehicleSounds::Set(int32_t set) {
    // A record's byte past the table falls back on the first set rather
    // than reading beyond it.
    return kSets[set >= 0 && set < kSetCount ? static_cast<size_t>(set) : 0];
}

const sVehicleSoundSet& cVehicleSounds::SetOf(const cVehicle& vehicle) {
    // A vehicle without an info record sounds like set 0.
    const sVehicleInfo* info = vehicle.GetInfo(false);
    return Set(info != nullptr ? info->SoundSet() : 0);
}

uint64_t cVehicleSounds::Now() const {
    if (mTestClock != nullptr) return *mTestClock;
    // The platform clock counts seconds; the limits below compare whole milliseconds, so the
    // fraction is dropped.
    return static_cast<uint64_t>(GetClockSeconds() * 1000.0);
}

void cVehicleSounds::SetWanted(uint16_t record, int32_t slot, int32_t frequency) {
    // Pitch drops are subtracted from the sample rate by the callers, so a negative result is
    // raised to 0 here.
    if (sSoundSlot* target = mManager.Slot(record, slot)) target->wantedFrequency = std::max(frequency, 0);
}

void cVehicleSounds::SetSlotVolume(uint16_t record, int32_t slot, int32_t volume) {
    sSoundSlot* target = mManager.Slot(record, slot);
    // The clamp comes before the narrowing to a byte; a negative volume would otherwise wrap to a
    // loud one.
    if (target != nullptr) target->volume = static_cast<uint8_t>(std::clamp(volume, 0, 127));
}

// ===== the frame step =====

void cVehicleSounds::UpdateVehicleRecord(uint16_t record, const sSoundFrame& frame) {
    // The order of the checks matters: the player's own vehicle is tried first, even while the
    // game is paused, and the pause then stops the remaining steps.
    const sSoundEntity* entity = mManager.Record(record);
    if (entity == nullptr) return;
    cVehicle* driven = entity->type == cSoundManager::kTypeVehicle ? VehicleOf(entity) : nullptr;
    if (driven != nullptr && frame.player != nullptr && IsPlayersVehicle(*driven, *frame.player)) {
        // The player's own engine and radio; a road vehicle whose bank is
        // not in yet sounds like any other meanwhile.
        if (mManager.PlayerVehicle().UpdatePlayerVehicle(record, *driven, frame)) return;
    }
    // Placed after the player vehicle step, so that step still runs in a paused game while other
    // records request nothing.
    if (frame.gamePaused) return;
    if (entity->type == 5) {
        UpdateWhistle(record);
        return;
    }
    if (entity->type == 7) {
        UpdateHum(record);
        return;
    }
    cVehicle* vehicle = entity->type == cSoundManager::kTypeVehicle ? VehicleOf(entity) : nullptr;
    if (vehicle == nullptr) return;
    // The vehicle the player drives sounds like this only while its bank
    // loads, with the player's own grind level.
    const bool player = frame.player != nullptr && IsPlayersVehicle(*vehicle, *frame.player);
    // Bikes are the vehicle records' category 1 and tanks their category 5:
    // a tank is a road vehicle with an engine loop, and a bike has its own.
    switch (vehicle->GetVehicleCategory()) {
        case 0:
        case cVehicle::kCategoryTank:
            UpdateRoadVehicle(record, *vehicle, player);
            return;
        case cVehicle::kCategoryBoat:
        case cVehicle::kCategoryBoatLarge:
            UpdateBoat(record, *vehicle);
            return;
        case cVehicle::kCategoryHeli:
            UpdateHeli(record, *vehicle, frame);
            return;
        case cVehicle::kCategoryBike:
            UpdateBike(record, *vehicle);
            return;
        default:
            return;
    }
}

// The siren or alarm is handled before the alive check, so a wrecked vehicle can still sound its
// alarm. Driver lines and crunches need a living vehicle but no running engine; the engine loop
// needs both.
void cVehicleSounds::UpdateRoadVehicle(uint16_t record, cVehicle& vehicle, bool player) {
    // A siren model sounds its siren while the siren is switched on, and
    // then no alarm runs.
    if ((vehicle.GetInfoFlags() & kInfoSiren) != 0 && vehicle.IsSirenOn()) {
        const bool model6 = vehicle.GetModelIndex(false) == kSirenModel;
        const int32_t definition = model6 ? kSirenDefinitionModel6 : kSirenDefinition;
        mManager.PlayEntitySound(definition, kSirenVolume, record, kSirenRange, kNoVariant, true, nullptr, false);
    } else {
        UpdateAlarm(record);
    }
    if (!vehicle.IsAlive()) return;
    DriverLinesAndCrunch(record, vehicle, player);
    if (vehicle.IsEngineRunning()) UpdateEngineLoop(record, vehicle);
}

// typeState[0] holds the alarm kind set by SetVehicleAlarmKind, and typeState[1] a counter that
// raises the pitch and later lowers the volume. The caller must have checked that the record
// exists.
void cVehicleSounds::UpdateAlarm(uint16_t record) {
    sSoundEntity* entity = mManager.Record(record);
    const int32_t kind = entity->typeState[0];
    if (kind != 1 && kind != 2) return;
    int32_t& counter = entity->typeState[1];
    const int32_t slot =
        kind == 1 ? mManager.PlayEntitySound(kAlarmDefinition1, 80, record, 5000, kNoVariant, true, nullptr, false)
                  : mManager.PlayEntitySound(kAlarmDefinition2, 127, record, 200, kNoVariant, true, nullptr, false);
    if (slot >= 0) {
        const int32_t rate = mManager.GetSampleRate(kind == 1 ? kAlarmSample1 : kAlarmSample2);
        // At counter 100 the frequency is the sample rate plus 400 and the volume is 200 - 100 =
        // 100.
        SetWanted(record, slot, rate + 4 * counter);
        // Below counter 74 the difference would pass 126, so the volume given to the play request
        // is kept until then.
        if (kAlarmCounterTop - counter <= 126) SetSlotVolume(record, slot, kAlarmCounterTop - counter);
    }
    // A zero counter is replaced by a random start, so alarms set off together do not run in step.
    if (counter == 0) counter = static_cast<int32_t>(SoundRandom64(100));
    // The ceiling of 200 keeps the volume difference from going below 0.
    counter = std::min(counter + 3, kAlarmCounterTop);
}

// Plays the low loop at its plain rate below speed 3000 and the high loop from there on, with the
// pitch falling as speed grows.
void cVehicleSounds::UpdateEngineLoop(uint16_t record, cVehicle& vehicle) {
    const int32_t speed = static_cast<int32_t>(std::min<int64_t>(SpeedOf(vehicle.GetVelocity()), kEngineSpeedCap));
    // With engine sound switched off the loop is still requested, only at volume 0.
    const int32_t volume = mManager.IsEngineSoundOn() ? kEngineVolume : 0;
    const sVehicleSoundSet& set = SetOf(vehicle);
    if (speed < kEngineHighFrom) {
        const int32_t slot = mManager.PlayEntitySound(kEngineLowDefinition, volume, record, kEngineRange, set.engineLow,
                                                      true, nullptr, false);
        if (slot >= 0) SetWanted(record, slot, mManager.GetSampleRate(set.engineLow));
        return;
    }
    const int32_t slot = mManager.PlayEntitySound(kEngineHighDefinition, volume, record, kEngineRange, set.engineHigh,
                                                  true, nullptr, false);
    // At speed 30000 the drop is 30000 / 15 * 200 >> 12 = 97. Dividing first keeps the product
    // small.
    if (slot >= 0) SetWanted(record, slot, mManager.GetSampleRate(set.engineHigh) - ((speed / 15 * 200) >> 12));
    // The further query and the contact byte: out of the water and touching
    // nothing in particular.
    if ((vehicle.GetInfoFlags() & kInfoTyreNoise) != 0 && !vehicle.IsInWater() &&
        vehicle.GetLastContact() == nullptr) {
        static_assert(kNoContact == 255);
        mManager.PlayEntitySound(kTyreDefinition, 35, record, 600, kNoVariant, true, nullptr, false);
    }
}

// Speaks a line on each frame of grinding and crunches whenever the shared countdown runs out. The
// crunches raise the grind level, which in turn shortens the wait to the next one.
void cVehicleSounds::DriverLinesAndCrunch(uint16_t record, cVehicle& vehicle, bool player) {
    // One level serves the player's vehicle and one serves all others; the crunch countdown is
    // common to both.
    int32_t& level = player ? mPlayerGrind : mGrind;
    if (!vehicle.GetFlagB(cVehicle::kFlagBGrinding)) {
        level = 0;
        return;
    }
    // The random draw happens only at full level, where 91 to 99 out of 0 to 99 picks the second
    // line, about nine times in a hundred.
    const int32_t category = level == kFullGrind && SoundRandom64(100) > 90 ? kGrindCurse : kGrindLine;
    cPedSounds& speech = mManager.PedSounds();
    // Without anyone in seat 0, or with the other seat flag set, the line comes from the vehicle's
    // record; otherwise it comes from the occupant's own record.
    if (!vehicle.Seats().IsSeatTaken(0) || (vehicle.Seats().Flags() & kSeatFlagOther) != 0) {
        speech.PlayPedSpeech(category, record, false, kGrindLineVolume, kGrindLineRange);
    } else if (const cEntity* driver = vehicle.Seats().GetOccupant(0)) {
        speech.PlayPedSpeech(category, driver->SoundSlot(), true, kGrindLineVolume, kGrindLineRange);
    }
    const int16_t old = mCrunchCountdown;
    mCrunchCountdown = static_cast<int16_t>(mCrunchCountdown - 2);
    // The test uses the value before the subtraction. A countdown of 80 falls by 2 a call and the
    // crunch comes on the 40th call, when the old value is 2. After a reset it is 0, so the first
    // grinding call crunches.
    if (old >= 3) return;
    const auto sample = static_cast<uint16_t>(kFirstCrunchSample + SoundRandom64(3));
    mManager.PlayEntitySound(kCrunchDefinition, 127, record, 300, sample, true, nullptr, false);
    level = std::min(level + kGrindStep, kFullGrind);
    // The level sets the wait: 80 after the first crunch (41 * 50 >> 12 = 0) and 30 at full level
    // (4096 * 50 >> 12 = 50).
    mCrunchCountdown = static_cast<int16_t>(80 - (level * 50 >> 12));
}

// The rotor plays unless the frame is inside a helicopter or a script has suppressed it. Poor
// health or the manager's strain switch adds a second sound and bends the rotor's pitch upwards.
void cVehicleSounds::UpdateHeli(uint16_t record, cVehicle& vehicle, const sSoundFrame& frame) {
    if (vehicle.GetTypeId() != cVehicle::kHeliTypeId || !vehicle.IsAlive()) return;
    sSoundEntity* entity = mManager.Record(record);
    // The same word that serves as the alarm counter on road vehicles; here it is the pitch rise
    // built up so far.
    int32_t& strain = entity->typeState[1];
    bool strained = false;
    if (!frame.inHelicopter && mManager.ScriptSwitches().heliRotorSuppressed == 0) {
        const int32_t slot =
            mManager.PlayEntitySound(kRotorDefinition, 127, record, kRotorRange, kNoVariant, true, nullptr, false);
        if (slot >= 0 && (vehicle.GetHealth() <= kStrainCondition || mManager.IsRotorStrained())) {
            strained = true;
            strain = std::min(strain + kStrainStep, kStrainTop);
            SetWanted(record, slot, mManager.GetSampleRate(kRotorSample) + strain);
            mManager.PlayEntitySound(kStrainDefinition, 20, record, kRotorRange, kNoVariant, true, nullptr, false);
        }
    }
    // One frame without strain, or without a rotor slot, drops the whole rise, so the next strain
    // starts again from 15.
    if (!strained) strain = 0;
    const uint16_t seatFlags = vehicle.Seats().Flags();
    // Either seat flag will do, but the driver must be of ped type 10 and the vehicle of model 3.
    if (vehicle.GetModelIndex(false) == kPilotModel && (seatFlags & (kSeatFlagPlayer | kSeatFlagOther)) != 0 &&
        vehicle.GetDriverPedType() == kPoliceType) {
        mManager.PedSounds().PlayPedSpeech(kPilotLine, record, false, 127, 1500);
    }
}

void cVehicleSounds::UpdateBoat(uint16_t record, cVehicle& vehicle) {
    if (!vehicle.IsAlive()) return;
    const sVehicleSoundSet& set = SetOf(vehicle);
    const int32_t slot =
        mManager.PlayEntitySound(kBoatDefinition, 100, record, 200, set.engineLow, true, nullptr, false);
    if (slot < 0) return;
    const int32_t speed = HorizontalSpeedOf(vehicle.GetVelocity());
    const int32_t rate = mManager.GetSampleRate(set.engineLow);
    // From speed 1536 on the pitch drops by speed / 512, so 5120 lowers it by 10. The set's
    // frequency offset applies only below that speed.
    SetWanted(record, slot, speed >= 1536 ? rate - (speed >> 9) : rate + set.frequencyOffset);
}

void cVehicleSounds::UpdateBike(uint16_t record, cVehicle& vehicle) {
    const int32_t slot = mManager.PlayEntitySound(kBikeDefinition, 110, record, 200, kNoVariant, true, nullptr, false);
    if (slot < 0) return;
    const int32_t speed = SpeedOf(vehicle.GetVelocity());
    // Runs 500 above the sample's rate, less speed / 512 from speed 1024 on: at 5120 the result is
    // the rate plus 490.
    SetWanted(record, slot, mManager.GetSampleRate(kBikeSample) + 500 - (speed >= 1024 ? speed >> 9 : 0));
    // Replaces the 110 of the play request on the slot itself, so it has to follow the play.
    SetSlotVolume(record, slot, 50);
}

// Sounds a moving object by the squared horizontal distance it covered since the last frame.
// typeState[0] marks that an earlier position is known.
void cVehicleSounds::UpdateWhistle(uint16_t record) {
    sSoundEntity* entity = mManager.Record(record);
    if (entity->owner == nullptr) return;
    const sFixedVector at = entity->owner->GetPosition();
    // The first frame only stores the place: a record's zeroed position is
    // no movement.
    const bool known = entity->typeState[0] != 0;
    // The difference must be taken before the stored position is overwritten below.
    const auto dx = static_cast<int16_t>(at.x - entity->position.x);
    const auto dy = static_cast<int16_t>(at.y - entity->position.y);
    entity->position = at;
    entity->typeState[0] = 1;
    if (!known) return;
    const int64_t d = int64_t{dx} * dx + int64_t{dy} * dy;
    // The first distance that passes is 0x33000, which shifts to 51 and so gives volume 1; a
    // smaller one would give 0 or less.
    if (d <= 0x32FFF) return;
    // A move of 640 units along one axis gives d = 409600, which shifts to 100, so the volume is
    // 50. The cap keeps a fast object at 127.
    const auto volume = static_cast<int32_t>(std::min<int64_t>((d >> 12) - 50, 127));
    const int32_t slot =
        mManager.PlayEntitySound(kWhistleDefinition, volume, record, 2000, kNoVariant, true, &at, false);
    if (slot < 0) return;
    const int32_t rate = mManager.GetSampleRate(kWhistleSample);
    // The limit is 300 * 4096, where the added pitch just reaches 0. For d = 409600 the result is
    // the rate plus 200.
    SetWanted(record, slot, d < 1228800 ? rate + 300 - static_cast<int32_t>(d >> 12) : rate);
    SetSlotVolume(record, slot, volume);
}

void cVehicleSounds::UpdateHum(uint16_t record) {
    const sSoundEntity* entity = mManager.Record(record);
    // Requested only while the owner's state flag is set; an object without an owner stays silent.
    if (entity->owner == nullptr || (entity->owner->StateBits() & kHumFlag) == 0) return;
    mManager.PlayEntitySound(kHumDefinition, 32, record, 800, kNoVariant, true, nullptr, false);
}

// ===== alarms and horns =====

void cVehicleSounds::SetVehicleAlarmKind(uint16_t record, bool kindA, bool kindB) {
    sSoundEntity* entity = mManager.Record(record);
    if (entity == nullptr) return;
    const cVehicle* vehicle = VehicleOf(entity);
    int32_t kind = 0;
    // Kind B wins when both are asked for. Kind A also needs a vehicle with the siren flag, and in
    // other cases the kind becomes 0, which stops UpdateAlarm from requesting more sound.
    if (kindB) {
        kind = 2;
    } else if (kindA && vehicle != nullptr && (vehicle->GetInfoFlags() & kInfoSiren) != 0) {
        kind = 1;
    }
    entity->typeState[0] = kind;
}

bool cVehicleSounds::HoldsRecord(uint16_t record) const {
    return std::any_of(mTrackers.begin(), mTrackers.end(),
                       [record](const sHornTracker& tracker) { return tracker.record == record; });
}

// Takes a honk request for one vehicle. Boats have no horn, police models may play a single horn
// of their own, and the rest goes to a tracker if one is ready.
void cVehicleSounds::HonkHorn(uint16_t record) {
    const cVehicle* vehicle = VehicleOf(mManager.Record(record));
    if (vehicle == nullptr) return;
    const uint16_t category = vehicle->GetVehicleCategory();
    if (category == cVehicle::kCategoryBoat || category == cVehicle::kCategoryBoatLarge) return;
    const int32_t model = vehicle->GetModelIndex(false);
    const bool police = std::find(kPoliceHornModels.begin(), kPoliceHornModels.end(), model) != kPoliceHornModels.end();
    if (category == 0 && police) {
        const cPlayer* player = PlayerTable().Current();
        // While the player is wanted these models do not honk at all, not even through the
        // trackers.
        if (player == nullptr || player->Wanted().GetLevel() > 0) return;
        // The wait is drawn anew on each call, from 5000 ms upwards, against one clock shared by
        // all these vehicles. If it is not over, the request falls through to the ordinary
        // patterns.
        const uint64_t wait = kPoliceHornWait + SoundRandom16(5000);
        const uint64_t now = Now();
        if (now - mLastPoliceHorn > wait) {
            mManager.PlayEntitySound(kPoliceHornDefinition, 60, record, 1000, kNoVariant, true, nullptr, false);
            mLastPoliceHorn = now;
            return;
        }
    }
    // A vehicle has at most one pattern running; a repeated request also leaves the countdowns
    // untouched.
    if (HoldsRecord(record)) return;
    bool taken = false;
    for (sHornTracker& tracker : mTrackers) {
        if (tracker.step != sHornTracker::kIdle) continue;
        // Idle trackers count down per request that gets here, not per frame.
        if (tracker.countdown > 0) --tracker.countdown;
        // The loop goes on after a tracker is taken, so the remaining idle ones are still counted
        // down by this request.
        if (tracker.countdown != 0 || taken) continue;
        taken = true;
        // This delay matters only once the pattern is over, since a busy tracker is skipped above.
        tracker.countdown = SoundRandom16(25);
        tracker.step = 0;
        tracker.phase = 0;
        tracker.record = record;
        tracker.pattern = static_cast<uint8_t>(SoundRandom16(kPatternCount));
    }
}

void cVehicleSounds::UpdateHornTrackers() {
    for (sHornTracker& tracker : mTrackers) {
        if (tracker.step != sHornTracker::kIdle) StepTracker(tracker);
    }
}

// Phase 0 starts a step and phase 1 counts its frames; a finished step moves to the next, which
// starts on the following call. Idling leaves the countdown alone, so the delay drawn by HonkHorn
// still applies.
void cVehicleSounds::StepTracker(sHornTracker& tracker) {
    const auto idle = [&tracker] {
        tracker.step = sHornTracker::kIdle;
        tracker.phase = 0;
        tracker.record = sHornTracker::kNoRecord;
    };
    const cVehicle* vehicle = VehicleOf(mManager.Record(tracker.record));
    // Must come before the pattern table is indexed. It also frees a tracker whose record no
    // longer has a vehicle.
    if (vehicle == nullptr || tracker.step > 3 || tracker.pattern >= kPatternCount) {
        idle();
        return;
    }
    const sVehicleSoundSet& set = SetOf(*vehicle);
    const sHornStep& step = kHornPatterns[tracker.pattern][tracker.step];
    if (tracker.phase == 0) {
        if (step.kind == kHornEnd) {
            idle();
            return;
        }
        tracker.shortStep = step.kind == kHornShort ? 1 : 0;
        tracker.framesLeft = step.frames;
        const bool shortStep = tracker.shortStep != 0;
        tracker.slot = mManager.PlayEntitySound(shortStep ? kShortHornDefinition : kLongHornDefinition,
                                                kHornTrackerVolume, tracker.record, kHornRange,
                                                shortStep ? set.hornB : set.hornA, true, nullptr, false);
        tracker.phase = 1;
        return;
    }
    // The starting call does not count, so a step of 10 frames ends on the tenth call after it.
    const int32_t left = tracker.framesLeft--;
    if (left == 1) {
        ++tracker.step;
        tracker.phase = 0;
        // The range check has to come first, as step 4 is past the end of the row. Looking ahead
        // frees the tracker at once instead of on the next call.
        if (tracker.step > 3 || kHornPatterns[tracker.pattern][tracker.step].kind == kHornEnd) idle();
        return;
    }
    // A short honk is requested once when its step starts, while a long one is requested again on
    // each frame so that its end can fade.
    if (tracker.shortStep == 0) {
        // The last frames of a long step go 50, 40, 25 as framesLeft falls to 3, 2 and 1.
        const int32_t volume = tracker.framesLeft >= 3 ? kHornTrackerVolume : tracker.framesLeft == 2 ? 40 : 25;
        mManager.PlayEntitySound(kLongHornDefinition, volume, tracker.record, kHornRange, set.hornA, true, nullptr,
                                 false);
    }
}

void cVehicleSounds::ForgetHornRecord(uint16_t record) {
    for (sHornTracker& tracker : mTrackers) {
        if (tracker.record != record) continue;
        tracker.step = sHornTracker::kIdle;
        tracker.phase = 0;
        tracker.record = sHornTracker::kNoRecord;
        // The tracker sits out the next five requests that reach it and can be claimed on the
        // sixth.
        tracker.countdown = kForgottenCountdown;
    }
}

// ===== impacts =====

bool cVehicleSounds::PlayVehicleImpact(uint16_t record, const cEntity* other, int32_t strength) {
    if (record == cSoundManager::kNoRecord) return false;
    if (other != nullptr) {
        const int32_t type = other->GetTypeId();
        // Contact with entity type 54, or with a dead one of type 53, makes no crash sound; the
        // shared clock is not touched either.
        if (type == kPlayerType || (type == kPedType && !other->IsAlive())) return false;
    }
    // One clock for every vehicle, so a pile-up is one crash.
    const uint64_t now = Now();
    // The flag lets the first impact through even when the clock itself is still below 201 ms,
    // since mLastImpact starts at 0.
    if (mImpactPlayed && now - mLastImpact < kImpactWait) return false;
    size_t table = strength < 51 ? 0 : strength < 70 ? 1 : 2;
    const cVehicle* vehicle = VehicleOf(mManager.Record(record));
    // Water changes the choice of sound only; the volume below still follows the strength.
    if (vehicle != nullptr && vehicle->IsInWater()) table = 1;
    const int32_t definition = kImpactTables[table][SoundRandom64(3)];
    const int32_t base = strength < 51 ? strength - 20 : strength < 70 ? strength : strength + 30;
    // Strength 60 gives 60 less a draw of 0 to 29, so 31 to 60. Strength 80 starts from 110, and a
    // weak hit of 20 starts from 0 and is raised to 5.
    const int32_t volume = std::clamp(base - static_cast<int32_t>(SoundRandom64(30)), 5, 127);
    mManager.PlayEntitySound(definition, volume, record, 200, kNoVariant, true, nullptr, false);
    mLastImpact = now;
    mImpactPlayed = true;
    return true;
}

// ===== the forwarders =====

void SetVehicleAlarmKind(uint16_t record, bool kindA, bool kindB) {
    SoundManager().VehicleSounds().SetVehicleAlarmKind(record, kindA, kindB);
}

void HonkHorn(uint16_t record) { SoundManager().VehicleSounds().HonkHorn(record); }

bool PlayVehicleImpact(uint16_t record, const cEntity* other, int32_t strength) {
    return SoundManager().VehicleSounds().PlayVehicleImpact(record, other, strength);
}

uint16_t GetVehicleHornSample(int32_t model) {
    const sVehicleInfo* info = VehicleInfoManager().Record(model);
    // A model without an info record gives set 0's horn B, so the caller always gets a usable
    // sample number.
    return cVehicleSounds::Set(info != nullptr ? info->SoundSet() : 0).hornB;
}

bool PlayerVehicleHasRadio() {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return false;
    const auto* vehicle = EntityCast<cVehicle>(player->GetVehicle());
    // On foot the player has no vehicle and so no radio; station 32 stands for a vehicle without
    // one.
    return vehicle != nullptr && vehicle->GetRadioStation() != kNoRadio;
}

// There is no limit on repeats here, unlike the creaks, so each call requests a sound.
void PlayVehicleDamage(const cVehicle& vehicle) {
    SoundManager().PlayEntitySound(kDamageDefinition, kDamageVolume, vehicle.SoundSlot(), kVehicleSoundRange,
                                   cSoundManager::kNoVariant, true, nullptr, false);
}

void PlayVehicleCreak(uint16_t soundRecord) {
    // The wait is shared by all vehicles: a creak on one record holds back creaks on the others.
    const uint32_t frame = FrameCounter();
    // A frame counter that went back (a new game) ends the wait too.
    if (frame >= gLastCreakFrame && frame - gLastCreakFrame < gCreakWait) return;
    // The draw is 0 or 1, giving definition 148 or 149.
    const int32_t definition = kCreakDefinition + static_cast<int32_t>(SoundRandom64(2));
    SoundManager().PlayEntitySound(definition, kCreakVolume, soundRecord, kVehicleSoundRange, cSoundManager::kNoVariant,
                                   true, nullptr, false);
    gLastCreakFrame = frame;
    gCreakWait = kCreakWaitMin + SoundRandom64(kCreakWaitSpread);
    ++gCreaks;
    gLastCreakRecord = soundRecord;
}

// Counts the creaks requested, not the calls; those ignored during the wait are left out.
uint32_t VehicleCreakCount() { return gCreaks; }

uint16_t LastVehicleCreakRecord() { return gLastCreakRecord; }

void ResetVehicleSounds() {
    gLastCreakFrame = 0;
    // A wait of 0 lets the next creak through whatever the frame counter says. The creak count and
    // last record are kept.
    gCreakWait = 0;
}
