/*
 * Runs a touch mini-game for a script as a task on the player and tells the script when it ends.
 * StartPlayerMiniGame looks the app up in the table, builds the task from that row and hands it to
 * the player's primary slot. From then on Process can keep an idle under the task while the app is
 * open. The callback fires when the screen ends or at deletion, and mOneShot decides whether it
 * can be heard twice.
 */
#include "engine/ai/GenericPlayerMiniGameTask.h"

#include <algorithm>

#include "engine/ai/Idle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/CurrentScreen.h"
#include "engine/foundation/EventHandler.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

using T = cGenericPlayerMiniGameTask;

// These apps need settings the table has no column for; StartPlayerMiniGame applies them.
constexpr int32_t kDumpsterStashApp = 65;
constexpr int32_t kBombPlantingApp = 80;
constexpr int32_t kSinkingCarApp = 85;

}  // namespace

// Rows are found by app id, not by position, as the ids have gaps (62 and 63, for instance). A new
// row needs kMiniGameKindCount raised with it, and its parameter count must not exceed
// kParamCount, since that many values are copied into an array of that size.
const std::array<sMiniGameKind, kMiniGameKindCount> kMiniGameKinds{{
    {60, T::kOnFoot, 4, true},     // scratch card
    {61, T::kOnFoot, 1, true},     // Molotov making
    {64, T::kInVehicle, 0, true},  // bomb disposal
    {65, T::kOnFoot, 1, true},     // dumpster weapon stash (idles while open)
    {66, T::kAnyState, 2, true},   // quick trading
    {67, T::kOnFoot, 2, true},     // searching bodies
    {68, T::kOnFoot, 0, true},     // lo-tech gate smash
    {69, T::kOnFoot, 0, true},     // lift gate smash
    {71, T::kOnFoot, 1, true},     // van cutting
    {72, T::kOnFoot, 3, true},     // tattooing
    {73, T::kAnyState, 4, true},   // drug van slash
    {75, T::kOnFoot, 1, true},     // exploding police vans
    {76, T::kOnFoot, 0, true},     // electronic lock smash
    {77, T::kAnyState, 1, false},  // winching: heard at every stage
    {78, T::kOnFoot, 0, true},     // rifle construction
    {79, T::kAnyState, 0, true},   // safe cracking
    {80, T::kAnyState, 4, true},   // bomb planting
    {82, T::kInVehicle, 0, true},  // restart engine
    {83, T::kInVehicle, 0, true},  // car bomb fitting
    {84, T::kOnFoot, 0, true},     // bug planting
    {85, T::kOnFoot, 0, true},     // sinking car
    {86, T::kInVehicle, 0, true},  // engine sabotage
    {87, T::kOnFoot, 0, true},     // deed signing
}};

const sMiniGameKind* FindMiniGameKind(int32_t appId) {
    const auto* found = std::find_if(kMiniGameKinds.begin(), kMiniGameKinds.end(),
                                     [appId](const sMiniGameKind& kind) { return kind.appId == appId; });
    return found != kMiniGameKinds.end() ? found : nullptr;
}

cGenericPlayerMiniGameTask::cGenericPlayerMiniGameTask(int32_t appId, int32_t requiredState,
                                                       const sCallbackHandle& callback, bool oneShot,
                                                       const std::array<int32_t, kParamCount>& params)
    : iAppTask(appId), mRequiredState(requiredState), mCallback(callback), mOneShot(oneShot ? 1 : 0),
      mParams(params) {}

void cGenericPlayerMiniGameTask::Process(sTaskContext& context, sTaskResult& result) {
    iAppTask::Process(context, result);
    if (result.record != nullptr) result.record->miniGame = 1;
    // The base class has run first, so no idle is added to a task that is ending. An idle that has
    // ended is replaced on a later frame, because the sub-task is then null again.
    if (result.remove != 0 || result.finished != 0 || SubTask() != nullptr || mIdleDuringApp == 0) return;
    auto* idle = mIdleFacing != 0 ? new cIdle(cIdle::sHeading{mIdleHeading})
                                  : new cIdle(static_cast<uint32_t>(mIdleKind));
    if (idle != nullptr) SetSubTask(context, idle);
}

void cGenericPlayerMiniGameTask::OnDelete() {
    // A one-shot handle that fired at the screen's end is empty by now and stays silent. One that
    // is not one-shot, such as winching's, is still set and fires here as well.
    FireCallback();
    // Past the app task's own: the app stays for the screen (or the
    // destructor) to close.
    iAITask::OnDelete();
}

bool cGenericPlayerMiniGameTask::CanRun(const sTaskContext& context) const {
    // A context without a ped counts as not in a vehicle: on-foot games may run, in-vehicle games
    // may not.
    const bool inVehicle = context.ped != nullptr && context.ped->GetVehicle() != nullptr;
    switch (mRequiredState) {
        case kOnFoot: return !inVehicle;
        case kInVehicle: return inVehicle;
        default: return true;
    }
}

// Quitting counts as success here just as passing does; only 0 gives false.
bool cGenericPlayerMiniGameTask::OnAppResult(int32_t result, sTaskContext&) { return result != kResultFail; }

void cGenericPlayerMiniGameTask::Cancel() {
    // Cleared before the base class cancels, because CloseApp does nothing while the flag is set.
    mStayInApp = 0;
    iAppTask::Cancel();
}

void cGenericPlayerMiniGameTask::CloseApp() {
    if (mStayInApp != 0) return;
    iCurrentScreen& screen = CurrentScreen();
    // The HUD is opened only if this task's app is still showing; otherwise a screen opened since
    // would be thrown out.
    if (screen.GetCurrentAppId() == GetAppId()) screen.OpenApp(kHudAppId);
}

void cGenericPlayerMiniGameTask::FireCallback() {
    // The cast is unchecked, so a handle's receiver must be a cEventHandler. If it is gone nothing
    // is sent, yet a one-shot handle is still emptied.
    if (auto* receiver = static_cast<cEventHandler*>(mCallback.receiver.Target())) {
        receiver->HandleEvent(mCallback.Index());
    }
    if (mOneShot != 0) mCallback = sCallbackHandle{};
}

int32_t cGenericPlayerMiniGameTask::Param(int32_t index) const {
    return index >= 0 && index < kParamCount ? mParams[static_cast<size_t>(index)] : 0;
}

bool StartPlayerMiniGame(cPed& player, int32_t appId, const sCallbackHandle& callback,
                         std::span<const int32_t> params, int16_t heading) {
    const sMiniGameKind* kind = FindMiniGameKind(appId);
    if (kind == nullptr) return false;
    std::array<int32_t, T::kParamCount> values{};
    // Surplus parameters are dropped and absent ones stay 0. Quick trading takes 2: given three
    // values it keeps the first two, given one its second reads 0.
    const size_t count = std::min(params.size(), static_cast<size_t>(kind->paramCount));
    std::copy_n(params.begin(), count, values.begin());
    auto* task = new cGenericPlayerMiniGameTask(appId, kind->requiredState, callback, kind->oneShot, values);
    if (task == nullptr) return false;
    // These settings are made before GiveTask, so they are in place by the time the player can run
    // the task. The heading is ignored for other apps.
    if (appId == kDumpsterStashApp) task->SetIdleFacing(heading);
    if (appId == kBombPlantingApp) task->SetStayInApp(true);
    if (appId == kSinkingCarApp) task->SetReturnToHudOnAbort(false);
    // On refusal the task was not taken over, so it is deleted here.
    if (!player.GiveTask(task, cTaskManager::kPrimarySlot, true)) {
        delete task;
        return false;
    }
    return true;
}
