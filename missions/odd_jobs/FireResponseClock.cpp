#include "missions/odd_jobs/FireResponseClock.h"

#include <array>

#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace firefigher {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kStepShift = 16;
constexpr int32_t kFramesPerStep = 32;
// A countdown of frames shown as minutes and seconds.
constexpr int32_t kCountdownKind = 2;

constexpr int32_t kSecondFrames = 30;
// Each second's text stands until the next one replaces it.
constexpr int32_t kCountdownTextFrames = 35;
constexpr int32_t kMarkerOnEntity = 4;
constexpr int32_t kTruckBlipColour = 9;
constexpr int32_t kBothDisplays = 0;
constexpr int32_t kPulse = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

int32_t SceneDistance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz)));
}

int32_t ResponseTimeFrames(int32_t baseFrames, int32_t distance) {
    return baseFrames + kFramesPerStep * (distance >> kStepShift);
}

int32_t ResponseClockY(bool phone) { return phone ? 200 : 160; }

// --- the response clock ---

void cResponseTimer::Start(const sCallbackHandle& fail, const sFixedVector& scene, int32_t baseFrames) {
    // A clock started again drops the earlier one's wait and counter.
    Stop();
    failHandle = fail;
    scenePosition = scene;
    const int32_t distance = SceneDistance(Player().GetPosition(), scenePosition);
    distanceSteps = distance >> kStepShift;
    timeLeft = ResponseTimeFrames(baseFrames, distance);
    WaitFrames(kClockDelayFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cResponseTimer::MakeTimer)));
}

void cResponseTimer::Stop() {
    ClearCallbacks();
    if (counter.Exists()) counter.Destroy();
}

void cResponseTimer::MakeTimer() {
    counterFrames = timeLeft;
    counter.Create(MissionHudLeftX(), ResponseClockY(IsPhoneIdiom() != 0), kCountdownKind, kTextResponseClock,
                   &counterFrames, nullptr, 0);
    counter.OnExpired(MakeCallback(MVK_SCRIPT_FN(firefigher::cResponseTimer::DoFail)));
}

void cResponseTimer::DoFail() {
    // Cleared first: the counter calls every frame it stands expired, and
    // the fail handle may start the next clock at once.
    Stop();
    failHandle.Fire();
}

// --- out of the truck ---

void cOutOfVehicleTimer::Start(const sCallbackHandle& tooLong, const sCallbackHandle& back,
                               const Vehicle& fireTruck) {
    tooLongHandle = tooLong;
    backHandle = back;
    truck.Reset();
    truck = fireTruck;
    if (active != 0) return;
    secondsLeft = kOutOfTruckSeconds;
    if (!blip.IsValid() && truck.IsDrivable()) {
        blip = CreateMarkerOnEntity(truck, kMarkerOnEntity, kPulse);
        ConfigureMarker(blip, kTruckBlipColour, kBothDisplays, kFixedOne, 0);
    }
    ClearObjective();
    active = 1;
    SetState(MVK_SCRIPT_FN(firefigher::cOutOfVehicleTimer::OutOfCar));
}

void cOutOfVehicleTimer::OutOfCar() {
    // Without a truck there is nothing to get back into: time is up, so
    // that the job goes on to its end instead of waiting for ever.
    if (secondsLeft < 1 || !truck.IsValid()) {
        ClearCallbacks();
        active = 0;
        tooLongHandle.Fire();
        return;
    }
    if (truck.IsDrivable()) {
        const uint16_t text = secondsLeft >= 2 ? kTextBackInTruck : kTextBackInTruckOneSecond;
        const std::array<int32_t, 1> values{secondsLeft};
        PrintObjectiveFormatted(text, values, PackObjective(kCountdownTextFrames, true, false));
    } else {
        if (secondsLeft > kUndrivableSeconds) secondsLeft = kUndrivableSeconds;
        blip.Clear();
    }
    --secondsLeft;
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(firefigher::cOutOfVehicleTimer::BackInCar)));
    WaitFrames(kSecondFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cOutOfVehicleTimer::Set_OutOfCar)));
}

void cOutOfVehicleTimer::Set_OutOfCar() { SetState(MVK_SCRIPT_FN(firefigher::cOutOfVehicleTimer::OutOfCar)); }

void cOutOfVehicleTimer::BackInCar() {
    if (!Player().GetVehicle().Equals(truck)) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(firefigher::cOutOfVehicleTimer::BackInCar)));
        return;
    }
    ClearObjective();
    blip.Clear();
    ClearCallbacks();
    active = 0;
    backHandle.Fire();
}

}  // namespace firefigher
