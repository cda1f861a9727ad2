#pragma once
// XIN_01, the tank: after the intro a tank waits at the tank field with a
// two-hour clock running. In it the player raises his wanted level to
// three stars and keeps it there, leaving the tank for no longer than 450
// frames; 2,700 frames on a mail from Xin comes, and once it is read the
// tank goes into the water, the player out of it, for the pass.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace xin01 {

inline constexpr uint32_t kMissionId = 1006;
inline constexpr int32_t kDescriptor = 103;
inline constexpr int32_t kTankModel = 7;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}

inline constexpr sFixedVector kTankPoint = At(1630.10, -212.28);
// The clock's allowance and its warning, in 1/4096 hours of the game clock.
inline constexpr int32_t kAllowedTime = 8192;
inline constexpr int32_t kWarningTime = 6144;
inline constexpr uint16_t kWarningText = 1337;
inline constexpr int32_t kRequiredLevel = 3;
inline constexpr int32_t kOutOfTankFrames = 450;
inline constexpr int32_t kMailDelay = 2700;
// Out of the tank after the failure routine asked him out: the report goes
// out when he is, or this many frames later.
inline constexpr int32_t kFailExitFrames = 90;

inline constexpr int32_t kMailSender = 1005;
inline constexpr int32_t kMailSubject = 1470;
inline constexpr int32_t kMailBody = 1327;

inline constexpr uint32_t kTankDeadText = 1336;
inline constexpr uint32_t kOutOfTimeText = 1339;
inline constexpr uint32_t kOutOfTimeInTankText = 1340;
inline constexpr uint32_t kOutTooLongText = 1344;

inline constexpr const char* kIntroScene = "CSS_XIN_01_INTRO.seq";

inline constexpr sFixedVector kXinStart = At(350.43, -82.38);
inline constexpr sFixedVector kDummyPoint = At(350.30, -104.87);
inline constexpr sFixedVector kIntroCarPoint = At(354.04, -103.59);
inline constexpr sFixedVector kPlayerMark = At(348.10, -97.86);
inline constexpr sFixedVector kXinMark = At(350.16, -86.27);
inline constexpr sFixedVector kXinDoor = At(350.37, -84.94);
inline constexpr sFixedVector kPlayerWalkBack = At(347.77, -94.43);
inline constexpr sFixedVector kXinWalkOn = At(350.30, -94.88);

// The fail reasons, each with its report.
enum eFailReason : int32_t {
    kDeadOrBusted = 0,
    kTankDestroyed = 1,
    kOutOfTimeOnFoot = 2,
    kOutOfTimeInTank = 3,
    kOutOfTankTooLong = 4,
};

// hours, tens and units of the minutes of a time of day in 1/4096 hours.
struct sClockTime {
    int32_t hours = 0;
    int32_t tens = 0;
    int32_t units = 0;
};
sClockTime SplitClockTime(int32_t time);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;
    Ped xin;
    DynamicProp dummy;

    void Start(const sCallbackHandle& doneHandle);
    // Two bursts of shrapnel at a random height at the point, the dummy
    // turned by a degree.
    void ShootDummy(sFixedVector point);

    void CarryOnStart();
    void IntroSetupFinished();
    void MoveXin();
    void PlayerWalkBack();
    void XinStop();
    void XinWalkOut();
    void XinShoot();
    void XinTurnToVivir();
    void DestroyDummy();
    void XinShootFirstTime();
    void XinRaiseShotgun();
    void Set_Over();
    void Over();
    // The mission ends while the scene is staged or plays: the scene is
    // stopped and ended as a played one ends, so that nothing of it holds
    // the player (its scene mode, its control) past the mission.
    void Abandon();

private:
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

class cOutOfTankTooLong : public cScriptProcess<cOutOfTankTooLong, 10u> {
public:
    cOutOfTankTooLong() = default;
    cOutOfTankTooLong(const cOutOfTankTooLong&) = delete;
    cOutOfTankTooLong& operator=(const cOutOfTankTooLong&) = delete;

    cHeldCallbackHandle expiry{*this};
    uint8_t counting = 0;

    void CountDown();
    void Failed();
};

class cInTankMonitor : public cScriptProcess<cInTankMonitor, 10u> {
public:
    cInTankMonitor() = default;
    cInTankMonitor(const cInTankMonitor&) = delete;
    cInTankMonitor& operator=(const cInTankMonitor&) = delete;

    cHeldCallbackHandle inTankHandle{*this};
    cHeldCallbackHandle outTooLongHandle{*this};
    Vehicle tank;
    uint8_t ditchWatch = 0;
    Marker tankMarker;
    uint8_t checkAgain = 0;
    uint8_t showObjective = 0;
    uint8_t wasInTank = 0;
    cOutOfTankTooLong timer;
    uint8_t timerArmed = 0;

    void Start(const sCallbackHandle& inTank, const sCallbackHandle& outTooLong, const Vehicle& missionTank);
    void AmInCorrectVehicle();
    void CheckInTankAgain();
    void GetInTank();
    void OutForTooLong();
};

class cMonitorWantedLevel : public cScriptProcess<cMonitorWantedLevel, 10u> {
public:
    cMonitorWantedLevel() = default;
    cMonitorWantedLevel(const cMonitorWantedLevel&) = delete;
    cMonitorWantedLevel& operator=(const cMonitorWantedLevel&) = delete;

    cHeldCallbackHandle levelReachedHandle{*this};
    uint8_t levelReached = 0;
    uint8_t started = 0;

    void Start(const sCallbackHandle& levelReachedCallback);
    void OnEnterState() override;
    void AmIAtTheLevelRequired();
    void NotLevelReached();
    void LevelReached();
    void Set_StartCheckingForDimmedStars();
    void StartCheckingForDimmedStars();
};

class cXIN_01 : public cScriptProcess<cXIN_01, 10u> {
public:
    cXIN_01() = default;
    cXIN_01(const cXIN_01&) = delete;
    cXIN_01& operator=(const cXIN_01&) = delete;

    int32_t failReason = kDeadOrBusted;
    uint8_t ditching = 0;
    cIntro intro;
    ModelRequest tankModel;
    Vehicle tank;
    Marker tankMarker;
    cScriptClock clock;
    cInTankMonitor tankMonitor;
    cMonitorWantedLevel wantedMonitor;
    uint8_t mailObjectiveShown = 0;
    uint8_t helpShown = 0;

    void Init();
    void OnEnterState() override;
    void CleanUp();
    // The failure routine, the fail reason set.
    void Fail();

    // --- the flow ---
    void StartIntro();
    void Set_IntroOver();
    void IntroOver();
    void Set_CauseCarniage();
    void CauseCarniage();
    void Set_KeepWantedLevel();
    void KeepWantedLevel();
    void DisplayKeepObjective();
    void SendEmail();
    void Set_CheckForMailToBeRead();
    void CheckForMailToBeRead();
    void Set_DitchTank();
    void DitchTank();
    void Set_TankDitched();
    void TankDitched();
    void DelayedPass();
    void Passed();

    // --- the fails ---
    void Fail_DeadOrBusted();
    void Fail_TankDead();
    void CheckIfOkToBeDeadInWater();
    void Fail_OutOfTime();
    void Fail_OutOfTankTooLong();
    void Failed();

private:
    bool PlayerInTank() const;
    void ShowDeadlineObjective(uint16_t textId) const;
};

// The running mission's main process, or null.
cXIN_01* RunningMission();

// The module's row of the module table takes this module.
void RegisterXin01Module();

}  // namespace xin01
