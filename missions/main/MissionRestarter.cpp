#include "missions/main/MissionRestarter.h"

#include "engine/foundation/Trace.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/HudTexts.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "script/library/MissionTitler.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr int32_t kInsideTolerance = 4096;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFadeRetryFrames = 2;
constexpr int32_t kLaunchFrames = 10;
constexpr int32_t kTitleFrames = 15;
constexpr uint8_t kSequenceSkipGuard = 60;
// The rampage and the three races start without a title.
constexpr uint32_t kRampage = 836;
constexpr uint32_t kFirstRace = 855;
constexpr uint32_t kLastRace = 857;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

size_t AppendText(std::span<uint16_t> out, size_t at, const uint16_t* text) {
    if (text == nullptr) return at;
    while (*text != 0 && at + 1 < out.size()) out[at++] = *text++;
    return at;
}

}  // namespace

cMissionRestarter::cMissionRestarter()
    : mTap(std::make_shared<cPersistentCallBack<cMissionRestarter>>(
          MakePersistentCallback(this, MVK_SCRIPT_FN(cMissionRestarter::ReLaunchMission)))) {}

cMissionRestarter::~cMissionRestarter() { DebugTrace("cMissionRestarter::~cMissionRestarter()..."); }

void cMissionRestarter::Offer(uint32_t missionId, const sFixedVector& point, cMissionTitler* titler) {
    // An offer made over a standing one takes the old line away first: it
    // would otherwise stay in the help box for good, tapping into the new
    // offer under the old mission's name.
    if (mOffered != 0) Cancel();
    mMissionId = missionId;
    mPoint = point;
    mCountdown = kOfferFrames;
    mOffered = 1;
    mHelpShown = 0;
    mTitler = titler;
    SetState(MVK_SCRIPT_FN(cMissionRestarter::AwaitMessage));
}

void cMissionRestarter::Cancel() {
    ClearCallbacks();
    mOffered = 0;
    if (mHelpShown != 0) HUDText::ClearHelp();
    mHelpShown = 0;
    mArea.Release();
}

size_t cMissionRestarter::BuildOfferLine(std::span<uint16_t> out) const {
    if (out.empty()) return 0;
    size_t at = AppendText(out, 0, GetText(kOfferText));
    // Mission ids are the text ids of the missions' names.
    at = AppendText(out, at, GetText(static_cast<uint16_t>(mMissionId)));
    out[at] = 0;
    return at;
}

void cMissionRestarter::ShowOfferLine() {
    BuildOfferLine(mLine);
    // Renewing a line that is up would only copy it into the brief again
    // every frame.
    using tEntry = Gui::HudTextEntry<Gui::HELP_TEXT_PARAMS>;
    const tEntry* held = TheHelpText().Find(mLine.data());
    if (held == nullptr || held->timer == tEntry::kFinishNow) {
        ShowHelpText(mLine.data(), kLineFrames, false, false, 0, 0, mTap);
    }
    mHelpShown = 1;
}

void cMissionRestarter::AwaitMessage() {
    ClearCallbacks();
    if (mHelpShown != 0) {
        mArea.MakeRound(Player().GetPosition(), kStayRadius, 0, false);
        SetState(MVK_SCRIPT_FN(cMissionRestarter::DoTimer));
        return;
    }
    // The context help puts the line up once the player is free to read it.
    ContextHelp().PresentRestartOffer(*this);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionRestarter::AwaitMessage)));
}

void cMissionRestarter::DoTimer() {
    ClearCallbacks();
    if (mArea.IsValid() && mArea.IsPointInside(Player().GetPosition(), kInsideTolerance)) {
        // Standing by: the offer keeps.
    } else {
        // Once left, the circle is gone for good.
        mArea.Release();
        if (mCountdown > 0) --mCountdown;
    }
    if (mCountdown == 0) {
        Cancel();
        return;
    }
    ShowOfferLine();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionRestarter::DoTimer)));
}

void cMissionRestarter::ReLaunchMission() {
    ClearCallbacks();
    const PlayerIndexHandle screen = GetPlayer(0);
    if (IsFadedOut(screen, true, false) || IsFading(screen, true, false)) {
        // Ignored while a fade runs; the countdown goes on.
        WaitFrames(kFadeRetryFrames, MakeCallback(MVK_SCRIPT_FN(cMissionRestarter::DoTimer)));
        return;
    }
    if (Player().IsWastedOrBusted()) {
        Cancel();
        return;
    }
    mArea.Release();
    TakePlayerControl(0, 0);
    HUDText::ClearHelp();
    // The line is gone: a later cancel must not take another help with it.
    mHelpShown = 0;
    MissionDirector().SetMissionActive(true);
    if (IsFadedOut(screen, true, false)) {
        SetState(MVK_SCRIPT_FN(cMissionRestarter::PreLaunch));
        return;
    }
    FadeOut(screen, kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cMissionRestarter::PreLaunch)), false, true);
}

void cMissionRestarter::PreLaunch() {
    ClearCallbacks();
    ClearScriptTexts();
    ClearAllHelp();
    ClearCentredMessage();
    ClearBigMessageLines();
    EndPdaMiniGame();
    const ScriptPlayer& player = Player();
    player.AbortTasks();
    Vehicle vehicle;
    int32_t seat = 0;
    if (player.GetVehicleAndSeat(vehicle, seat)) {
        player.WarpOutOfVehicleTo(mPoint, 1, 1);
    } else {
        player.SetPosition(mPoint, 1);
    }
    RestoreGameCamera(GetPlayer(0), 1, 0, 0, 0);
    WaitFrames(kLaunchFrames, MakeCallback(MVK_SCRIPT_FN(cMissionRestarter::DoLaunch)));
}

void cMissionRestarter::DoLaunch() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    if (player.GetWantedLevel() > 0) player.SetWantedLevel(0, false, true, true);
    SetNextSequenceSkipGuard(kSequenceSkipGuard);
    StartMission(mMissionId);
    MissionDirector().SetMissionActive(false);
    const bool untitled = mMissionId == kRampage || (mMissionId >= kFirstRace && mMissionId <= kLastRace);
    if (!untitled && mTitler != nullptr) mTitler->ScheduleTitle(static_cast<int32_t>(mMissionId), kTitleFrames);
    Cancel();
}

namespace {

// Not a static object: a process must not outlive the script runtime's
// pools and probe at program exit.
cMissionRestarter* gRestarter = nullptr;

}  // namespace

cMissionRestarter& MissionRestarter() {
    if (gRestarter == nullptr) gRestarter = new cMissionRestarter();
    return *gRestarter;
}

bool HasMissionRestarter() { return gRestarter != nullptr; }

void ReleaseMissionRestarter() {
    delete gRestarter;
    gRestarter = nullptr;
}

void ForgetRestartTitler(const cMissionTitler* titler) {
    if (gRestarter != nullptr) gRestarter->ForgetTitler(titler);
}
