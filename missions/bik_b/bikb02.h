#pragma once
// BIK_B02: a street-dealing race. After the intro the player sells to ten
// customers who wait about one part of the city, each sale a quick-trading
// game on the PDA, while rival dealers in cars sell to the same customers;
// two bars count both sides' sales. Ten sales of the player send him to a
// drop-off point and on to the outro and the pass; ten of the rivals fail
// the mission, as do his death and arrest. After his fifth sale a pretend
// police car chases him.
//
//   RegisterBikB02Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/bik_b/bikb02scenes.h"
#include "missions/bik_b/bikb02units.h"
#include "script/library/PursuitCars.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

constexpr int32_t kBikB02Descriptor = 92;

namespace bikb02 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z) { return {Units(x), Units(y), Units(z)}; }

inline constexpr int32_t kSalesToWin = 10;
inline constexpr sFixedVector kDropOffPoint = Point(878.31, -277.38, 0.0);

struct sSpawnPoint {
    sFixedVector point;
    int32_t heading;
};

// The customers' spawn ring and the rivals' hidden points.
inline constexpr std::array<sSpawnPoint, 13> kCustomerRing{{
    {Point(962.85, -165.85, 0.0), 135}, {Point(962.73, -63.59, 0.0), 135}, {Point(1036.73, 402.86, 0.0), 0},
    {Point(843.35, 108.17, 0.0), 0},    {Point(843.19, 285.43, 0.0), 0},   {Point(966.74, 257.41, 0.0), 0},
    {Point(957.77, 355.94, 0.0), 0},    {Point(843.89, 401.84, 0.0), 0},   {Point(1062.94, 162.39, 0.0), 270},
    {Point(859.69, -76.97, 0.0), 0},    {Point(857.18, 225.76, 0.0), 0},   {Point(942.71, 99.23, 0.0), 90},
    {Point(782.60, 56.67, 0.0), 0},
}};
inline constexpr std::array<sSpawnPoint, 8> kRivalPoints{{
    {Point(1049.15, -67.23, 0.0), 270}, {Point(752.20, 421.16, 0.0), 180}, {Point(752.35, -86.48, 0.0), 0},
    {Point(1085.02, 412.48, 0.0), 270}, {Point(752.72, 289.24, 0.0), 0},   {Point(1067.01, 61.66, 0.0), 180},
    {Point(1068.54, 262.44, 0.0), 180}, {Point(751.88, 126.71, 0.0), 0},
}};

// The mission's texts (its own table).
inline constexpr uint16_t kTextIntroHeading = 1327;
inline constexpr uint16_t kTextOutroHeading = 1328;
inline constexpr uint16_t kTextDealingStarts = 1329;
inline constexpr uint16_t kTextDropOffRoute = 1330;
inline constexpr uint16_t kTextSell = 1331;
inline constexpr uint16_t kTextSecondGreeting = 1332;
inline constexpr uint16_t kTextSale = 1334;
inline constexpr uint16_t kTextDropOff = 1335;
inline constexpr uint16_t kTextRivalCame = 1336;
inline constexpr uint16_t kTextRivalFirstSale = 1337;
inline constexpr uint16_t kTextRivalSale = 1338;
inline constexpr uint16_t kTextRivalAhead = 1339;
inline constexpr uint16_t kTextPlayerBar = 1340;
inline constexpr uint16_t kTextRivalBar = 1341;
inline constexpr uint16_t kTextRivalsWon = 1342;
inline constexpr uint16_t kTextFirstGreeting = 1343;

// The objective of the texts above: 210 frames, the queue emptied first and
// the text logged.
void ShowObjective(uint16_t textId);

// The quick trade of one customer with the player.
class cDealMiniGame : public cScriptProcess<cDealMiniGame, 10> {
public:
    static constexpr int32_t kApp = 66;
    static constexpr int32_t kBreakOffRange = 7 * kFixedOne;
    static constexpr int32_t kWeakHealth = 31;
    static constexpr int32_t kTolerated = 6;
    static constexpr int32_t kOpeningTask = 8;
    static constexpr int32_t kBarsBackFrames = 30;

    cDealMiniGame() = default;
    cDealMiniGame(const cDealMiniGame&) = delete;
    cDealMiniGame& operator=(const cDealMiniGame&) = delete;

    bool StartDeal(const Ped& customerPed, const sCallbackHandle& success, const sCallbackHandle& failure);
    void StopMiniGame();
    void OnEnterState() override;

    // --- states ---
    void State_MiniGameActive();
    void Update_DelayMiniGameStart();
    void Event_MiniGameDone();
    void Event_TerminateMiniGame();
    void Event_CrackHeadDamaged();
    void Event_TerminateMiniGame_BustedWasted();
    void State_MiniGameInActive();
    void Event_ShowDrugMeters();

    cHeldCallbackHandle successHandle{*this};
    cHeldCallbackHandle failureHandle{*this};
    bool active = false;
    bool failed = false;
    bool firstGame = true;
    int32_t level = 10;
    Ped customer;
    int32_t damageCount = 0;

private:
    void RaiseLevel();
    void LowerLevel();
};

class cUnitHandler : public cScriptProcess<cUnitHandler, 10> {
public:
    static constexpr int32_t kCustomers = 4;
    static constexpr int32_t kRivals = 4;
    static constexpr int32_t kFirstRivalFrames = 3600;
    static constexpr int32_t kLateRivalFrames = 30;
    static constexpr int32_t kDeadRivalFrames = 450;
    static constexpr int32_t kUpdateFrames = 10;
    static constexpr int32_t kBarFull = 128;
    static constexpr int32_t kStageTwoRadius = 65 * kFixedOne;
    static constexpr int32_t kCopAccuracy = 50;
    static constexpr int32_t kCopBlipScale = kFixedOne / 2;

    cUnitHandler() = default;
    ~cUnitHandler() override;
    cUnitHandler(const cUnitHandler&) = delete;
    cUnitHandler& operator=(const cUnitHandler&) = delete;

    void Setup();
    void ShowPlayerBar();
    void ShowRivalBar();
    void StartDropOff();
    void ReleaseAll();
    int32_t FindCokeHeadForRival(const sFixedVector& point) const;
    int32_t PickRivalSpawnPoint(const sFixedVector& from) const;
    static int32_t BarValue(int32_t sales) { return sales * kBarFull / kSalesToWin; }
    // The rival bar's text after a rival sale, 0 for none.
    static uint16_t RivalSaleText(int32_t rivalSales, int32_t playerSales);
    void HideBars(bool hidden);

    // --- states ---
    void Update();
    void Update_Stage2();
    void Event_PlayerDealComplete();
    void Event_DealerDead();
    void Event_RivalDealComplete();

    ModelRequest rivalCarModel;
    ModelRequest copCarModel;
    std::array<cCokeHead, kCustomers> customers;
    int32_t nextSpawnPoint = 0;
    HudBar playerBar;
    int32_t playerSales = 0;
    std::array<cRival, kRivals> rivals;
    HudBar rivalBar;
    int32_t rivalSales = 0;
    cPretendCopCar pretendCopCar;
    int32_t firstRivalTime = 0;
    int32_t rivalsPresent = 0;
    int32_t rivalsAllowed = 0;
    int32_t nextRivalTime = 0;
    int32_t rivalBarUses = 0;

private:
    void SpawnRival();
    void SpawnCokeHead();
    void StartPretendCops();
    void DestroyBars();
    void CreateCokeHead(size_t slot, int32_t ringIndex);
};

class cBIK_B02 : public cScriptProcess<cBIK_B02, 10> {
public:
    static constexpr std::array<int32_t, 3> kModels{88, 21, 93};
    static constexpr int32_t kDropOffRange = 5 * kFixedOne;
    static constexpr int32_t kRouteKind = 7;
    static constexpr int32_t kPassFrames = 90;
    static constexpr int32_t kDealFailFrames = 60;
    static constexpr int32_t kFailFrames = 5;

    cBIK_B02() = default;
    ~cBIK_B02() override;
    cBIK_B02(const cBIK_B02&) = delete;
    cBIK_B02& operator=(const cBIK_B02&) = delete;

    void Init();
    void OnEnterState() override;

    // --- states ---
    void LoadResources();
    void DoneLoadResources();
    void State_PlayIntro();
    void Event_PlayIntroComplete();
    void State_Setup();
    void State_Main();
    void State_MainUpdate();
    void State_DropOff();
    void Event_DropOffComplete();
    void State_PlayOutro();
    void Event_PlayOutroComplete();
    void Callback_Pass();
    void Passed();
    void Event_PlayerDeadBusted();
    void Callback_Fail();
    void Failed();

    std::array<ModelRequest, 3> models;
    Marker dropOffMarker;
    bool rivalWon = false;
    cIntro intro;
    cOutro outro;
    cUnitHandler unitHandler;
    cDealMiniGame dealMiniGame;
    bool firstSaleMade = false;
    // The one report sent.
    bool reported = false;

private:
    void ClearUp();
};

// The running main process, or none.
cBIK_B02* MainProcess();

}  // namespace bikb02

// The module of row 92. The running main process is how the mission's other
// processes reach it.
using CBIK_B02 = cScriptModule<bikb02::cBIK_B02, &bikb02::cBIK_B02::Init>;

extern CBIK_B02 gBIK_B02;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterBikB02Module();
