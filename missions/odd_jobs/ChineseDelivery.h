#pragma once
// The food delivery job: an odd job played from a delivery vehicle. Each
// round the job picks a district of the island, places two or three
// customers at their doors there and sets a deadline on the game clock;
// the player rides there, rings on foot, hands the food over and is
// tipped, and when no customer of the round still waits he gets back on
// the vehicle for the next, farther round. The job never passes: it runs
// until the clock runs out, the vehicle is resprayed or destroyed, the
// player dies, is busted or quits, and what it achieves (the island's best
// count, the medals) is stored while it runs.
// The arithmetic of a round (the district drawn, the answer delays, the
// allowance and the deadline, the medals and the result text) is free
// functions, so that it can be checked without the game.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "missions/odd_jobs/ChineseDeliveryCustomer.h"
#include "missions/odd_jobs/ChineseDeliveryDistricts.h"
#include "missions/odd_jobs/ChineseDeliveryRivals.h"
#include "script/library/AmbientQuit.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class iScriptWaitKind;

namespace chinese {

inline constexpr int32_t kDescriptor = 13;
inline constexpr uint32_t kMissionId = 832;
inline constexpr int32_t kVanModel = 100;
inline constexpr int32_t kCustomerSlots = 5;
inline constexpr int32_t kDistrictDraws = 102;
inline constexpr int32_t kBronzeTarget = 6;
inline constexpr int32_t kSilverTarget = 10;
inline constexpr int32_t kGoldTarget = 12;
// The frames between an end's title and its report.
inline constexpr int32_t kEndScreenFrames = 150;

// Texts of the job's table and the global one it shows.
enum eDeliverText : uint16_t {
    kTextTitle = 1327,
    kTextOrderEarlyMinute = 1328,
    kTextOrder = 1329,
    kTextGangWarning = 1330,
    kTextGoToCustomers = 1331,
    kTextRingBell = 1332,
    kTextWaitFirstRound = 1333,
    kTextWait = 1334,
    kTextHandOver = 1335,
    kTextDelivered = 1336,
    kTextRivalDelivered = 1337,
    kTextNoCustomer = 1338,
    kTextGaveUp = 1339,
    kTextScaredOff = 1340,
    kTextGetBackOn = 1341,
    kTextDeliveredOnVehicle = 1342,
    kTextRivalDeliveredOnVehicle = 1343,
    kTextNoCustomerOnVehicle = 1344,
    kTextGaveUpOnVehicle = 1345,
    kTextScaredOffOnVehicle = 1346,
    kTextTimeUp = 1347,
    kTextAllMedals = 1348,
    kTextNextGold = 1349,
    kTextNextSilver = 1350,
    kTextNextBronze = 1351,
    kTextVehicleDestroyed = 1352,
    kTextDeliveryCounter = 1353,
    kTextCustomerRoute = 1355,
    kTextClockCounter = 119,
};

// A round's distance window (whole units, both ends included).
struct sDistanceWindow {
    int32_t low = 0;
    int32_t high = 0;
};
sDistanceWindow DistanceWindow(int32_t round);

// Whole units from the point to the district's centre less its radius.
int32_t DistrictGap(const sFixedVector& from, const sDeliveryDistrict& district);

// Up to 102 draws of draw() (a district index each): the first whose gap
// lies in the round's window is taken, else the last drawn.
template <class tDraw>
int32_t ChooseDistrict(const sFixedVector& from, std::span<const sDeliveryDistrict> districts, int32_t round,
                       tDraw&& draw) {
    const sDistanceWindow window = DistanceWindow(round);
    int32_t index = 0;
    for (int32_t n = 0; n < kDistrictDraws; ++n) {
        index = draw();
        if (index < 0 || index >= static_cast<int32_t>(districts.size())) continue;
        const int32_t gap = DistrictGap(from, districts[static_cast<size_t>(index)]);
        if (gap >= window.low && gap <= window.high) return index;
    }
    return index;
}

// The bounds (whole seconds, both included) of a customer's answer delay.
struct sDelayBounds {
    int32_t low = 0;
    int32_t high = 0;
};
sDelayBounds AnswerDelayBounds(int32_t round, int32_t island);

// The round's time allowance in whole seconds: from the gap, the answer
// delays (frames) of the customers the round placed and the seconds the
// clock still shows, which it never goes below.
int32_t RoundAllowance(int32_t gap, int32_t island, int32_t round, std::span<const int32_t> placedDelays,
                       int32_t secondsLeft);

// The deadline on the game clock and the countdown that reaches it.
struct sDeadline {
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t countdownSeconds = 0;
};
// Minutes of the day of a clock in hours (4.12).
int32_t MinutesOfDay(int32_t timeOfDay);
sDeadline Deadline(int32_t nowMinutes, int32_t allowanceSeconds);

// The medal (1 to 3) a delivery that beat the best count and reached
// deliveries earns; 0 for none.
int32_t DeliveryMedal(int32_t deliveries);

// The result objective at the shift's end and its two values (the second
// is 0 for the all-medals text).
struct sShiftResult {
    uint16_t text = 0;
    int32_t deliveries = 0;
    int32_t target = 0;
};
sShiftResult ShiftResult(int32_t deliveries);

// The counters' rows by device.
int32_t DeliveryCounterY(bool phone);
int32_t ClockCounterY(bool phone);

// The doors' order: 15 swaps of neighbours at draw() (0 to 3 each).
template <class tDraw>
std::array<int32_t, kDoorsPerDistrict> DoorOrder(tDraw&& draw) {
    std::array<int32_t, kDoorsPerDistrict> order{0, 1, 2, 3, 4};
    for (int32_t n = 0; n < 15; ++n) {
        const int32_t k = draw();
        if (k < 0 || k > kDoorsPerDistrict - 2) continue;
        std::swap(order[static_cast<size_t>(k)], order[static_cast<size_t>(k + 1)]);
    }
    return order;
}

class cChineseDelivery : public cScriptProcess<cChineseDelivery, 15> {
public:
    cChineseDelivery();
    cChineseDelivery(const cChineseDelivery&) = delete;
    cChineseDelivery& operator=(const cChineseDelivery&) = delete;
    ~cChineseDelivery() override;

    void Begin();
    void OnEnterState() override;

    // --- states ---
    void NoDistricts();
    void Init_CreateVan();
    void Init_Done();
    void STARTROUND();
    void READY();
    void READY_WarnAboutGang();
    void READY_PlayerNearBell();
    void READY_PlayerRingsBell();
    void READY_Respray();
    void CUSTOMER();
    void CUSTOMER_CustomerAvailable();
    void CUSTOMER_AvailablePrompt();
    void CUSTOMER_CustomerLeaves();
    void CUSTOMER_CustomerReleased();
    void CUSTOMER_CanWhistle();
    void CUSTOMER_Respray();
    void GETINVAN();
    void GETINVAN_CleanUp();
    void GETINVAN_PlayerEntersVehicle();
    void GETINVAN_PlayerExitsVehicle();
    void GETINVAN_Respray();
    void GETINVAN_TimeOut();
    void TIMEUP();
    void TIMEUP_TimeOut();
    void VANDEAD();
    void VANDEAD_TimeOut();
    void Failed();
    void ABORT();
    // --- what the hook arms ---
    void GLOBAL_PlayerDead();
    void GLOBAL_PlayerBusted();
    void GLOBAL_OutOfTime();
    void GLOBAL_Quit();
    void GLOBAL_VanDead();

    ModelRequest vanModel;
    std::array<sDeliveryDistrict, kDistrictsPerIsland> districts{};
    std::array<cSamCustomer, kCustomerSlots> customers;
    cRivalManager rivals;
    Vehicle van;
    Marker vanMarker;
    cSamCustomer* activeCustomer = nullptr;
    cAmbientQuit quitWatcher;
    uint8_t newRound = 0;
    uint8_t playerInVan = 0;
    int32_t island = 0;
    int32_t districtCount = 0;
    int32_t district = 0;
    int32_t round = 0;
    int32_t deliveries = 0;
    uint8_t recordChanged = 0;
    int32_t bronzeTarget = 0;
    int32_t silverTarget = 0;
    int32_t goldTarget = 0;
    HudCounter deliveryCounter;
    HudCounter clockCounter;
    int32_t clockStart = 0;
    int32_t deadlineHour = 0;
    int32_t deadlineMinute = 0;
    sEvent onPlayerNearBell;
    sEvent onBellRung;
    sEvent onWhistleChance;
    sEvent onCustomerCleared;

    // --- what the round drew, for its tests ---
    int32_t gap = 0;
    int32_t allowance = 0;
    int32_t placedCount = 0;
    std::array<int32_t, 3> placedSlots{};

private:
    void ClearActiveCustomer();
    void RecordDelivery();
    void CheckProgress();
    void ShiftCleanUp();
    void RestoreTuning();
    void ShowEndScreen(uint16_t title, const sScriptFn<cChineseDelivery>& timeOut);
    bool PlayerOnVan() const;
};

// The running job's root; null while none runs.
cChineseDelivery* RunningJob();

// The module of descriptor 13.
Script& ChineseDeliveryModule();

// The probe's view of the job's and its customers' event words.
const iScriptWaitKind& DeliveryEventWaitKind();

}  // namespace chinese

// Puts the food delivery job's module into its row of the module table.
void RegisterChineseDeliveryModule();
