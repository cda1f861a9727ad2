/*
 * Runs the tutorial's help texts and the scene shown when the player is released after a death or
 * an arrest. A single cContextHelp object works as a script process: Recheck asks whether help may
 * be shown, Check then walks the topics in order of priority, and Rearm clears the callbacks and
 * sets up the subscriptions and waits that lead to the next pass. Progress flags remember which
 * hints are spent, while members such as mHelpUp and mBusy describe the present moment. A release
 * breaks into this loop through OnWastedOrBusted, hands over to cBustedWastedCamera and comes back
 * through CameraDone.
 */
#include "missions/main/ContextHelp.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/Pda.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace {

// Positions are fixed point with 12 fractional bits, so 1.0 is 4096 and a height of 2.5 is 10240.
constexpr int32_t kUnit = 4096;

// The cast cuts towards zero: 330.2 * 4096 is 1352499.2 and is stored as 1352499.
constexpr sFixedVector At(double x, double y, double z) {
    return {static_cast<int32_t>(x * kUnit), static_cast<int32_t>(y * kUnit), static_cast<int32_t>(z * kUnit)};
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool Replay() { return ReplayMgr().IsReplayMode(); }

bool Flag(uint32_t n) { return GetProgressFlag(n); }

// The first e-mail of the story and the hint texts of the tutorial.
constexpr int32_t kFirstMail = 1335;
constexpr uint16_t kWeaponPickupHint = 368;
constexpr uint16_t kWeaponNamesText = 294;
constexpr int32_t kWeaponHintFrames = 10;
// The touch controls that pulse with their hints, and for how long.
constexpr int32_t kMoveControl = 0;
constexpr int32_t kHornControl = 2;
constexpr float kControlPulseSeconds = 7.0f;
constexpr uint16_t kDamagedHint = 326;
// The once-only help's own show time, and the dynamic help's.
constexpr int32_t kDynamicRefreshFrames = 240;

// The vehicle the player sits in; an empty handle on foot.
Vehicle PlayerVehicle() { return Player().GetVehicle(); }

bool OnFoot() { return !PlayerVehicle().IsValid(); }

// The car model class the vehicle hints are keyed on.
int32_t VehicleModel() { return PlayerVehicle().GetModelIndex(); }

// One of the texts that the topics table gives a flag.
struct sTopic {
    int32_t topic;
    uint16_t text;
    uint32_t flag;
};
// Flags 4, 6 and 7 are also the ones TutorialTopics tests for texts 290, 292 and 305, so a topic
// shown by either route is spent for both.
constexpr std::array<sTopic, 5> kTopics{{{4, 290, 4}, {6, 292, 6}, {7, 305, 7}, {19, 345, 19}, {20, 346, 20}}};
// Asking for this topic counts as a success although no text goes up and no flag is set.
constexpr int32_t kSilentTopic = 5;

// Made by the first call of ContextHelp(). The free functions that only ask about it test for
// null, so that a query doesn't create it.
cContextHelp* gContextHelp = nullptr;

}  // namespace

// ---- the busted/wasted camera ----

std::array<char, 32> cBustedWastedCamera::SequenceName(bool police, int32_t index) {
    // An index out of range leaves the name empty, which Play takes as having no scene. File
    // numbers start at 1 and have two digits: hospital 0 gives CSS_Hospital01.seq, police station
    // 11 gives CSS_PoliceStation12.seq, which still fits the 32 characters.
    std::array<char, 32> name{};
    const int32_t count = police ? kPoliceStations : kHospitals;
    if (index < 0 || index >= count) return name;
    std::snprintf(name.data(), name.size(), police ? "CSS_PoliceStation%02d.seq" : "CSS_Hospital%02d.seq",
                  static_cast<int>(index + 1));
    return name;
}

void cBustedWastedCamera::Play(bool police, int32_t index, const sCallbackHandle& done) {
    // Stored before the test below, so a second Play during a scene doesn't restart it but does
    // replace the callback that its end will fire.
    mDone = done;
    if (mPlaying != 0) return;
    ClearBrief();
    PrintCentredText(kReleaseText, 0, kReleaseTextFrames, 0);
    LoadMissionText("BUSWAS");
    const std::array<char, 32> name = SequenceName(police, index);
    mSequence = name[0] != '\0' ? LoadSequence(name.data(), 0) : -1;
    if (mSequence < 0) {
        // Nothing to show: the release goes on as if the scene had ended.
        mDone.Fire();
        return;
    }
    // Must be set before the scene starts, because Finish ignores an end event while mPlaying is 0
    // and the release would then never go on.
    mPlaying = 1;
    SetSequenceFlags(mSequence, false, false);
    SetSequenceCallback(mSequence, 27, SeqMakeCallback(MVK_SCRIPT_FN(cBustedWastedCamera::OnEnd)));
    SetSequenceCallback(mSequence, 28, SeqMakeCallback(MVK_SCRIPT_FN(cBustedWastedCamera::OnEnd)));
    SetSequenceCallback(mSequence, 0, SeqMakeCallback(MVK_SCRIPT_FN(cBustedWastedCamera::OnCue)));
    PlaySequence(mSequence, 0, 0, true, false, true, false);
}

void cBustedWastedCamera::OnCue() { PlaySound(kCueSound, 127, 2, false, 0, 63); }

void cBustedWastedCamera::OnEnd() { Finish(); }

void cBustedWastedCamera::Finish() {
    // Events 27 and 28 both come at the scene's end; only the first ends
    // it, the second finds it over (the held handle would fire again).
    if (mPlaying == 0) return;
    // Cleared before the callback fires, so that a callback which starts another scene isn't
    // turned away by the mPlaying test in Play.
    mPlaying = 0;
    mSequence = -1;
    mDone.Fire();
}

// ---- the context help ----

const std::array<sFixedVector, cBustedWastedCamera::kHospitals> cContextHelp::kHospitalPlaces{
    At(267.56, -292.51, 0), At(330.2, 107.81, 2.5), At(-1181.56, -363.41, 0), At(-1828.62, 1125.59, 0),
    At(-54.01, 1844.42, 0)};

const std::array<sFixedVector, cBustedWastedCamera::kPoliceStations> cContextHelp::kPolicePlaces{
    At(-119.38, -999.56, 0), At(323.61, -668.82, 0),   At(1336.44, -40.24, 0),  At(340.29, 146.5, 2.5),
    At(-54.07, 1888.01, 0),  At(-680.8, 1327.51, 0),   At(-1822.84, -889.98, 2.5), At(-989.86, -838.6, 0),
    At(-1862.17, -198.3, 0), At(-1263.39, 345.32, 1),  At(-1180.91, 1000.29, 0), At(-1867.42, 877.23, 0)};

// Returns the index within the list that matched, and tells through police which list that was.
// Hospitals win over police stations. With no match the result is -1 and police keeps the caller's
// value.
int32_t cContextHelp::FindReleasePlace(const sFixedVector& position, bool& police) {
    // The place test is square, as the game's other point tests are: within
    // 4 units on each axis, with a unit's tolerance.
    const auto near = [&](const sFixedVector& place) {
        const int64_t reach = kReleaseRadius + kReleaseTolerance;
        // The differences are taken in 64 bits, since two 32-bit coordinates far apart on opposite
        // sides of zero could overflow an int32_t.
        return std::llabs(int64_t{position.x} - place.x) <= reach && std::llabs(int64_t{position.y} - place.y) <= reach &&
               std::llabs(int64_t{position.z} - place.z) <= reach;
    };
    // The hospital loop doesn't stop at a match, so the last one in reach counts; the police loop
    // below returns the first.
    int32_t found = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(kHospitalPlaces.size()); ++i) {
        if (near(kHospitalPlaces[i])) found = i;
    }
    if (found >= 0) {
        police = false;
        return found;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(kPolicePlaces.size()); ++i) {
        if (near(kPolicePlaces[i])) {
            police = true;
            return i;
        }
    }
    return -1;
}

// The index is shared by kMilestones and mMilestones. An id that is no milestone gives -1, which
// callers must test before indexing.
int32_t cContextHelp::MilestoneIndex(uint32_t missionId) const {
    for (size_t i = 0; i < kMilestones.size(); ++i) {
        if (kMilestones[i] == missionId) return static_cast<int32_t>(i);
    }
    return -1;
}

// Seen means that MissionDoneHook has marked the milestone, which is not the same as the mission
// being complete: after a load a mission can be complete and still unseen. An id outside
// kMilestones is never seen.
bool cContextHelp::IsMilestoneSeen(uint32_t missionId) const {
    const int32_t index = MilestoneIndex(missionId);
    return index >= 0 && mMilestones[static_cast<size_t>(index)] != 0;
}

// The two switches lift one test each: allowOverHelp the one for help already on screen, force the
// one for the objective text. Locked input, a fade and a dead or arrested player refuse help
// whatever the caller passes.
bool cContextHelp::IsHelpPossible(bool allowOverHelp, bool force) const {
    if (IsPlayerInputLocked(GetPlayer(0))) return false;
    if (IsFadedOut(GetPlayer(0), true, false) || IsFading(GetPlayer(0), true, false)) return false;
    if (!allowOverHelp && (mHelpUp != 0 || GetCurrentHelpText() != kNoHelpText)) return false;
    if (Player().IsWastedOrBusted()) return false;
    return force || !IsObjectiveTextType4();
}

// The text and the members that describe it must go together: with mHelpUp left set,
// IsHelpPossible would go on refusing. The restart line is only forgotten here; cancelling the
// restarter's offer is done in Check.
void cContextHelp::ClearAllHelp() {
    ClearHelp();
    mHelpUp = 0;
    mCheckHelpUp = 0;
    mRestartLineUp = 0;
    mDynamicText = nullptr;
}

// Brings back only the parts that a hint of this class has hidden and noted in mHudHidden, so
// parts hidden by others are left alone and a second call does nothing.
void cContextHelp::RestoreHud() {
    for (size_t part = 0; part < mHudHidden.size(); ++part) {
        if (mHudHidden[part] == 0) continue;
        SetHudOverlayPartVisible(static_cast<int32_t>(part), 1);
        mHudHidden[part] = 0;
    }
}

void cContextHelp::SubscribeWeaponHints() {
    // The refused pick-up leads to the weapon hint, a new weapon to the
    // hint that names it.
    Player().OnWeaponPickupRefused(MakeCallback(MVK_SCRIPT_FN(cContextHelp::WeaponHintA)));
    Player().OnWeaponGiven(MakeCallback(MVK_SCRIPT_FN(cContextHelp::WeaponHintB)));
}

void cContextHelp::SubscribeRelease() {
    const sCallbackHandle release = MakeCallback(MVK_SCRIPT_FN(cContextHelp::OnWastedOrBusted));
    Player().OnBusted(release);
    Player().OnDeath(release);
}

// Waits lead to Recheck and not to Check, because the screen or the controls may have been taken
// in the meantime.
void cContextHelp::WaitCheck(int32_t frames) { WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cContextHelp::Recheck))); }

// Drops all waits and subscriptions and builds the basic set again; whatever TutorialTopics had
// subscribed is gone until a pass gets that far once more. With restoreHud false it waits the
// given frames, the time a text is up, and then runs itself again with restoreHud true, which
// brings the HUD back and waits kRecheckFrames. In that second form frames matters only by being
// zero or not; zero sets no timer.
void cContextHelp::Rearm(bool restoreHud, int32_t frames) {
    ClearCallbacks();
    if (restoreHud) RestoreHud();
    // The respawn opens the tutorial screen as soon as the first mission is
    // done, and only the release scene takes it down again. A loaded game
    // sees its milestones at the first check, which a death or arrest soon
    // after loading comes before (and the screen then keeps the check from
    // running): the release is listened for from the mission record itself.
    if (IsMilestoneSeen(945) || IsMissionComplete(945)) {
        if (Player().IsWastedOrBusted()) {
            OnWastedOrBusted();
            return;
        }
        SubscribeRelease();
    }
    // When the prompt goes up, its own call of Rearm has already made the subscriptions and the
    // wait, so this outer call must stop here and not add a second set.
    if (IsMissionRunning() && TripSkip().IsSkipAvailable() && !TripSkip().IsPromptShown() &&
        IsHelpPossible(false, false) && ShowTripSkipPrompt()) {
        return;
    }
    SubscribeWeaponHints();
    if (frames == 0) return;
    if (restoreHud) {
        WaitCheck(kRecheckFrames);
    } else {
        WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cContextHelp::RearmRestore)));
    }
}

void cContextHelp::RearmRestore() { Rearm(true, kRefreshFrames); }

// The two refusals differ: if a text is already up nothing is touched, but if help isn't possible
// for another reason the callbacks are rebuilt so that the tutorial tries again later.
bool cContextHelp::ShowHint(uint16_t textId, int32_t duration) {
    if (mHelpUp != 0 || GetCurrentHelpText() != kNoHelpText) return false;
    if (!IsHelpPossible(false, false)) {
        Rearm(true, kRefreshFrames);
        return false;
    }
    // Set before Rearm is called: its trip skip test asks IsHelpPossible, which must find this
    // hint up or the prompt would replace it at once.
    mHelpUp = 1;
    mLastShown = textId;
    ShowHelpTextWithCallback(textId, duration, true, false);
    Rearm(false, duration);
    return true;
}

bool cContextHelp::ShowHelp(uint16_t textId, bool now, int32_t duration, bool force, const sCallbackHandle& callback) {
    return ShowHelpWith(textId, now, duration, force, callback);
}

bool cContextHelp::ShowHelp(uint16_t textId, bool now, int32_t duration, bool force,
                            std::shared_ptr<cPersistentCallBack_Base> callback) {
    return ShowHelpWith(textId, now, duration, force, std::move(callback));
}

// Asking for the text that is already up only starts its time again. Without now the request
// becomes a plain ShowHint, which gives way to any text on screen and takes no callback; with now
// it may replace one, and the callback is handed on with the text.
template <class Callback>
bool cContextHelp::ShowHelpWith(uint16_t textId, bool now, int32_t duration, bool force, Callback&& callback) {
    if (mHelpUp != 0 && GetCurrentHelpText() == textId) {
        RestartCurrentHelp();
        Rearm(false, kRefreshFrames);
        return true;
    }
    if (!force && IsObjectiveTextType4()) return false;
    if (!now) {
        if (mHelpUp != 0 || GetCurrentHelpText() != kNoHelpText) return false;
        return ShowHint(textId, duration);
    }
    if (!IsHelpPossible(true, force)) return false;
    mHelpUp = 1;
    mLastShown = textId;
    ShowHelpTextWithCallback(textId, duration, true, false, 0, 0, std::forward<Callback>(callback));
    Rearm(false, duration);
    return true;
}

// The flag is set here but not tested: keeping a hint to a single showing is up to the caller. The
// objective text never holds this help back, as IsHelpPossible is asked with force.
bool cContextHelp::ShowOnceHelp(uint16_t textId, uint32_t flag, bool defer, bool overHelp) {
    if (mHelpUp != 0 && GetCurrentHelpText() == textId) {
        RestartCurrentHelp();
        Rearm(false, kRefreshFrames);
        return true;
    }
    if (IsHelpPossible(overHelp, true)) {
        mHelpUp = 1;
        mLastShown = textId;
        ShowHelpTextWithCallback(textId, kOnceHelpFrames, true, false);
        Rearm(false, kRefreshFrames);
        if (flag != kNoFlag) SetProgressFlag(flag, true);
        return true;
    }
    // There is one slot, so a later deferred text replaces an earlier one. MilestoneHints takes it
    // up again with the same flag and the same leave to cover other help.
    if (defer) {
        mDeferred = 1;
        mDeferredText = textId;
        mDeferredFlag = flag;
        mDeferredMode = overHelp ? 1 : 0;
    }
    return false;
}

// The flag is set only after the text went up, so a topic that was refused can be asked for again.
// With ignoreFlag a spent topic is shown once more.
bool cContextHelp::ShowHelpById(int32_t topic, bool now, bool ignoreFlag, int32_t duration) {
    if (topic == kSilentTopic) return true;
    const sTopic* found = nullptr;
    for (const sTopic& entry : kTopics) {
        if (entry.topic == topic) found = &entry;
    }
    if (found == nullptr) return false;
    if (!ignoreFlag && Flag(found->flag)) return false;
    if (!now && (mHelpUp != 0 || GetCurrentHelpText() != kNoHelpText)) return false;
    if (!ShowHelp(found->text, now, duration, false)) return false;
    SetProgressFlag(found->flag, true);
    return true;
}

// Such a text has no id, so the pointer tells whether it is the one already up; equal words at
// another address count as a new text. It may replace help on screen, and force lifts only the
// test for locked input.
bool cContextHelp::ShowDynamicHelp(const uint16_t* text, int32_t duration, bool force) {
    if (text == nullptr) return false;
    if (mHelpUp != 0 && mDynamicText == text) {
        RestartCurrentHelp();
        Rearm(false, kDynamicRefreshFrames);
        return true;
    }
    if (!force && IsPlayerInputLocked(GetPlayer(0))) return false;
    if (IsFading(GetPlayer(0), true, false)) return false;
    const cPlayer* player = Player().GetPlayer();
    if (player != nullptr && player->IsInMiniGameTask()) return false;
    mHelpUp = 1;
    mDynamicText = text;
    ShowHelpText(text, duration, true, false, 0, 0);
    Rearm(false, kDynamicRefreshFrames);
    return true;
}

// The test comes before ShowHint because that would rebuild the callbacks on a refusal; this way a
// refused call leaves them as they were.
bool cContextHelp::ShowHint364() {
    if (!IsHelpPossible(false, false)) return false;
    if (!ShowHint(364, kRefreshFrames)) return false;
    SetProgressFlag(56, true);
    return true;
}

// Text 311 comes once, under flag 32. From then on text 312 is shown whenever this is called with
// no wanted level, as it has no flag to spend.
void cContextHelp::ShowWantedHints() {
    if (!Flag(32)) {
        ShowOnceHelp(311, 32, false, false);
    } else if (Player().GetWantedLevel() == 0) {
        ShowOnceHelp(312, kNoFlag, false, false);
    }
}

// While held, Check stops before the milestone hints and the tutorial topics; releases and the
// mail step still run. With help up or a release under way only the wish is stored, and the pass
// that comes later reads it.
void cContextHelp::SetHold(bool hold) {
    const bool changed = (mHold != 0) != hold;
    mHold = hold ? 1 : 0;
    if (mBusy != 0 || mHelpUp != 0) return;
    if (hold) {
        SetState(MVK_SCRIPT_FN(cContextHelp::Recheck));
    } else if (changed) {
        Rearm(false, kOnceHelpFrames);
    }
}

void cContextHelp::DismissHelp() {
    if (mHelpUp == 0) return;
    ClearAllHelp();
    Rearm(true, kRefreshFrames);
}

// Clears first, since Recheck turns back while mHelpUp is set. Nothing is held back afterwards;
// SetHold is the call for that.
void cContextHelp::Pause() {
    if (mHelpUp != 0) ClearAllHelp();
    SetState(MVK_SCRIPT_FN(cContextHelp::Recheck));
}

// The request stays noted until ResetTutorial, and TutorialTopics answers it with hint 307. With
// help up only the note is made, because Recheck would turn back anyway.
void cContextHelp::RequestCheck() {
    if (mCheckRequested != 0 || IsPlayerInputLocked(GetPlayer(0))) return;
    mCheckRequested = 1;
    if (mHelpUp == 0) SetState(MVK_SCRIPT_FN(cContextHelp::Recheck));
}

void cContextHelp::RequestPaidMissionHelp() {
    if (mPaidMissionRequested != 0) return;
    mPaidMissionRequested = 1;
    if (mHelpUp == 0) SetState(MVK_SCRIPT_FN(cContextHelp::Recheck));
}

// True only when the offer's line is really on screen. The offer is made to a living player
// outside missions, minigames and the PDA's high apps, on foot or in a vehicle of model 2 or 3.
// mRestartLineUp then tells the next Check to cancel it.
bool cContextHelp::PresentRestartOffer(cMissionRestarter& restarter) {
    if (Player().IsWastedOrBusted()) {
        mBusy = 1;
        OnWastedOrBusted();
        return false;
    }
    if (!Player().IsAlive() || IsMissionRunning()) return false;
    const cPlayer* player = Player().GetPlayer();
    if (player != nullptr && player->IsInMiniGameTask()) return false;
    if (IsPdaHighAppOpen(Pda().GetCurrentAppId())) return false;
    if (!OnFoot()) {
        const int32_t model = VehicleModel();
        if (model != 2 && model != 3) return false;
    }
    // The restarter's own line (text 357 and the mission's name) goes up
    // with the tap that relaunches, so the offer can be taken the moment
    // it shows.
    restarter.ShowOfferLine();
    if (!restarter.IsHelpShown()) return false;
    mRestartLineUp = 1;
    return true;
}

bool cContextHelp::ShowTripSkipPrompt() {
    if (!IsHelpPossible(false, false)) return false;
    mHelpUp = 1;
    mLastShown = kTripSkipText;
    ShowHelpTextWithCallback(kTripSkipText, kTripSkipFrames, true, false);
    // Both mHelpUp and the activation come before Rearm, which tests for an available trip skip
    // itself and would otherwise call back into this function.
    TripSkip().Activate(true);
    Rearm(false, kTripSkipFrames);
    return true;
}

// Looks through all milestones and not just the given id, so after a load one call catches up with
// everything already done. Returns whether any was new.
bool cContextHelp::MissionDoneHook(uint32_t id, bool quiet) {
    mPendingMilestone = 0;
    bool anyNew = false;
    bool onlyFirst = true;
    for (size_t i = 0; i < kMilestones.size(); ++i) {
        if (mMilestones[i] != 0 || !IsMissionComplete(kMilestones[i])) continue;
        mMilestones[i] = 1;
        anyNew = true;
        if (kMilestones[i] != 945) onlyFirst = false;
        // A later milestone spends the hints it makes pointless. With 947, 948 and 949 newly found
        // together, 949 sets flags 27 and 28, so MilestoneHints passes over texts 301 and 302 and
        // comes to 324.
        switch (kMilestones[i]) {
            case 954:
                SetProgressFlag(12, true);
                SetProgressFlag(13, true);
                break;
            case 956:
                SetProgressFlag(17, true);
                SetProgressFlag(53, true);
                break;
            case 949:
                for (const uint32_t flag : {17u, 35u, 27u, 28u, 52u, 18u}) SetProgressFlag(flag, true);
                break;
            default:
                break;
        }
    }
    // With nothing new, a quiet call for one of these missions leaves a note that makes
    // MilestoneHints show text 316. The note is cleared at the top of each call, so only the
    // latest one counts.
    if (!anyNew) {
        static constexpr std::array<uint32_t, 8> kQuiet{961, 962, 966, 974, 979, 982, 984, 992};
        if (quiet) {
            for (const uint32_t quietId : kQuiet) {
                if (quietId == id) mPendingMilestone = 1;
            }
        }
        return false;
    }
    // The first mission alone goes straight on to the tutorial; after any other milestone the next
    // pass is put off by a wait.
    if (onlyFirst) {
        SetState(MVK_SCRIPT_FN(cContextHelp::Recheck));
        return true;
    }
    Rearm(false, kOnceHelpFrames);
    return true;
}

void cContextHelp::ResetTutorial() {
    // Both flags have to be read here, because the loop at the end clears them with all the
    // others. A set flag keeps its counter of wanted hints.
    const bool keepFirst = Flag(12);
    const bool keepSecond = Flag(13);
    ClearCallbacks();
    mHelpUp = 0;
    mHold = 0;
    mMilestones.fill(0);
    mCheckHelpUp = 0;
    mPdaHintPending = 0;
    mCheckRequested = 0;
    mPaidMissionRequested = 0;
    mPendingMilestone = 0;
    mPolice = 0;
    mBusy = 0;
    mHudHidden.fill(0);
    mDeferred = 0;
    mRestartLineUp = 0;
    if (!keepFirst) mWantedCounter = 0;
    if (!keepSecond) mSecondWantedCounter = 0;
    // kNoFlag serves as the end of the tutorial's flags as well as the mark for having none, so
    // the loop covers each flag below it.
    for (uint32_t flag = 0; flag < kNoFlag; ++flag) SetProgressFlag(flag, false);
}

// Acts only after hint 297 has been shown, the state in which TutorialTopics otherwise waits 600
// frames between passes.
void cContextHelp::RunCheckNow() {
    if (mPdaHintPending != 0) WaitCheck(0);
}

void cContextHelp::StartHelp() { Rearm(false, kRefreshFrames); }

// The gate before Check: with locked input, a fade, a release or a text on screen it goes back to
// waiting, so that Check starts with the screen free.
void cContextHelp::Recheck() {
    if (IsHelpPossible(false, false)) {
        SetState(MVK_SCRIPT_FN(cContextHelp::Check));
    } else {
        Rearm(true, kRefreshFrames);
    }
}

// Other things may have happened during the 120 frames, so ShowHint tests again. Flag 11 stays
// clear if it refuses, which keeps the mail step of Check open.
void cContextHelp::DeferredHint298() {
    ClearCallbacks();
    if (ShowHint(298, kRefreshFrames)) SetProgressFlag(11, true);
}

// One pass of the tutorial, which puts up one hint at most. The steps run in order of priority and
// an early one that acts ends the pass. As all callbacks are cleared at the start, a step that
// returns has to leave behind whatever brings the next pass.
void cContextHelp::Check() {
    // 1. What the last check put up goes.
    ClearCallbacks();
    if (mCheckHelpUp != 0) ClearAllHelp();
    mHelpUp = 0;
    mCheckHelpUp = 0;
    RestoreHud();
    // 2. The restart offer and the trip skip come first.
    if (mRestartLineUp != 0) {
        MissionRestarter().Cancel();
        mRestartLineUp = 0;
    }
    if (MissionRestarter().IsOffered()) return;
    if (IsMissionRunning() && TripSkip().IsSkipAvailable() && !TripSkip().IsPromptShown() && ShowTripSkipPrompt()) {
        return;
    }
    SubscribeWeaponHints();
    // 4. Nothing before the first mission.
    if (!IsMilestoneSeen(945)) {
        // Complete but not yet seen is the state after a load. The hook marks all finished
        // milestones and arranges the next pass, which then gets beyond this point.
        if (IsMissionComplete(945)) MissionDoneHook(945, false);
        return;
    }
    // 5. A release waits for the player to be free.
    if (Player().IsWastedOrBusted()) {
        OnWastedOrBusted();
        return;
    }
    SubscribeRelease();
    // 6. The PDA's first mail.
    if (!IsMilestoneSeen(954)) {
        if (!IsEmailPresent(kFirstMail)) {
            WaitCheck(30);
            return;
        }
        // The mail has been read but hint 298 is still to come. It waits 120 frames outside a
        // mission; during one, the step just looks again every 30.
        if (!Flag(11) && IsEmailRead(kFirstMail)) {
            if (!IsMissionRunning()) {
                WaitFrames(120, MakeCallback(MVK_SCRIPT_FN(cContextHelp::DeferredHint298)));
            } else {
                WaitCheck(30);
            }
            return;
        }
        if (!Flag(11)) {
            if (Pda().StateByte() == 0) {
                WaitCheck(30);
                return;
            }
            if (!IsMissionRunning()) {
                // A duration of 0 makes Rearm set no timer, so this hint isn't followed by a timed
                // pass. mCheckHelpUp marks it for removal when Check next runs.
                if (ShowHint(296, 0)) mCheckHelpUp = 1;
                return;
            }
        }
    } else {
        // With this milestone seen the mail step is over, and setting the flag spends hint 298
        // even if it was never shown.
        SetProgressFlag(11, true);
    }
    // 7.
    if (mHold != 0) return;
    // 8.
    if (MilestoneHints()) return;
    TutorialTopics();
}

// The flag is set only once the hint is up; a refused hint stays due and is tried again by a later
// pass.
bool cContextHelp::ShowFlagged(uint16_t textId, uint32_t flag) {
    if (!ShowHint(textId, kRefreshFrames)) return false;
    if (flag != kNoFlag) SetProgressFlag(flag, true);
    return true;
}

// Shows the first hint that is due. A refused one ends the search too, so that a hint further down
// can't overtake it.
bool cContextHelp::MilestoneHints() {
    if (Replay()) return false;
    if (mDeferred != 0) {
        // Cleared before the attempt because ShowOnceHelp notes the text again if it is refused.
        // Finding mDeferred set afterwards therefore means that it still waits and goes before the
        // other hints.
        mDeferred = 0;
        if (ShowOnceHelp(static_cast<uint16_t>(mDeferredText), mDeferredFlag, true, mDeferredMode != 0)) return true;
        if (mDeferred != 0) return false;
    }
    if (Flag(45) && Flag(46) && Flag(47) && !Flag(48)) return ShowFlagged(321, 48);
    struct sMilestoneHint {
        uint32_t mission;
        uint16_t text;
        uint32_t flag;
    };
    static constexpr std::array<sMilestoneHint, 8> kSimple{{{956, 315, 35},
                                                            {947, 301, 27},
                                                            {948, 302, 28},
                                                            {950, 325, 52},
                                                            {949, 324, 51},
                                                            {951, 323, 50},
                                                            {959, 314, 34},
                                                            {960, 300, 18}}};
    // The order of the rows is the order of showing: with 947 and 948 both seen and flags 27 and
    // 28 clear, text 301 comes in this pass and 302 in a later one.
    for (const sMilestoneHint& hint : kSimple) {
        if (!IsMilestoneSeen(hint.mission) || Flag(hint.flag)) continue;
        // This row needs flag 33 as well as its mission; until then it is passed over and doesn't
        // block the row after it.
        if (hint.mission == 959 && !Flag(33)) continue;
        return ShowFlagged(hint.text, hint.flag);
    }
    if (IsMilestoneSeen(991) && !Flag(36)) return ShowFlagged(316, 36);
    // Hint 333 once, from whichever of its milestones comes first; the
    // others' flags follow it so that it never repeats.
    const auto hint333 = [&](uint32_t flag, std::initializer_list<uint32_t> also) {
        if (!ShowFlagged(333, flag)) return false;
        for (const uint32_t other : also) SetProgressFlag(other, true);
        return true;
    };
    // If 968 and 949 are both seen, this test wins and sets flags 62, 17, 61, 60 and 59, so that
    // all four tests below fail. Each way to text 333 also spends flag 17 and with it hint 299.
    if (IsMilestoneSeen(968) && !Flag(62)) return hint333(62, {17, 61, 60, 59});
    if (IsMilestoneSeen(949) && !Flag(60)) return hint333(60, {17, 61, 59});
    if (IsMilestoneSeen(948) && !Flag(61)) return hint333(61, {17});
    if (IsMilestoneSeen(960) && !Flag(59)) return hint333(59, {17});
    if (IsMilestoneSeen(946) && !Flag(17)) return ShowFlagged(299, 17);
    if (mPendingMilestone != 0) {
        // This uses the text of milestone 991 without its flag 36, so it can be shown for several
        // quiet missions. The note is dropped only when the hint went up.
        if (!ShowHint(316, kRefreshFrames)) return false;
        mPendingMilestone = 0;
        return true;
    }
    return false;
}

// Two series share this function. mWantedCounter steps through 336 and 337 at any wanted level,
// then 338 and 339 at a higher one, and ends with flag 12; mSecondWantedCounter steps through 340
// and 341 and ends with flag 13. A counter moves only when its hint was shown.
bool cContextHelp::WantedHint() {
    const int32_t level = Player().GetWantedLevel();
    if (level < 1) {
        WaitCheck(1);
        return false;
    }
    uint16_t text = 0;
    if (mWantedCounter < 2) {
        text = mWantedCounter == 0 ? 336 : 337;
        if (!ShowHint(text, kRefreshFrames)) return false;
        ++mWantedCounter;
        return true;
    }
    // After the first two hints, level 1, or level 2 while evading, leads to the second series.
    // Level 2 without evading and level 3 in either case go on to 338 and 339.
    if (level < 2 || (level == 2 && Player().IsWantedEvading())) {
        if (mSecondWantedCounter >= 2) return false;
        text = mSecondWantedCounter == 0 ? 340 : 341;
        if (!ShowHint(text, kRefreshFrames)) return false;
        if (++mSecondWantedCounter >= 2) SetProgressFlag(13, true);
        return true;
    }
    if (mWantedCounter >= 4) return false;
    text = mWantedCounter == 2 ? 338 : 339;
    if (!ShowHint(text, kRefreshFrames)) return false;
    if (++mWantedCounter >= 4) SetProgressFlag(12, true);
    return true;
}

void cContextHelp::OnWantedChange() { SetState(MVK_SCRIPT_FN(cContextHelp::Recheck)); }

// Hints are tried first, and for what can't be shown yet the matching event is subscribed. When a
// hint goes up, Rearm clears the subscriptions made on the way down, and a later pass makes them
// again.
bool cContextHelp::TutorialTopics() {
    const sCallbackHandle recheck = MakeCallback(MVK_SCRIPT_FN(cContextHelp::Recheck));
    if (mPaidMissionRequested != 0 && !IsMissionRunning() && !Flag(55)) return ShowFlagged(330, 55);
    if (cProgressRecord::GetRandomCharResult(4) > 2 && !Flag(57)) return ShowFlagged(331, 57);
    if (!Flag(12) || !Flag(13)) {
        // While the player is wanted and either series is open, the wanted hints take the whole
        // pass and the topics below wait.
        if (Player().GetWantedLevel() > 0) return WantedHint();
        Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cContextHelp::OnWantedChange)));
    }
    const Vehicle vehicle = PlayerVehicle();
    if (!vehicle.IsValid()) {
        if (!Player().IsInWater()) {
            if (!Flag(2)) {
                if (Player().GetHealth() < 120) {
                    if (!ShowFlagged(287, 2)) return false;
                    // Hidden only after the hint went up, and noted so that RestoreHud can bring
                    // it back; hiding it without the note would leave it hidden.
                    SetHudOverlayPartVisible(0, 0);
                    mHudHidden[0] = 1;
                    return true;
                }
            }
            // After the second mission the next knock may come at the wheel
            // of a model-1 car, which has a hint of its own; any other knock
            // only checks again.
            if (IsMilestoneSeen(946) && !Flag(54)) {
                Player().OnDamaged(MakeCallback(MVK_SCRIPT_FN(cContextHelp::DamagedHint)));
            } else if (!Flag(2)) {
                Player().OnDamaged(recheck);
            }
            // Armour has two hints, shown in separate passes: 289 first, then 288 once flag 3 is
            // set. Without armour the pass waits for a change of it instead.
            if (!Flag(3) || !Flag(22)) {
                if (Player().GetArmour() > 0) {
                    if (!Flag(3)) {
                        if (!ShowFlagged(289, 3)) return false;
                        SetHudOverlayPartVisible(1, 0);
                        mHudHidden[1] = 1;
                        return true;
                    }
                    return ShowFlagged(288, 22);
                }
                Player().OnArmourChanged(recheck);
            }
            if (!Flag(31) && Player().GetCurrentWeaponSlot() > 0 && IsMilestoneSeen(948) &&
                Player().GetWeaponInSlot(8) == 22) {
                return ShowFlagged(310, 31);
            }
            if (!Flag(1)) {
                if (!ShowFlagged(304, 1)) return false;
                TouchControlLayer::StartControlTimer(kMoveControl, kControlPulseSeconds);
                return true;
            }
            // On foot and on dry land the pass ends here, waiting for events and not for a timer.
            // The PDA steps further down are reached from a vehicle or from the water.
            Player().OnEnterVehicle(recheck);
            Player().OnInWater(recheck);
            return false;
        }
        if (!Flag(10)) return ShowFlagged(295, 10);
    } else {
        const int32_t model = vehicle.GetModelIndex();
        // Models 2 and 3 are the ones the vehicle hint says nothing of.
        if (!Flag(53) && model != 2 && model != 3) return ShowFlagged(kVehicleHint, 53);
        const bool driveBy = Player().HasDriveByWeapon();
        if (!Flag(4) && driveBy) return ShowFlagged(290, 4);
        if (!Flag(6) && driveBy && model == 1) return ShowFlagged(292, 6);
        if (!Flag(21) && driveBy && model == 3) return ShowFlagged(293, 21);
        if (!Flag(30) && IsMilestoneSeen(948) && Player().HasDriveByWeaponReady() &&
            Player().GetWeaponInSlot(8) != 25) {
            return ShowFlagged(309, 30);
        }
        if (!Flag(7) && model == 5) return ShowFlagged(305, 7);
        if (!Flag(26) && vehicle.GetSpeed() > 122880) return ShowFlagged(306, 26);
        if (!Flag(29) && (model == 2 || model == 3)) return ShowFlagged(308, 29);
        Player().OnExitVehicle(recheck);
    }
    if (mCheckRequested != 0 && !Flag(24)) return ShowFlagged(307, 24);
    if (Pda().StateByte() != 0) {
        // mPdaHintPending is a member and not a progress flag: it keeps hint 297 from repeating
        // until ResetTutorial clears it. After that, or during a mission, the pass only looks
        // again every 600 frames.
        if (!IsMissionRunning() && mPdaHintPending == 0) {
            if (!ShowHint(297, kRefreshFrames)) return false;
            mCheckHelpUp = 1;
            mPdaHintPending = 1;
            return true;
        }
        WaitCheck(600);
        return false;
    }
    WaitCheck(300);
    return false;
}

// Besides being the callback for death and arrest, this calls itself again each frame until the
// player stands at a listed place and the screen is no longer fully black. Each round therefore
// starts from the current state and must bear being repeated. mBusy stays set meanwhile, so that
// SetHold doesn't start a check.
void cContextHelp::OnWastedOrBusted() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearAllHelp();
    mBusy = 1;
    if (Replay()) {
        WaitCheck(10);
        return;
    }
    bool police = false;
    const int32_t place = FindReleasePlace(Player().GetPosition(), police);
    if (place < 0) {
        // Released at no listed place: the scene is skipped once the player
        // is free again, instead of waiting for it for ever.
        if (!Player().IsWastedOrBusted()) {
            mBusy = 0;
            WaitCheck(1);
            return;
        }
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cContextHelp::OnWastedOrBusted)));
        return;
    }
    // The scene is shown once for hospitals and once for police stations, not once for each
    // building.
    if (Flag(police ? kPoliceCameraFlag : kHospitalCameraFlag)) {
        mBusy = 0;
        WaitCheck(1);
        return;
    }
    Player().SetControlLock(false, true);
    TakePlayerControl(1, 0);
    ClearAllObjectives();
    // Fully faded out with no fade running means that the picture hasn't begun to return, and a
    // scene started now would begin on a black screen.
    if (IsFadedOut(GetPlayer(0), true, false) && !IsFading(GetPlayer(0), true, false)) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cContextHelp::OnWastedOrBusted)));
        return;
    }
    // Kept in a member because CameraDone gets no arguments and must know which of the two flags
    // to set.
    mPolice = police ? 1 : 0;
    mCamera.Play(police, place, MakeCallback(MVK_SCRIPT_FN(cContextHelp::CameraDone)));
}

// Also reached when the scene couldn't be loaded, since Play fires the callback then too. It gives
// back the controls that OnWastedOrBusted took, so every way out of the scene has to come through
// here.
void cContextHelp::CameraDone() {
    ClearCallbacks();
    SetProgressFlag(mPolice != 0 ? kPoliceCameraFlag : kHospitalCameraFlag, true);
    ClearAllObjectives();
    RestorePlayerControl(1, 0);
    Player().SetControlLock(true, true);
    mBusy = 0;
    SetState(MVK_SCRIPT_FN(cContextHelp::Recheck));
}

void cContextHelp::DamagedHint() {
    // The knock comes some time after the subscription, which was made on foot, so the flag and
    // the vehicle are tested now. Any knock outside a model-1 vehicle only leads to a new check.
    const Vehicle vehicle = PlayerVehicle();
    if (Flag(54) || !vehicle.IsValid() || vehicle.GetModelIndex() != 1) {
        SetState(MVK_SCRIPT_FN(cContextHelp::Recheck));
        return;
    }
    ClearCallbacks();
    if (ShowFlagged(kDamagedHint, 54)) TouchControlLayer::StartControlTimer(kHornControl, kControlPulseSeconds);
}

void cContextHelp::WeaponHintA() {
    // With no flag the hint can come at each refused pick-up. It may cover other help, and if it
    // can't be shown now it is deferred.
    if (!Replay()) ShowOnceHelp(kWeaponPickupHint, kNoFlag, true, true);
}

void cContextHelp::WeaponHintB() {
    // The current slot and the weapon in slot 8 are the two values put into text 294.
    const std::array<int32_t, 2> names{Player().GetCurrentWeaponSlot(), Player().GetWeaponInSlot(8)};
    ShowDynamicHelp(FormatText(kWeaponNamesText, names), kWeaponHintFrames, false);
    HUDText::SetHelpCheck(true);
}

cContextHelp& ContextHelp() {
    // The returned reference is valid until DestroyContextHelp; a call after that makes a new
    // object with fresh state.
    if (gContextHelp == nullptr) gContextHelp = new cContextHelp();
    return *gContextHelp;
}

bool IsBustedWastedScenePlaying() { return gContextHelp != nullptr && gContextHelp->Camera().IsPlaying(); }

void DestroyContextHelp() {
    delete gContextHelp;
    // Set to null so that the queries report no object and a second destroy does nothing, as
    // deleting null is harmless.
    gContextHelp = nullptr;
}

bool HasContextHelp() { return gContextHelp != nullptr; }
