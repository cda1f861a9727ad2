#pragma once
// The shooting range: five levels shot against a timer. On levels 0 to 2
// the player walks the arena while target robots carry boards between cover
// and firing points; on levels 3 and 4 he stands at the firing point and
// boards pop up out of the ground, the last level with a sniper rifle he
// first assembles on the PDA against a count whose remaining seconds pay a
// bonus. A round ends when every wave is cleared, the timer or the
// ammunition runs out, he uses a melee attack, or he is hurt with no armour
// left; then the results and back to the level choice, until he quits, wins
// the last missing medal, dies or is arrested.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/main/MissionRecords.h"
#include "missions/rampages/ScrollMenu.h"
#include "script/library/AnimatedText.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSprite.h"
#include "script/runtime/ScriptText.h"

class Script;

namespace shootingrange {

inline constexpr uint32_t kMissionId = 833;
inline constexpr int32_t kDescriptor = 14;
inline constexpr const char* kTextTable = "SHOOT";
// Levels 0 to 4 keep their medals and best scores as activities 26 to 30.
inline constexpr uint32_t kFirstActivity = 26;
inline constexpr int32_t kLevels = 5;
inline constexpr int32_t kPopupSlots = 12;
inline constexpr int32_t kRobots = 10;

// Text n of the range's own table.
constexpr uint16_t Text(int32_t n) { return static_cast<uint16_t>(1327 + n); }

enum eTargetType : int32_t { kFriendly = 0, kEnemy = 1, kBonus = 2 };

// The range's fixed places (4.12).
inline constexpr sFixedVector kRangeCentre{4825374, -1317663, 0};
inline constexpr sFixedVector kRangeHalfSizes{109199, 207974, 0};
inline constexpr sFixedVector kQuietCentre{4321791, -1251860, 0};
inline constexpr sFixedVector kQuietHalfSizes{760156, 548495, 0};
inline constexpr sFixedVector kEntrance{4917575, -1433600, 0};
inline constexpr sFixedVector kAnchorSpot{4917575, -1433600, -12288};
inline constexpr sFixedVector kRobotLevelStart{4902830, -1318420, 0};
inline constexpr int32_t kRobotLevelHeading = 270;
inline constexpr sFixedVector kExit{4955545, -1433477, 0};
inline constexpr sFixedVector kSkipStart{4896972, -1545994, 0};
inline constexpr sFixedVector kSkipMarker{4933099, -1433600, 0};
inline constexpr sFixedVector kCameraAt{4970045, -1433600, 106496};
inline constexpr sFixedVector kCameraLooksAt{4896768, -1433600, 0};
// Farther than this from the entrance the player is walked in through the
// skip-start marker.
inline constexpr int32_t kSkipStartDistance = 81920;

// What a level gives the player and its robots.
struct sLevel {
    bool robots = false;
    int32_t weapon = 0;
    int32_t slot = 0;
    int32_t ammo = 0;
    int32_t timerFrames = 0;
    int32_t bronze = 0;
    // The robots' boards and weapons (robot levels only).
    int32_t boardHealth = 0;
    int32_t robotWeapon = 0;
    int32_t burst = 0;
    int32_t weaponSkill = 0;
};
std::span<const sLevel, kLevels> Levels();
// The change to the score a destroyed target of the type makes.
int32_t TargetPoints(int32_t type, bool robotLevel);

// One robot of a wave: times in seconds, lifetime 15 unless given.
struct sRobotSpawn {
    int32_t route = 0;
    int32_t type = kEnemy;
    int32_t cover = 0;
    int32_t attack = 0;
    bool inCover = false;
    int32_t delay = 0;
    int32_t lifetime = 15;
};
// One board of a wave: times in frames, the up time before the level's
// factor.
struct sPopupSpawn {
    int32_t slot = 0;
    int32_t type = kEnemy;
    int32_t delay = 0;
    int32_t up = 0;
};
struct sWave {
    std::span<const sRobotSpawn> robots;
    std::span<const sPopupSpawn> popups;
};
// Where a robot rises: A the cover, B the firing position.
struct sRobotRoute {
    sFixedVector a{};
    sFixedVector b{};
    int32_t heading = 0;
};
struct sPopupSlot {
    sFixedVector base{};
    int32_t heading = 0;
};
struct sLevelLayout {
    std::span<const sRobotRoute> routes;
    std::span<const sPopupSlot> slots;
    std::span<const sWave> waves;
};
// The routes, slots and waves of a level (0 to 4; another gives level 0's).
const sLevelLayout& LevelLayout(int32_t level);

// An area of the robot arena: the box between its corners, and the side the
// walkthrough camera films from once the player walks into it.
struct sCameraArea {
    sFixedVector a{};
    sFixedVector b{};
    int32_t heading = 0;
};
// The walkthrough camera's areas of a robot level; none for another level.
std::span<const sCameraArea> WalkthroughAreas(int32_t level);

// Replaces the number of a line that has arrived, in place (x kept unless
// re-centred); a line still sliding in is left alone.
void UpdateAnimatedTextNumber(cAnimatedText& slot, int32_t number, bool recentre);

// The points of a destroyed target, rising from it for two seconds.
class cShootingRangeScoreText : public cScriptProcess<cShootingRangeScoreText, 10u> {
public:
    static constexpr int32_t kFrames = 60;
    static constexpr int32_t kRise = 1228;

    ~cShootingRangeScoreText() override { RemoveScriptText(text); }

    void Start(const sFixedVector& position, int32_t type, bool robotValues);
    void Callback_DoText();

    ScriptTextRef text;
    sFixedVector world{};
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t framesLeft = 0;
    int32_t points = 0;
};

// The sniper level's time bonus counted into its line, a step a frame.
class cShootingRangeAssembleBonus : public cScriptProcess<cShootingRangeAssembleBonus, 10u> {
public:
    void Start(int32_t bonusSeconds, const sCallbackHandle& done);
    void Callback_CountUpScore();
    void Callback_Done();
    void ClearTexts();

    int32_t seconds = 0;
    int32_t bonus = 0;
    cHeldCallbackHandle doneHandle{*this};
    int32_t step = 0;
    cAnimatedText title;
    cAnimatedText secondsLine;
    cAnimatedText bonusLine;
};

class cShootingRange;

// Whom a target makes its four reports to: the range's main process, or
// nobody (the front end's demonstration targets). The target makes the
// handles itself and holds them.
struct sTargetReports {
    cShootingRange* range = nullptr;
};

// A ped carrying a target board that rises out of the ground on him; he
// walks between cover and firing position until the board sinks again.
class cRobotTarget : public cScriptProcess<cRobotTarget, 10u> {
public:
    static constexpr int32_t kBoardDepth = -16384;
    static constexpr int32_t kStep = 1638;
    static constexpr int32_t kNear = 8192;
    static constexpr int32_t kPedType = 14;

    void Setup(int32_t type, const sFixedVector& a, const sFixedVector& b, int32_t heading, int32_t coverFrames,
               int32_t attackFrames, const sTargetReports& handles, bool startInCover, int32_t delayFrames,
               int32_t lifetimeFrames, int32_t level);
    void OnEnterState() override;

    void Callback_Start();
    void State_MoveUp();
    void Callback_MoveUp();
    void State_InCover();
    void Callback_InCover_Done();
    void State_MoveOut();
    void Callback_MoveOut_Done();
    void State_Attack();
    void Callback_Attack_Done();
    void State_MoveIn();
    void Callback_MoveIn_Done();
    void Callback_Timer();
    void State_MoveDown();
    void Callback_MoveDown();
    void Callback_Attacked();
    void Callback_Destroyed();
    // Its ped, board and marker go, without a report.
    void Remove();

    int32_t type = kEnemy;
    bool active = false;
    cHeldCallbackHandle friendlyHandle{*this};
    cHeldCallbackHandle enemyHandle{*this};
    cHeldCallbackHandle bonusHandle{*this};
    cHeldCallbackHandle poppedDownHandle{*this};
    int32_t boardHealth = 0;
    Ped robot;
    DynamicProp board;
    int32_t boardOffset = kBoardDepth;
    bool startInCover = false;
    int32_t lifetime = 0;
    sFixedVector positionA{};
    sFixedVector positionB{};
    int32_t coverFrames = 0;
    int32_t attackFrames = 0;
    sFixedVector sinkPosition{};
    int32_t heading = 0;
    Marker marker;
    int32_t weaponValue = 0;
    int32_t level = 0;
    cShootingRangeScoreText scoreText;

private:
    void StartLifetime();
    void SpawnHitDebris();
};

// A board that rises out of the ground at a fixed place, stays up for a
// while and goes down again.
class cPopupTarget : public cScriptProcess<cPopupTarget, 10u> {
public:
    static constexpr int32_t kBaseZ = -14745;
    static constexpr int32_t kUpZ = 4096;
    static constexpr int32_t kStep = 6144;
    static constexpr int32_t kHitRadius = 5324;

    void Setup(int32_t slotIndex, int32_t type, int32_t delayFrames, int32_t upFrames, const sTargetReports& handles,
               int32_t level);

    void Callback_Start();
    void State_PopUp();
    void Callback_PopUp();
    void State_Wait();
    void Callback_Wait_Done();
    void State_PopDown();
    void Callback_PopDown();
    void Callback_Destroyed();
    // Its board and marker go, without a report.
    void Remove();

    bool active = false;
    cHeldCallbackHandle poppedDownHandle{*this};
    cHeldCallbackHandle friendlyHandle{*this};
    cHeldCallbackHandle enemyHandle{*this};
    cHeldCallbackHandle bonusHandle{*this};
    int32_t type = kEnemy;
    cShootingRangeScoreText scoreText;
    DynamicProp board;
    int32_t upFrames = 0;
    sFixedVector base{0, 0, kBaseZ};
    sFixedVector current{};
    int32_t heading = 0;
    Marker marker;
    bool sniperBoard = false;
    int32_t slot = 0;
};

// Offers the HUD's quit while the targets run.
class cShootingRangeQuit : public cScriptProcess<cShootingRangeQuit, 10u> {
public:
    void Start(const sCallbackHandle& quit);
    void State_Start();
    void Callback_Quit();
    // The offer goes with its HUD button.
    void Stop();

    cHeldCallbackHandle quitHandle{*this};
};

// The level choice on the scroll menu: a page a level with its state, medal,
// best and bronze scores; a level opens with its story mission, or at once
// when the module began away from the range.
class cLevelSelect : public cScriptProcess<cLevelSelect, 10u> {
public:
    enum eState : int32_t { kOpen = 0, kLocked = 1, kMedal = 2 };
    static constexpr std::array<uint32_t, kLevels> kUnlockMissions{946, 960, 949, 948, 968};
    static constexpr std::array<int32_t, kLevels> kBronzeScores{5000, 5000, 5000, 5000, 4000};

    cLevelSelect() = default;
    cLevelSelect(const cLevelSelect&) = delete;
    cLevelSelect& operator=(const cLevelSelect&) = delete;
    ~cLevelSelect() override = default;

    void Start(const sCallbackHandle& select, const sCallbackHandle& cancel, int32_t startLevel, bool everyOpen);
    void ComputeLevelStates();
    void State_CheckInput();
    void FillInfoPage(uint32_t name, int32_t state, int32_t shownLevel);
    void Callback_OnMenuRight();
    void Callback_OnMenuLeft();
    void Callback_OnSelect();
    void Callback_OnCancel();
    void UpdatePoop();

    int32_t level = 0;
    // 1 over the robot arena, 0 over the boards, -1 before the first placing.
    int32_t cameraSide = -1;
    cScrollMenu menu;
    std::array<uint32_t, kLevels> levelNames{};
    std::array<int32_t, kLevels> levelStates{};
    cHeldCallbackHandle selectHandle{*this};
    cHeldCallbackHandle cancelHandle{*this};
    bool allOpen = false;

private:
    void Flip(cScrollMenu::eDirection direction);
    void PlaceCamera(int32_t side, int32_t frames);
};

// A prop's place and heading.
struct sPlacedProp {
    sFixedVector position{};
    int32_t heading = 0;
};

// Between rounds: the titles, the level select, a level's demonstration the
// first time it is chosen in a visit, then the scene set for its round.
class cFrontEnd : public cScriptProcess<cFrontEnd, 10u> {
public:
    static constexpr int32_t kCoverSlots = 10;
    static constexpr int32_t kDemoTargets = 3;

    cFrontEnd() = default;
    cFrontEnd(const cFrontEnd&) = delete;
    cFrontEnd& operator=(const cFrontEnd&) = delete;
    ~cFrontEnd() override = default;

    void Start(const sCallbackHandle& done, const sCallbackHandle& cancelled, int32_t level, bool everyOpen);
    // A new visit: no demonstration seen, the first front end's cover.
    void ClearDemonstrationsSeen() {
        demonstrationsSeen.fill(false);
        coverLayout = {};
    }
    void Callback_FadedOut1();
    void Callback_LevelSelected();
    void Callback_WalkthroughLevelCutscene();
    void Callback_CameraInterp();
    void StartDemoWait();
    void Callback_CutsceneDone();
    void Callback_SelectionCancelled();
    void Callback_FadedOut2();
    void BuildCoverProps();
    void DeleteProps();
    // The buried boards, the demonstration and its targets go with the
    // module.
    void Remove();

    int32_t selectedLevel = 0;
    sFixedVector cameraPoint{};
    cHeldCallbackHandle doneHandle{*this};
    cHeldCallbackHandle cancelledHandle{*this};
    cLevelSelect levelSelect;
    bool cancelled = false;
    bool robotLevel = false;
    bool allOpen = false;
    std::array<bool, kLevels> demonstrationsSeen{};
    // The cover props of the layout to build.
    std::span<const sPlacedProp> coverLayout;
    Sprite demonstrationSprite;
    std::array<cRobotTarget, kDemoTargets> demoRobots;
    std::array<cPopupTarget, kDemoTargets> demoBoards;
    std::array<DynamicProp, kDemoTargets> buriedProps;
    std::array<DynamicProp, kCoverSlots> coverProps;

private:
    void FadeOutInto(const sCallbackHandle& next);
};

// The results after a round: the time bonus counted into the score, the
// bronze score reached or not, a new best score and a new medal with its
// money, then the player back at the exit.
class cRoundOver : public cScriptProcess<cRoundOver, 10u> {
public:
    enum eLine : int32_t { kBronzeLine = 0, kScoreLine = 1, kPassedLine = 2, kBestLine = 4, kBonusLine = 5, kRewardLine = 6 };

    void Start(int32_t level, const sCallbackHandle& stopCamera, const sCallbackHandle& done, int32_t score,
               int32_t bronze, int32_t secondsLeft);
    void Callback_CountUpScore();
    void Callback_ShowPassed();
    void Callback_AwardMedals();
    void Callback_CutsceneDone();
    void Callback_FadedOut2();
    // The medal the score wins over the one held, with its money (reward
    // -1 when none).
    void AwardMedal();
    void StopLines();

    // A new best score or medal in this visit.
    bool changed = false;
    int32_t score = 0;
    int32_t bronzeScore = 0;
    int32_t level = 0;
    int32_t bestScore = 0;
    int32_t timeBonus = 0;
    int32_t step = 0;
    int32_t reward = -1;
    cHeldCallbackHandle doneHandle{*this};
    cHeldCallbackHandle stopCameraHandle{*this};
    Area rangeArea;
    std::array<cAnimatedText, 7> lines;
};

// A level's medal scores.
struct sMedalScores {
    int32_t bronze = 0;
    int32_t silver = 0;
    int32_t gold = 0;
};
sMedalScores MedalScores(int32_t level);
// The money a new medal pays over the one held.
int32_t MedalReward(int32_t medal, int32_t held);

// Films the player from 25 units over him on the robot levels, 5 units to
// the side the last area he walked into gives.
class cWalkthroughCamera : public cScriptProcess<cWalkthroughCamera, 14u> {
public:
    static constexpr int32_t kHeight = 102400;
    static constexpr int32_t kSide = 20480;
    static constexpr int32_t kMaxAreas = 12;

    cWalkthroughCamera() = default;
    cWalkthroughCamera(const cWalkthroughCamera&) = delete;
    cWalkthroughCamera& operator=(const cWalkthroughCamera&) = delete;
    ~cWalkthroughCamera() override = default;

    void Start(int32_t level);
    void Stop();
    void State_DoCameras();
    void Callback_DoCamera();
    void Callback_Camera0() { FaceArea(0); }
    void Callback_Camera1() { FaceArea(1); }
    void Callback_Camera2() { FaceArea(2); }
    void Callback_Camera3() { FaceArea(3); }
    void Callback_Camera4() { FaceArea(4); }
    void Callback_Camera5() { FaceArea(5); }
    void Callback_Camera6() { FaceArea(6); }
    void Callback_Camera7() { FaceArea(7); }
    void Callback_Camera8() { FaceArea(8); }
    void Callback_Camera9() { FaceArea(9); }
    void Callback_Camera10() { FaceArea(10); }

    sFixedVector cameraOffset{};
    sFixedVector lookAtOffset{};
    std::span<const sCameraArea> areaTable;
    std::array<Area, kMaxAreas> areas;

private:
    // The offset of the side the heading gives; another heading keeps it.
    void SetOffset(int32_t heading);
    void FaceArea(int32_t index);
};

class cShootingRange : public cScriptProcess<cShootingRange, 15u> {
public:
    enum eTextSlot : int32_t { kRoundOverLine = 0, kReasonLine = 1, kCountdownLine = 2, kAssemblyLine = 3 };

    cShootingRange() = default;
    cShootingRange(const cShootingRange&) = delete;
    cShootingRange& operator=(const cShootingRange&) = delete;
    ~cShootingRange() override = default;

    void Begin();
    void OnEnterState() override;
    void Cleanup();

    // The module's states and callbacks.
    void State_WaitForTitle();
    void Callback_TitleDone();
    void State_MissionSkipperStart();
    void Cleanup_MissionSkipperStart();
    void Callback_MissionSkipperStart_Done();
    void State_FrontEnd();
    void Callback_FrontEndDone();
    void Callback_Cancelled();
    void Callback_Quit();
    void Callback_QuitFade();
    void State_Cancelled();
    void Failed();
    void State_Passed();
    void AutoSaveAndFinish();
    void Callback_AutoSaveDone();
    void PlayerDead();
    void PlayerBusted();

    // The round.
    void State_LevelStart();
    void Callback_FadeInAndStart();
    void Callback_Timer3();
    void Callback_Timer2();
    void Callback_Timer1();
    void Callback_TimerOut();
    void State_DoWave();
    void Callback_KeepHealth();
    void Callback_FriendlyDestroyed();
    void Callback_EnemyDestroyed();
    void Callback_BonusDestroyed();
    void Callback_EnemyPopDown();
    void Callback_WavePause();
    void Callback_PlayerDamaged();
    void Callback_OutOfAmmo();
    void Callback_ReallyOutOfAmmo();
    void Callback_PunchKick();
    void Callback_TimeOut();
    void State_LevelComplete();
    void Callback_RoundOverCamera();
    void Callback_RoundOverCanSkip();
    void Callback_SetRoundOver();
    void State_RoundOver();
    void Callback_RoundOver_Done();
    void Callback_StopWalkthroughCamera();

    // The sniper round.
    void State_AssembleRifleMinigame();
    void Callback_UpdateTimer();
    void Callback_SniperMiniGameDone();
    void State_StartSniperRifleRound();
    void Callback_Disable();
    void Callback_SniperRifleCountdown();
    void Callback_SniperRifleGo();
    void Callback_SniperTimer2();
    void Callback_SniperTimer1();
    void Callback_SniperRifleReallyGo();

    void SetUpWave(int32_t waveNumber);
    void SpawnRobot(int32_t route, int32_t targetType, int32_t coverSeconds, int32_t attackSeconds, bool inCover,
                    int32_t delaySeconds, int32_t lifetimeSeconds);
    void SpawnPopup(int32_t slotIndex, int32_t targetType, int32_t delayFrames, int32_t upFrames, int32_t factor);
    void CheckWaveCleared();
    void EndWave();
    void ShowTimedText(int32_t slot, uint16_t textId, int32_t y, int32_t number, int32_t frames, int32_t font);

    std::array<cPopupTarget, kPopupSlots> popups;
    std::array<cRobotTarget, kRobots> robots;
    cFrontEnd frontEnd;
    cRoundOver roundOver;
    sPlayerLoadout savedWeapons{};
    cShootingRangeQuit quit;
    HudCounter scoreCounter;
    HudCounter timerCounter;
    std::array<cAnimatedText, 4> texts;
    cShootingRangeAssembleBonus assembleBonus;
    cWalkthroughCamera walkthroughCamera;
    Area rangeArea;
    Area quietArea;
    Marker skipMarker;
    Entity anchor;

    int32_t weaponType = 0;
    uint8_t weaponSlot = 0;
    int32_t enemiesLeft = 0;
    int32_t waveCount = 0;
    int32_t wave = 1;
    int32_t level = 0;
    int32_t score = 0;
    int32_t robotSlot = 0;
    int32_t ammo = 0;
    std::array<int32_t, kLevels> targetScores{};
    bool popupLevel = false;
    bool robotLevel = false;
    bool assemblySoundPending = false;
    bool allMedalsAtStart = false;
    std::span<const sRobotRoute> routes;
    int32_t timerValue = 0;
    int32_t assemblySeconds = 0;
    int32_t savedArmour = 0;
    int32_t savedHealth = 0;
    int32_t secondsLeft = 0;
    bool skipStart = false;
    bool cancelled = false;
    // The sniper round's bonus seconds, counted into the score once shown.
    int32_t bonusSeconds = 0;
    // The layout each level is played with.
    std::array<const sLevelLayout*, kLevels> layouts{};

private:
    // Clears the callbacks and watches death and arrest again, which must
    // be heard in every state.
    void ClearAndWatch();
    void WatchPlayer();
    void FadeOutInto(const sCallbackHandle& next);
    void FadeInInto(const sCallbackHandle& next);
    void PopupCamera();
    void EndRound(uint16_t reason);
    void CreateTimerCounter();
    void GiveLevelWeapon();
    void StopText(int32_t slot);
};

Script& ShootingRangeModule();

}  // namespace shootingrange

// Puts the shooting range's module into its row of the module table.
void RegisterShootingRangeModule();
