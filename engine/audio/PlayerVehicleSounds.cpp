/*
 * Voices the vehicle the player drives: horn, starter, siren, wheel noises and two looping engine
 * layers, plus the radio station. UpdatePlayerVehicle settles the station first, then hands road
 * vehicles to UpdatePlayerEngine and boats and bikes to simpler steps with one layer. The engine
 * step gathers a plain input struct, runs the one-shot sounds, starts both layers, lets RevStates
 * move gear, revs and layer volumes, and finally writes volume and frequency into the slots it
 * started. Revs are fixed point with 12 fraction bits, so 245760 is 60 whole units, and those
 * units are subtracted from the sample rate of the layers.
 */
#include "engine/audio/PlayerVehicleSounds.h"

#include <algorithm>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/WavStream.h"
#include "engine/core/EntityCast.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Vehicle.h"
#include "platform/base/Clock.h"
#include "platform/base/UserMusic.h"

namespace {

constexpr uint16_t kInfoSiren = 1u << 0;
constexpr uint16_t kInfoTyreNoise = 1u << 6;
constexpr uint16_t kInfoShiftNoise = 1u << 7;

constexpr int32_t kHornDefinition = 71;
constexpr int32_t kRange = 300;
constexpr int32_t kStartDefinition = 144;
constexpr int32_t kClickDefinition = 92;
constexpr uint16_t kClickSample = 401;
constexpr int32_t kSirenDefinitionModel6 = 133;
constexpr int32_t kSirenDefinition = 10;
constexpr int32_t kSirenModel = 6;
constexpr int32_t kScrapeDefinition = 19;
constexpr int32_t kRimDefinition = 145;
constexpr int32_t kRimSpeed = 31744;
constexpr int32_t kStallDefinition = 96;
constexpr int32_t kStallTop = 4096;
constexpr int32_t kStallStep = 600;
constexpr int32_t kLayerADefinition = 49;
constexpr int32_t kLayerBDefinition = 50;
constexpr int32_t kIdleDefinition = 13;
constexpr int32_t kTakeOffDefinition = 87;
constexpr int32_t kAirDefinition = 86;
constexpr int32_t kShiftDefinition = 106;
constexpr int32_t kSprayDefinition = 52;

constexpr int32_t kAccelerateRevs = 245760;
constexpr int32_t kSlowRevCap = 122880;
constexpr int32_t kSlowSpeed = 10000;
// A fall of the drive word by more than this between two engine steps costs kDropRevs, which is 30
// whole units of revs.
constexpr int32_t kDriveDrop = 409600;
constexpr int32_t kDropRevs = 122880;
constexpr int32_t kShiftOver = 81920;
constexpr int32_t kLayerStep = 25;
// Indexed by the gear just entered, this is where the revs restart after a shift: gear 1 at 50
// whole units, gear 2 at 20, the later ones at 0.
constexpr std::array<int32_t, 5> kRevFloors{245760, 204800, 81920, 0, 0};

constexpr int32_t kMoving = 4096;
constexpr uint8_t kHotwireSoundFrom = 56;

// The engine of the vehicle bank behind the game's audio.
class cEngineBank final : public iPlayerVehicleBank {
public:
    int32_t LoadedRow() const override { return AudioEngine().Banks().LoadedRow(cSoundBanks::kVehicleDataSlot); }
    void RequestLoad(int32_t row) override { AudioEngine().RequestBankLoad(row); }
    int32_t SampleRate(int32_t sample) const override { return AudioEngine().GetSampleRate(sample, true); }
};

int32_t LengthOf(const sFixedVector& v) {
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(v))));
}

// Moves by at most step without overshooting: from 30 toward 40 with step 25 gives 40, not 55. A
// value already on target stays there.
int32_t Toward(int32_t value, int32_t target, int32_t step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

bool HasRadio(const cVehicle& vehicle) { return vehicle.GetRadioStation() != cPlayerVehicleSounds::kNoRadio; }

}  // namespace

// Takes a snapshot so that the engine step works on plain values. Without a player, throttle and
// horn keep the struct's defaults, and a vehicle that is not wheeled keeps the defaults of the
// axle and drive fields.
sPlayerEngineInput GatherPlayerEngineInput(const cVehicle& vehicle, const cPlayer* player) {
    sPlayerEngineInput input;
    input.engineRunning = vehicle.IsEngineRunning();
    input.sirenOn = vehicle.IsSirenOn();
    input.infoFlags = vehicle.GetInfoFlags();
    input.model = vehicle.GetModelIndex(false);
    input.speed = LengthOf(vehicle.GetVelocity());
    input.spin = LengthOf(vehicle.GetAngularVelocity());
    input.condition = vehicle.GetHealth();
    if (player != nullptr) {
        const sPlayerVehicleControl& control = const_cast<cPlayer*>(player)->GetVehicleControlState();
        input.throttle = control.throttle > 0;
        // The player's horn byte: the horn request the in-vehicle task made
        // this frame (key or stick), the same the peds around hear.
        input.horn = player->IsHornOn();
    }
    if (const auto* wheeled = EntityCast<cWheeledVehicle>(&vehicle)) {
        const sAxle& front = wheeled->Axle(0);
        const sAxle& rear = wheeled->Axle(1);
        input.airborne = front.onGround == 0 && rear.onGround == 0;
        // This needs the front axle on the ground, so it cannot hold together with airborne, which
        // needs both axles off it.
        input.driveWheelsFree = rear.onGround == 0 && front.onGround != 0;
        input.skidding = front.skidding != 0 || rear.skidding != 0;
        input.sliding = rear.tailSlide != 0;
        input.rimSparks = front.sparks != 0 || rear.sparks != 0;
        input.driveWord = wheeled->Engine().rpm;
        input.driveLimit = wheeled->Engine().maxRpm;
    }
    return input;
}

cPlayerVehicleSounds::cPlayerVehicleSounds(cSoundManager& manager) : mManager(manager) {}

// The bank and clock overrides stay in place. With the last frame at 0, the next engine step
// relies on the cap in UpdatePlayerEngine for a sane dt.
void cPlayerVehicleSounds::Reset() {
    mRevState = kIdle;
    mRevs = mGear = mLayerA = mLayerB = 0;
    mLastFrame = 0;
    mLastSpeed = mLastDrive = 0;
    mStallCountdown = 0;
    mWheelNoise = mWheelHold = 0;
    mHorn = kHornIdle;
    mEngineEdge = 0;
    mHotwireCountdown = 0;
    mHotwireFlag = 0;
    mStationRecheck = 0;
    mPendingStation = kNoStation;
    mNextSpray = 0;
}

uint32_t cPlayerVehicleSounds::Now() const {
    return mTestClock != nullptr ? *mTestClock : GetClockMilliseconds();
}

// An injected bank wins; otherwise a single shared adapter to the audio engine serves all
// instances.
iPlayerVehicleBank& cPlayerVehicleSounds::Bank() const {
    static cEngineBank engineBank;
    return mBank != nullptr ? *mBank : engineBank;
}

// Returns the slot the sound got on the record, which the engine, boat and bike steps pass to Slot
// to overwrite frequency or volume.
int32_t cPlayerVehicleSounds::Play(int32_t definition, int32_t volume, uint16_t record, int32_t distance,
                                   uint16_t variant) {
    return mManager.PlayEntitySound(definition, volume, record, distance, variant, true, nullptr, false);
}

// Works against WheelNoises, which adds 2 per skidding step. With one countdown between steps the
// noise goes 2, 1, 3, so the second skidding step in a row starts the scrape.
void cPlayerVehicleSounds::CountDown() {
    if (mWheelNoise > 0) --mWheelNoise;
    if (mWheelHold > 0) --mWheelHold;
}

// ===== the station memory =====

void cPlayerVehicleSounds::UpdateStationMemory(cVehicle& vehicle, int32_t savedStation) {
    const bool firstFrame = !mManager.WasPlayerInVehicle();
    const bool userMusic = GetUserMusicCount() > 0;
    if (firstFrame || mStationRecheck != 0) {
        mStationRecheck = 0;
        // The saved value is one higher than the station it stands for, so 1 restores station 0,
        // and 0 means nothing to restore. The value kOffPosition restores the position just below
        // off, which is accepted only while user music exists.
        const bool usable = savedStation >= 1 && savedStation <= cWavStream::kOffPosition &&
                            (savedStation != cWavStream::kOffPosition || userMusic);
        if (usable && HasRadio(vehicle)) vehicle.SetRadioStation(static_cast<uint8_t>(savedStation - 1));
    }
    if (firstFrame) {
        mRevState = kIdle;
        mEngineEdge = 0;
        // The first frame back in a vehicle measures from now, not from the
        // last frame the player drove.
        mLastFrame = Now();
    }
    mManager.MarkPlayerInVehicle();
    cWavStream& radio = mManager.Radio();
    const uint8_t station = vehicle.GetRadioStation();
    if (station <= cWavStream::kOffPosition && HasRadio(vehicle)) {
        // A pending station overrides the vehicle's own once and is then used up. It survives
        // while a vehicle with a radio reports a station out of range, but is dropped in a vehicle
        // without a radio.
        if (mPendingStation != kNoStation) {
            vehicle.SetRadioStation(mPendingStation);
            mPendingStation = kNoStation;
        }
        const uint8_t byte = vehicle.GetRadioStation();
        // The user's music position is off while there is none.
        const bool noMusic = byte == cWavStream::kUserMusicPosition && !userMusic;
        radio.SetSelectedPosition(noMusic ? cWavStream::kOffPosition : byte);
        return;
    }
    radio.SetSelectedPosition(cWavStream::kOffPosition);
    if (!HasRadio(vehicle)) mPendingStation = kNoStation;
}

// ===== the step =====

bool cPlayerVehicleSounds::UpdatePlayerVehicle(uint16_t record, cVehicle& vehicle, const sSoundFrame& frame) {
    // Runs ahead of the pause check, so the selected station is kept up to date while the game is
    // paused. The result is false only for a road vehicle whose sound bank is not loaded yet;
    // boats and bikes return true even then.
    UpdateStationMemory(vehicle, frame.radioStation);
    const uint16_t category = vehicle.GetVehicleCategory();
    const bool boat = category == cVehicle::kCategoryBoat || category == cVehicle::kCategoryBoatLarge;
    const bool road = category == 0 || category == cVehicle::kCategoryTank;
    if (road || boat) mManager.MarkEngineRunning(vehicle.IsEngineRunning());
    if (frame.gamePaused) return true;
    if (road) {
        const auto* player = EntityCast<cPlayer>(frame.player);
        return UpdatePlayerEngine(record, vehicle, GatherPlayerEngineInput(vehicle, player));
    }
    if (boat) {
        const auto* boatBody = EntityCast<cBoat>(&vehicle);
        UpdatePlayerBoat(record, vehicle, boatBody != nullptr && boatBody->IsPropellerInWater());
    } else if (category == cVehicle::kCategoryBike) {
        UpdatePlayerBike(record, vehicle);
    }
    return true;
}

// Meant to be called every step until it returns true. While a load is in progress no further
// request goes out, even if that load is for another row; the wanted row is requested once it has
// finished.
bool cPlayerVehicleSounds::BankLoaded(const sVehicleSoundSet& set) {
    const int32_t row = Bank().LoadedRow();
    if (row == set.bankRow) return true;
    if (row != cSoundBanks::kMarkerLoading) Bank().RequestLoad(set.bankRow);
    return false;
}

// Plays at full volume on each step the horn is held, then once at half volume on the first step
// after release. Vehicles with the siren flag do not honk, since their horn input is ignored here.
void cPlayerVehicleSounds::Horn(uint16_t record, const sVehicleSoundSet& set, const sPlayerEngineInput& input) {
    if (input.horn && (input.infoFlags & kInfoSiren) == 0) {
        Play(kHornDefinition, set.hornVolume, record, kRange, set.hornA);
        mHorn = 1;
    } else if (mHorn != kHornIdle) {
        Play(kHornDefinition, set.hornVolume / 2, record, kRange, set.hornA);
        mHorn = kHornIdle;
    }
}

// Leaving the idle rev state cancels the countdown. Otherwise it loses 2 per step, and the starter
// sounds on the one step that begins at 56 or 55: from 58 the steps begin at 58, 56, 54, and only
// the middle one passes both tests.
void cPlayerVehicleSounds::Hotwire(uint16_t record, const sVehicleSoundSet& set) {
    if (mRevState != kIdle) {
        mHotwireCountdown = 0;
        return;
    }
    if (mHotwireCountdown <= 0) return;
    const int32_t before = mHotwireCountdown;
    mHotwireCountdown -= 2;
    if (before > kHotwireSoundFrom) return;
    // Only the first frame at or below the mark starts the engine: the
    // start click clears the flag again, and the starter must not sound
    // twice.
    if (mHotwireFlag == 0 && before + 2 > kHotwireSoundFrom) {
        mManager.SetLevelBSwitch(true);
        Play(kStartDefinition, 127, record, kRange, set.engineStart);
    }
    mHotwireFlag = 1;
    if (mHotwireCountdown < 1) {
        mHotwireCountdown = 0;
        mManager.SetLevelBSwitch(false);
    }
}

// Delays the click by one step after the engine starts: the starting step raises the edge from 1
// to 2 and returns, the following one reaches 3 and plays. A stopped engine clears the edge, so a
// start that dies at once stays silent.
void cPlayerVehicleSounds::StartClick(uint16_t record, bool running) {
    if (mManager.IsEngineRunning() && !mManager.WasEngineRunning()) mEngineEdge = 1;
    if (!running) {
        mEngineEdge = 0;
        return;
    }
    if (mEngineEdge == 0) return;
    ++mEngineEdge;
    if (mEngineEdge <= 2) return;
    mEngineEdge = 0;
    // A hot-wired start has its own sound. The mini-game starts the engine
    // with the countdown, so the click comes due while the countdown still
    // runs, frames before the starter sets the hot-wire flag: the running
    // countdown mutes it too.
    if (mHotwireFlag == 0 && mHotwireCountdown == 0) Play(kClickDefinition, 127, record, 400, kClickSample);
    mHotwireFlag = 0;
}

bool cPlayerVehicleSounds::WheelNoises(uint16_t record, const sPlayerEngineInput& input) {
    if (input.skidding) {
        // The cap keeps the byte from wrapping to 0 during a long skid.
        mWheelNoise = static_cast<uint8_t>(std::min(mWheelNoise + 2, 255));
        if (mWheelNoise >= 3) mWheelHold = 10;
    }
    const bool scraping = mWheelHold > 0 || input.sliding;
    if (scraping) Play(kScrapeDefinition, 30, record, kRange);
    if (input.rimSparks && input.speed >= kRimSpeed) {
        // The volume follows speed in steps of 1024: the threshold 31744 gives 31 - 30 = 1, and
        // 127 is reached at 160768.
        Play(kRimDefinition, std::min((input.speed >> 10) - 30, 127), record, kRange);
    }
    return scraping;
}

// A vehicle in poor condition can misfire on any step, with a draw below 2 out of 100. The
// countdown it sets mutes both engine layers in UpdatePlayerEngine, from 4096 down by 600 per
// step, so for seven steps including this one, and no new misfire starts until it has run out.
void cPlayerVehicleSounds::Stall(uint16_t record, const sPlayerEngineInput& input) {
    if (input.condition >= 80 || mStallCountdown > 0) return;
    if (SoundRandom64(100) >= 2) return;
    const uint16_t sample = SoundRandom64(100) > 49 ? 315 : 314;
    Play(kStallDefinition, 70, record, kRange, sample);
    mStallCountdown = kStallTop;
}

// Crossfades the layers: A grows with revs while B fades, and the two targets add up to about 127.
// At 60 whole units r is 18, so A heads for 35 and B for 91, by at most 25 per step.
void cPlayerVehicleSounds::MoveLayersToward(int32_t revs) {
    const int32_t r = ((revs >> 12) * 1285) >> 12;
    mLayerA = Toward(mLayerA, ((r + 10) * 5201) >> 12, kLayerStep);
    mLayerB = Toward(mLayerB, ((90 - r) * 5201) >> 12, kLayerStep);
}

// First applies events that override the current state, then runs one step of the state machine.
// Rates multiply dt, which is in 1/4096 seconds, so a rate of 100 adds 100 whole units of revs per
// second.
void cPlayerVehicleSounds::RevStates(uint16_t record, const sVehicleSoundSet& set, const sPlayerEngineInput& input,
                                     int32_t dt, bool scraping) {
    const bool moving = input.spin >= kMoving || input.speed != 0;
    // mLastDrive still holds the previous step's value here because the caller updates it
    // afterwards. The 64-bit difference cannot overflow. With revs at 20 whole units the loss of
    // 30 goes below zero, so the gear drops by one and revs restart at 0.
    if ((mRevState == kAccelerating || mRevState == kTopGear) &&
        int64_t{mLastDrive} - input.driveWord > kDriveDrop) {
        mRevs -= kDropRevs;
        if (mRevs < 0) {
            mGear = std::max(mGear - 1, 0);
            mRevs = 0;
        }
    }
    // The order is the priority: flying beats free wheels, which beat the rev hold. The take-off
    // sound belongs to the change of state, so it plays once per jump.
    if (input.airborne && input.spin >= kMoving) {
        if (mRevState != kAirborne && (input.infoFlags & kInfoTyreNoise) != 0) {
            Play(kTakeOffDefinition, 50, record, kRange);
        }
        mRevState = kAirborne;
    } else if (input.throttle && input.driveWheelsFree) {
        mRevState = kWheelsFree;
    } else if (input.revHold) {
        mRevState = kRevHold;
    }
    const auto rate = [&](int32_t gear) { return int32_t{set.revRates[static_cast<size_t>(std::clamp(gear, 0, 4))]}; };
    switch (mRevState) {
        case kIdle:
            if (input.throttle) {
                mRevState = kAccelerating;
                mGear = 0;
                mRevs = kAccelerateRevs;
                break;
            }
            // The layers sink by 1 per step and are cut to 0 together once both are at 25 or less,
            // leaving the idle loop to carry the engine.
            if (mLayerB > 25) --mLayerB;
            if (mLayerA > 25) --mLayerA;
            if (mLayerA < 26 && mLayerB < 26) mLayerA = mLayerB = 0;
            Play(kIdleDefinition, 127, record, kRange, set.engineLow);
            break;
        case kAccelerating:
            if (!input.throttle) {
                mRevState = kCoasting;
                break;
            }
            mRevs += rate(mGear) * dt;
            if (scraping) mRevs += 4096 * static_cast<int32_t>(SoundRandom64(20));
            // Below this speed the engine is held in gear 0 at no more than 30 whole units, which
            // also pulls down the 60 that idle hands over. The cap must precede the upshift test,
            // which reads the capped revs.
            if (input.speed < kSlowSpeed) {
                mGear = 0;
                mRevs = std::min(mRevs, kSlowRevCap);
            }
            // The gear test also guards the index into the limits. Reaching the highest gear goes
            // straight to kTopGear, without the shift pause or its sound.
            if (mGear < kMaxGear && mRevs > set.upshiftLimits[static_cast<size_t>(mGear)]) {
                ++mGear;
                if (mGear < kMaxGear) {
                    mRevState = kShifting;
                    if ((input.infoFlags & kInfoShiftNoise) != 0) Play(kShiftDefinition, 35, record, 200);
                } else {
                    mRevState = kTopGear;
                }
                break;
            }
            MoveLayersToward(mRevs);
            break;
        case kShifting:
            // The layers dip to 10 while revs run on to 20 whole units past the limit of the gear
            // just left, at 120 units per second. Only then do revs fall to the new gear's floor.
            // The throttle is not looked at until the shift is over.
            mLayerA = std::max(mLayerA - 7, 10);
            mLayerB = std::max(mLayerB - 7, 10);
            mRevs += 120 * dt;
            if (mRevs > set.upshiftLimits[static_cast<size_t>(std::max(mGear - 1, 0))] + kShiftOver) {
                mRevs = kRevFloors[static_cast<size_t>(mGear)];
                mRevState = kAccelerating;
            }
            break;
        case kTopGear: {
            if (!input.throttle) {
                mRevState = kCoasting;
                break;
            }
            if (mRevs < set.upshiftLimits[kMaxGear - 1]) mRevs += rate(mGear) * dt;
            // This works out to driveLimit * 4096 / 4915, about 83 percent: a limit of 6000 gives
            // 5000. A drive word below it sends the engine back to gear 0.
            const int64_t floor = ((int64_t{input.driveLimit} << 32) / 4915) >> 20;
            if (input.driveWord < floor) {
                mGear = 0;
                mRevs = 0;
                mRevState = kAccelerating;
            }
            break;
        }
        case kCoasting:
            if (input.throttle) {
                // Going through idle means renewed throttle takes effect one step later and starts
                // again in gear 0, whatever gear the vehicle was coasting in.
                mRevState = kIdle;
                break;
            }
            if (mLayerA > 30) mLayerA = std::max(mLayerA - 5, 30);
            if (mLayerB > 30) mLayerB = std::max(mLayerB - 5, 30);
            mRevs -= 255 * dt;
            if (mRevs < 0) {
                mRevs = 0;
                // Zero revs are not enough: a vehicle still rolling stays in coasting until it
                // stands, so the idle loop does not start under a moving car.
                if (!moving) mRevState = kIdle;
            }
            break;
        case kAirborne:
            if ((input.infoFlags & kInfoTyreNoise) != 0) Play(kAirDefinition, 35, record, 400);
            if (input.airborne && moving) {
                // The override states pin the layers to 90 and 10 and the revs to a fixed value,
                // 150 whole units here, 210 with free wheels and 180 on rev hold. All of them
                // leave through idle, so driving on begins in gear 0.
                mLayerA = 90;
                mLayerB = 10;
                mRevs = 0x96000;
            } else {
                mRevState = kIdle;
            }
            break;
        case kWheelsFree:
            if (input.driveWheelsFree) {
                mLayerA = 90;
                mLayerB = 10;
                mRevs = 0xD2000;
            } else {
                mRevState = kIdle;
            }
            break;
        case kRevHold:
            if (input.revHold) {
                mLayerA = 90;
                mLayerB = 10;
                mRevs = 0xB4000;
            } else {
                mRevState = kIdle;
            }
            break;
        default:
            mRevState = kIdle;
            break;
    }
}

bool cPlayerVehicleSounds::UpdatePlayerEngine(uint16_t record, cVehicle& vehicle, const sPlayerEngineInput& input) {
    const sVehicleSoundSet& set = cVehicleSounds::SetOf(vehicle);
    const uint32_t now = Now();
    // Minutes on foot are not one long frame: dt stops at 100 ms.
    const uint32_t elapsed = std::min<uint32_t>(now - mLastFrame, kMaxFrameMs);
    // Converts milliseconds to 1/4096 seconds, rounding down: 33 ms gives 135 and the 100 ms cap
    // gives 409. The unsigned subtraction above stays right when the clock wraps.
    const auto dt = static_cast<int32_t>(elapsed * 4096 / 1000);
    mLastFrame = now;
    // Sounds before the bank check, so the horn works while the engine samples are still loading.
    Horn(record, set, input);
    if (!BankLoaded(set)) return false;
    if (!input.engineRunning && mHotwireCountdown == 0) return true;
    // Must run before StartClick, which reads the flag and countdown this call leaves behind to
    // mute the click of a hot-wired start.
    Hotwire(record, set);
    StartClick(record, input.engineRunning);
    if ((input.infoFlags & kInfoSiren) != 0 && input.sirenOn) {
        Play(input.model == kSirenModel ? kSirenDefinitionModel6 : kSirenDefinition, 32, record, 400);
    }
    const bool scraping = WheelNoises(record, input);
    Stall(record, input);
    // Both layers start with the volumes of the previous step, just to obtain their slots.
    // RevStates changes the layers afterwards, and the loop below writes the final volume and
    // frequency.
    const int32_t slotA = Play(kLayerADefinition, mLayerA, record, kRange);
    const int32_t slotB = Play(kLayerBDefinition, mLayerB, record, kRange);
    RevStates(record, set, input, dt, scraping);

    mLastSpeed = input.speed;
    mLastDrive = input.driveWord;
    int32_t volumeA = std::clamp(mLayerA + set.volumeOffset, 0, 127);
    int32_t volumeB = std::clamp(mLayerB + set.volumeOffset, 0, 127);
    if (mStallCountdown > 0) {
        volumeA = volumeB = 0;
        mStallCountdown -= kStallStep;
    }
    // Only the volumes are muted; revs and gears keep running, so the engine comes back in the
    // right state.
    if (!mManager.IsEngineSoundOn()) volumeA = volumeB = 0;
    const int32_t pitch = set.frequencyOffset + (mRevs >> 12);
    const std::array<std::pair<int32_t, int32_t>, 2> layers{{{slotA, volumeA}, {slotB, volumeB}}};
    for (size_t k = 0; k < layers.size(); ++k) {
        sSoundSlot* slot = mManager.Slot(record, layers[k].first);
        if (slot == nullptr) continue;
        slot->volume = static_cast<uint8_t>(layers[k].second);
        const int32_t wanted = Bank().SampleRate(static_cast<int32_t>(k)) - pitch;
        // Clamped at 0 and rounded down to a multiple of 4: a rate of 22050 with pitch 60 gives
        // 21990, stored as 21988.
        slot->wantedFrequency = std::max(wanted, 0) & ~3;
    }
    mManager.VehicleSounds().DriverLinesAndCrunch(record, vehicle, true);
    return true;
}

void cPlayerVehicleSounds::UpdatePlayerBoat(uint16_t record, cVehicle& vehicle, bool propellerInWater) {
    const sVehicleSoundSet& set = cVehicleSounds::SetOf(vehicle);
    if (!BankLoaded(set)) return;
    const int32_t slot = Play(kLayerADefinition, 80, record, 200);
    // Out of the water a fixed 100 replaces the speed term, so the engine note no longer follows
    // the boat's speed.
    const int32_t a = propellerInWater ? LengthOf(vehicle.GetVelocity()) >> 9 : 100;
    if (sSoundSlot* target = mManager.Slot(record, slot)) {
        target->wantedFrequency = std::max(Bank().SampleRate(0) + set.frequencyOffset - a, 0);
    }
    if (!propellerInWater) return;
    const uint32_t now = Now();
    // Spray needs a speed of at least 26112, where the shift gives 51. The next time is pulled
    // forward by a, so faster boats spray sooner: with a at 60, a draw of 400 waits 340 ms, while
    // a draw of 20 sets no wait at all.
    if (a > 50 && now > mNextSpray && SoundRandom64(100) < 10) {
        Play(kSprayDefinition, 25, record, 200);
        mNextSpray = now + SoundRandom64(500) - static_cast<uint32_t>(a);
    }
}

void cPlayerVehicleSounds::UpdatePlayerBike(uint16_t record, cVehicle& vehicle) {
    const sVehicleSoundSet& set = cVehicleSounds::SetOf(vehicle);
    if (!BankLoaded(set)) return;
    const int32_t slot = Play(kLayerADefinition, 80, record, 200);
    if (sSoundSlot* target = mManager.Slot(record, slot)) {
        const int32_t speed = LengthOf(vehicle.GetVelocity());
        // Speed lowers the value by 1 per 512 against a fixed 300 on top: at speed 51200 the net
        // shift is +200 from the sample rate plus the set's offset.
        target->wantedFrequency = std::max(Bank().SampleRate(0) + set.frequencyOffset - (speed >> 9) + 300, 0);
    }
}
