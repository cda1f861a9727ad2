/*
 * Runs the hot-wiring screen as a task while the player sits in the car. Each frame the base class
 * steps the screen first, then Process fills the hot-wire fields of the frame record and looks for
 * a wish to leave. OnAppResult turns the screen's result into effects on the vehicle, a sound and
 * a player event. Giving up takes the same path: Process starts the exit task and then calls
 * OnAppResult itself.
 */
#include "engine/ai/PlayerInVehicleHotwire.h"

#include "engine/ai/ExitCar.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/EventDispatcher.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/vehicles/HotWireRecord.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kExitVehicleAction = 3;

// The hot-wiring game is up.
bool IsHotwireAppShown() {
    const iCurrentScreen& screen = CurrentScreen();
    // The id alone is not enough: it counts only while the screen also reports a current app.
    return screen.GetCurrentAppId() == cPlayerInVehicleHotwire::kHotwireAppId && screen.HasCurrentApp();
}

// A ped that is no player, or a player without a listener, posts nothing.
void PostPlayerEvent(cPed* ped, uint8_t word) {
    auto* player = dynamic_cast<cPlayer*>(ped);
    if (player == nullptr) return;
    if (cPlayerListener* listener = player->GetPlayerListener()) PostEvent(listener->PlayerEvent(word));
}

}  // namespace

cPlayerInVehicleHotwire::~cPlayerInVehicleHotwire() { iAppTask::CloseApp(); }

void cPlayerInVehicleHotwire::Process(sTaskContext& context, sTaskResult& result) {
    // The base goes first, so the sub-task and state tests below see what this frame's step left
    // behind.
    iAppTask::Process(context, result);
    if (SubTask() != nullptr) return;
    sProcessContext* record = result.record;
    if (record != nullptr) {
        // The holder's run byte is taken back, and the byte it copies after
        // the frame tells it that the player is busy with the screen.
        record->taskRun = 0;
        record->taskByte = 1;
    }

    const bool seated = context.vehicle != nullptr && context.ped != nullptr && context.ped->GetVehicle() != nullptr;
    const uint8_t state = State();
    // Losing the seat while the screen runs cancels the task; that frame reads no exit request.
    if (state == kStateRunning && !seated) {
        Cancel();
    } else if (state == kStateRunning || state == kStateEnded || state == kStateKept) {
        auto* player = dynamic_cast<cPlayer*>(context.ped);
        bool exit = player != nullptr && player->GetControlLayout().IsJustPressed(kExitVehicleAction);
        const bool hotwireShown = IsHotwireAppShown();
        if (hotwireShown && CurrentScreen().CurrentAppAsksToExit()) exit = true;
        if (record != nullptr) record->hotwireExit = exit ? 1 : 0;
        if (exit && seated) {
            // The screen sounds the alarm of the car left half hot-wired.
            if (hotwireShown) CurrentScreen().OnCurrentAppAbandoned();
            // The ped takes over the exit task only when GiveTask accepts it; a refused one still
            // belongs to this method and is deleted here.
            auto* leave = new cExitCarPlayer(context.vehicle, context.ped);
            if (leave != nullptr && !context.ped->GiveTask(leave, cTaskManager::kSecondarySlot, true)) delete leave;
            result.EndKeepingOutcome();
            // With the screen already gone the result is taken as 0, so leaving counts as a failed
            // attempt.
            OnAppResult(hotwireShown ? CurrentScreen().CurrentAppResult() : 0, context);
        }
    }
    if (record != nullptr) {
        record->hotwireMove[0] = 0;
        record->hotwireMove[1] = 0;
    }
}

bool cPlayerInVehicleHotwire::CanRun(const sTaskContext& context) const {
    return context.ped != nullptr && context.ped->GetVehicle() != nullptr;
}

bool cPlayerInVehicleHotwire::OnAppResult(int32_t result, sTaskContext& context) {
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    auto* player = dynamic_cast<cPlayer*>(context.ped);
    // The sound and the event do not depend on the vehicle: they follow even when the context
    // holds no cVehicle.
    if (result != 0) {
        if (vehicle != nullptr) {
            if (player != nullptr) RecordHotwire(player->GetHotWireRecord(), *vehicle);
            vehicle->Unmark();
            vehicle->SetEngineRunning(true);
        }
        // The player's engine plays its starter in place of the start click.
        SoundManager().PlayerVehicle().StartHotwire();
        PostPlayerEvent(context.ped, kPlayerEventHotwireSucceeded);
    } else {
        if (vehicle != nullptr) vehicle->SetFlagA10(true);
        PostPlayerEvent(context.ped, kPlayerEventHotwireFailed);
    }
    return result != 0;
}

int32_t GetHotwireDifficulty(const cVehicle& vehicle) { return static_cast<int32_t>(vehicle.GetAlarmKind()); }

int32_t GetHotwireDifficultyCount(const sHotWireRecord& record, int32_t difficulty) {
    return GetHotwireCount(record, difficulty);
}
