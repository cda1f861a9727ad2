#pragma once
// The game's tutorial and the one gate for help lines. A persistent process
// of the main script watches the player and the story and shows each
// tutorial hint once, when the player is free to read it; mission scripts
// show their own help lines through the same object, so that mission and
// tutorial hints never overlap. It also plays, once each, the short scene
// of the first arrest (at the police station the player is released from)
// and of the first death (at the hospital), and it shows the restart offer
// and the trip-skip prompt.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/PersistentCallBack.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

// The scene of the first arrest or death: one of twelve police-station or
// five hospital sequences.
class cBustedWastedCamera : public cScriptSequence<cBustedWastedCamera, 1u, 10u> {
public:
    static constexpr int32_t kPoliceStations = 12;
    static constexpr int32_t kHospitals = 5;
    static constexpr uint16_t kReleaseText = 69;
    static constexpr int32_t kReleaseTextFrames = 210;
    static constexpr int32_t kCueSound = 558;

    cBustedWastedCamera() = default;

    // Plays the scene of the place; done runs when it ends. While a scene
    // plays only done is replaced. An index outside the kind's places or a
    // sequence that does not load ends at once (done runs).
    void Play(bool police, int32_t index, const sCallbackHandle& done);
    bool IsPlaying() const { return mPlaying != 0; }
    int32_t SequenceIndex() const { return mSequence; }
    uint8_t Value() const { return mValue; }

    // "CSS_PoliceStation01.seq".."12" or "CSS_Hospital01.seq".."05"; empty
    // outside the kind's places.
    static std::array<char, 32> SequenceName(bool police, int32_t index);

    void OnCue();
    void OnEnd();

private:
    void Finish();

    int32_t mSequence = -1;
    uint8_t mPlaying = 0;
    uint8_t mValue = 0;
    cHeldCallbackHandle mDone{*this};
};

class cMissionRestarter;

class cContextHelp : public cScriptProcess<cContextHelp, 10u> {
public:
    // The milestone missions, in the order of their bytes.
    static constexpr std::array<uint32_t, 13> kMilestones{945, 954, 956, 946, 947, 948, 950,
                                                         949, 951, 959, 960, 968, 991};
    static constexpr int32_t kRefreshFrames = 240;
    static constexpr int32_t kRecheckFrames = 90;
    static constexpr int32_t kOnceHelpFrames = 150;
    static constexpr int32_t kTripSkipFrames = 600;
    static constexpr uint32_t kNoFlag = 64;
    static constexpr uint32_t kPoliceCameraFlag = 15;
    static constexpr uint32_t kHospitalCameraFlag = 16;
    // 4 units, with the 1-unit tolerance of the place test.
    static constexpr int32_t kReleaseRadius = 16384;
    static constexpr int32_t kReleaseTolerance = 4096;
    static constexpr uint16_t kRestartText = 357;
    static constexpr uint16_t kTripSkipText = 358;
    static constexpr uint16_t kVehicleHint = 335;

    static const std::array<sFixedVector, cBustedWastedCamera::kHospitals> kHospitalPlaces;
    static const std::array<sFixedVector, cBustedWastedCamera::kPoliceStations> kPolicePlaces;

    cContextHelp() = default;

    // --- the gate for help lines ---
    bool ShowHelp(uint16_t textId, bool now, int32_t duration, bool force, const sCallbackHandle& callback = {});
    // The same with a persistent callback into a script process, run when
    // the player dismisses the help (null: none).
    bool ShowHelp(uint16_t textId, bool now, int32_t duration, bool force,
                  std::shared_ptr<cPersistentCallBack_Base> callback);
    bool ShowOnceHelp(uint16_t textId, uint32_t flag, bool defer, bool overHelp);
    bool ShowHelpById(int32_t topic, bool now, bool ignoreFlag, int32_t duration);
    bool ShowDynamicHelp(const uint16_t* text, int32_t duration, bool force);
    bool ShowHint364();
    void ShowWantedHints();
    void SetHold(bool hold);
    void DismissHelp();
    void Pause();
    void RequestCheck();
    void RequestPaidMissionHelp();
    bool IsPaidMissionHelpRequested() const { return mPaidMissionRequested != 0; }
    // True when the offer's line went up; false while the player is wasted
    // or busted (the release is handled first) or not free to read it.
    bool PresentRestartOffer(cMissionRestarter& restarter);
    bool ShowTripSkipPrompt();
    bool MissionDoneHook(uint32_t id, bool quiet);
    void ResetTutorial();
    void RunCheckNow();
    void StartHelp();

    // --- the checks (states and callbacks) ---
    void Recheck();
    void Check();
    void RearmRestore();
    void OnWastedOrBusted();
    void CameraDone();
    void DamagedHint();
    void WeaponHintA();
    void WeaponHintB();
    void OnWantedChange();
    void DeferredHint298();

    // --- read by the tests and the probe ---
    bool IsHelpUp() const { return mHelpUp != 0; }
    bool IsHold() const { return mHold != 0; }
    bool IsBusy() const { return mBusy != 0; }
    bool IsPolice() const { return mPolice != 0; }
    bool IsMilestoneSeen(uint32_t missionId) const;
    uint16_t LastShownText() const { return mLastShown; }
    uint32_t WantedCounter() const { return mWantedCounter; }
    uint32_t SecondWantedCounter() const { return mSecondWantedCounter; }
    cBustedWastedCamera& Camera() { return mCamera; }
    const cBustedWastedCamera& Camera() const { return mCamera; }

    // The release place the player stands at: police false with a hospital
    // index (the last that matches), else police true with a station
    // index; -1 when none matches.
    static int32_t FindReleasePlace(const sFixedVector& position, bool& police);

private:
    template <class Callback>
    bool ShowHelpWith(uint16_t textId, bool now, int32_t duration, bool force, Callback&& callback);
    bool IsHelpPossible(bool allowOverHelp, bool force) const;
    bool ShowHint(uint16_t textId, int32_t duration);
    void Rearm(bool restoreHud, int32_t frames);
    void ClearAllHelp();
    void RestoreHud();
    void SubscribeWeaponHints();
    void SubscribeRelease();
    bool MilestoneHints();
    bool TutorialTopics();
    bool WantedHint();
    bool ShowFlagged(uint16_t textId, uint32_t flag);
    void WaitCheck(int32_t frames);
    int32_t MilestoneIndex(uint32_t missionId) const;

    uint8_t mHelpUp = 0;
    uint8_t mHold = 0;
    std::array<uint8_t, kMilestones.size()> mMilestones{};
    uint8_t mCheckHelpUp = 0;
    uint8_t mPdaHintPending = 0;
    uint8_t mCheckRequested = 0;
    uint8_t mPaidMissionRequested = 0;
    uint8_t mPendingMilestone = 0;
    uint8_t mPolice = 0;
    uint8_t mBusy = 0;
    std::array<uint8_t, 3> mHudHidden{};
    uint8_t mDeferred = 0;
    uint32_t mDeferredText = 0;
    uint32_t mDeferredFlag = 0;
    uint32_t mDeferredMode = 0;
    uint32_t mWantedCounter = 0;
    uint32_t mSecondWantedCounter = 0;
    // The restart offer's line is the help on screen.
    uint8_t mRestartLineUp = 0;
    uint16_t mLastShown = 0;
    const uint16_t* mDynamicText = nullptr;
    cBustedWastedCamera mCamera;
};

// The main script's context help; built at its first use.
cContextHelp& ContextHelp();
// The scene of a death or an arrest plays; false while no context help
// exists (none is made for the question).
bool IsBustedWastedScenePlaying();
// Deletes it (the main script's stop; tests).
void DestroyContextHelp();
bool HasContextHelp();
