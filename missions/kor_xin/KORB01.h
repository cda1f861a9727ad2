/*
 * Fixed-point tables of places feed a set of script processes that cKOR_B01 owns by value,
 * directly or nested inside one of its parts. While the main process moves through its states, the
 * walker, the blip route, the four scenes and the shot check report back through held callback
 * handles. Many of the handle targets are SetStateTo methods without arguments, so an outcome
 * arrives as a change of state. Handles are built from *this, so the objects have to stay where
 * they were constructed and copying is deleted. The failures share one tail of Failed states.
 */
#pragma once
// KOR_B01, the bug: the player follows a Korean on foot through a walk of
// sixteen waypoints unseen, plants a bug behind the Koreans' car through the
// PDA, then follows a route of sixteen blips to their destination past four
// set pieces by the road. Four scenes open and close the phases.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// Declared outside korb01 on purpose: inside the namespace it would name a different type. The
// scenes below hold only pointers to it, so the full definition is not needed until a member is
// called or the object is deleted.
class FadeOutAndFadeIn;

namespace korb01 {

inline constexpr uint32_t kMissionId = 1000;
inline constexpr int32_t kDescriptor = 95;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    // The cast truncates towards zero, so the half added must carry the sign of the value. For x =
    // -713.35 the product is -2921881.6; adding -0.5 gives -2921882.1, which truncates to
    // -2921882, the nearest step. A plain +0.5 would give -2921881. Values beyond about 524288
    // units do not fit 32 bits, and in a constexpr table that stops the build.
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}
// The same rounding as At for a single length, such as a radius: Units(1.5) is 6144.
constexpr int32_t Units(double u) { return static_cast<int32_t>(u * kFixedOne + (u < 0 ? -0.5 : 0.5)); }

// --- places -----------------------------------------------------------------------
inline constexpr int32_t kWaypointCount = 16;
// Order is the path. The walker starts at kWalkerStart, about 10.5 units from the first entry, and
// the last entry lies about 3.6 units from kKoreansCar. If the count is raised without a new
// entry, the array still compiles and the missing point becomes the world origin.
inline constexpr std::array<sFixedVector, kWaypointCount> kWalkRoute{
    At(-713.35, 1317.72), At(-698.23, 1317.59), At(-697.38, 1336.12), At(-683.19, 1343.20),
    At(-682.41, 1362.11), At(-666.81, 1376.74), At(-637.67, 1376.78), At(-641.49, 1402.10),
    At(-633.97, 1417.73), At(-601.45, 1417.09), At(-583.43, 1417.26), At(-565.18, 1417.07),
    At(-530.10, 1417.26), At(-497.77, 1417.81), At(-497.76, 1442.17), At(-498.58, 1463.60)};

// Equal to kWaypointCount and kBlipCount only in value. The three index unrelated tables, so a
// loop must use the count of its own table.
inline constexpr int32_t kZoneCount = 16;
// Zones are given as opposite corners, entry i here pairing with entry i of kZoneMax, whereas the
// other boxes in this namespace are given as centre and half extent. Each min must stay below its
// max on both axes.
inline constexpr std::array<sFixedVector, kZoneCount> kZoneMin{
    At(-670.79, 1368.74), At(-649.78, 1365.64), At(-625.38, 1327.84), At(-638.85, 1378.77),
    At(-627.79, 1398.53), At(-698.96, 1355.05), At(-699.78, 1380.50), At(-622.00, 1399.07),
    At(-589.36, 1380.42), At(-515.00, 1399.62), At(-779.51, 1300.98), At(-700.41, 1300.44),
    At(-629.63, 1363.85), At(-634.62, 1377.38), At(-595.38, 1409.15), At(-681.76, 1364.50)};
// Zones overlap, so a position can match several of them: (-634, 1380) is inside 3, 5 and 13. A
// search that stops at the first match therefore depends on the order it tries them in.
inline constexpr std::array<sFixedVector, kZoneCount> kZoneMax{
    At(-661.17, 1374.65), At(-640.13, 1379.89), At(-473.58, 1399.98), At(-633.56, 1399.35),
    At(-617.03, 1405.77), At(-479.17, 1399.73), At(-644.98, 1415.01), At(-611.91, 1404.48),
    At(-577.79, 1399.82), At(-499.33, 1422.92), At(-645.75, 1399.80), At(-559.47, 1344.48),
    At(-515.00, 1427.02), At(-624.63, 1385.22), At(-580.06, 1414.83), At(-665.70, 1372.99)};

// A camera placement for one zone. The two points lie about one unit apart with the second almost
// directly below the first, so together they describe a steep downward direction rather than a
// distance to travel.
struct sHidingCamera {
    int32_t zone;
    sFixedVector from;
    sFixedVector to;
};
// Look entries up by their zone field, not by position: element 2 belongs to zone 3, and the order
// is not ascending. Only nine of the sixteen zones appear, so a lookup for zone 2, 5, 6, 10, 11,
// 12 or 15 finds nothing. Zones 3 and 13 overlap and share the same placement.
inline constexpr std::array<sHidingCamera, 9> kHidingCameras{{
    {0, At(-672.84, 1367.05, 27.00), At(-672.56, 1367.18, 26.05)},
    {1, At(-643.72, 1365.74, 27.00), At(-643.71, 1366.02, 26.04)},
    {3, At(-642.49, 1376.65, 27.00), At(-642.25, 1376.96, 26.02)},
    {13, At(-642.49, 1376.65, 27.00), At(-642.25, 1376.96, 26.02)},
    {4, At(-636.17, 1409.69, 27.00), At(-635.87, 1409.69, 26.00)},
    {7, At(-641.55, 1410.56, 27.00), At(-641.23, 1410.61, 26.01)},
    {8, At(-582.91, 1391.17, 27.00), At(-582.79, 1391.44, 26.03)},
    {9, At(-492.89, 1409.13, 27.00), At(-492.97, 1409.26, 26.01)},
    {14, At(-600.18, 1409.95, 27.00), At(-599.79, 1409.95, 26.02)},
}};

inline constexpr sFixedVector kWalkerStart = At(-718.48, 1326.89);
inline constexpr int32_t kWalkerHeading = 150;
// Lies inside zone 0, and also just inside zone 15, whose eastern edge is only 0.03 units further
// on. Moving it should keep it within a zone.
inline constexpr sFixedVector kHidingPlaceBlip = At(-665.73, 1372.56);
inline constexpr sFixedVector kCameraAreaCentre = At(-639.51, 1409.80);
// Half extents, not a far corner: the box runs from -646.74 to -632.28 in x and from 1399.93 to
// 1419.67 in y. It takes in two waypoints of the walk, the eighth and the ninth, while
// kCameraAreaFrom stands outside it to the west.
inline constexpr sFixedVector kCameraAreaHalf = At(7.23, 9.87);
inline constexpr sFixedVector kCameraAreaFrom = At(-650.59, 1409.44, 27.00);
inline constexpr sFixedVector kCameraAreaTo = At(-650.28, 1409.44, 26.05);

inline constexpr sFixedVector kParkedCar = At(-467.15, 1462.58);
inline constexpr sFixedVector kKoreansCar = At(-502.08, 1462.60);
inline constexpr sFixedVector kSecondKorean = At(-502.52, 1493.59);
inline constexpr std::array<sFixedVector, 3> kParkedVehicles{At(-658.35, 1372.87), At(-618.71, 1404.67),
                                                             At(-582.89, 1413.79)};
// Entry i is the heading of the vehicle at kParkedVehicles[i], so the two arrays must be reordered
// together.
inline constexpr std::array<int32_t, 3> kParkedVehicleHeadings{87, 93, 90};
// The marker, the bug point and the Koreans' car share one x and step up in y: 1455.62, 1459.12,
// 1462.60. If the car is moved, the other two have to move with it to stay behind it.
inline constexpr sFixedVector kBugMarker = At(-502.08, 1455.62);
inline constexpr sFixedVector kBugPoint = At(-502.08, 1459.12);
// Comes to 6144 steps. kBugReach is a literal 6143 and does not follow a change made here, so both
// must be edited together to keep the reach one step inside the radius.
inline constexpr int32_t kBugRadius = Units(1.5);
// 1.4998, one step short of the area's own radius.
inline constexpr int32_t kBugReach = 6143;
inline constexpr sFixedVector kSpottedCentre = At(-497.86, 1480.01);
// Spans y from 1460.26 to 1499.76, which covers the car and the second Korean but stops 1.14 units
// short of kBugPoint. Growing this half extent by more than that would put a player at the bug
// point inside the box.
inline constexpr sFixedVector kSpottedHalf = At(7.55, 19.75);
// The same coordinates as the last entry of kBlips, so the route ends at this car. Change both
// together.
inline constexpr sFixedVector kDestinationCar = At(543.55, 1793.71);
inline constexpr sFixedVector kDestinationRoadCentre = At(532.80, 1768.78);
inline constexpr sFixedVector kDestinationRoadHalf = At(14.58, 53.82);

// Sixteen entries make 15 the last valid index into kBlips.
inline constexpr int32_t kBlipCount = 16;
inline constexpr std::array<sFixedVector, kBlipCount> kBlips{
    At(-417.63, 1507.94), At(-342.80, 1607.48), At(-232.23, 1584.46), At(-124.48, 1547.43),
    At(-67.85, 1641.01),  At(26.75, 1707.47),   At(127.74, 1664.45),  At(214.82, 1607.49),
    At(247.29, 1487.76),  At(140.40, 1432.63),  At(201.64, 1347.91),  At(332.47, 1359.76),
    At(392.27, 1453.82),  At(477.13, 1547.99),  At(512.41, 1667.15),  At(543.55, 1793.71)};

inline constexpr int32_t kEventCount = 4;
// Index i is one set piece across this table, kRoadBoxCentres and kRoadBoxHalves. Each centre lies
// inside its own road box but not in the middle of it, so the box cannot be derived from the
// centre.
inline constexpr std::array<sFixedVector, kEventCount> kEventCentres{At(-59.94, 1610.03), At(129.38, 1578.26),
                                                                     At(259.96, 1429.98), At(429.88, 1579.93)};
inline constexpr std::array<sFixedVector, kEventCount> kRoadBoxCentres{At(-15.01, 1588.88), At(155.38, 1576.98),
                                                                       At(283.23, 1406.27), At(371.62, 1547.30)};
inline constexpr std::array<sFixedVector, kEventCount> kRoadBoxHalves{At(92.92, 85.82), At(63.26, 101.84),
                                                                      At(123.94, 34.93), At(116.57, 107.27)};

// --- the scenes' places --------------------------------------------------------------
inline constexpr sFixedVector kIntroPlayerStart = At(-713.28, 1303.14);
inline constexpr sFixedVector kIntroWalkTarget = At(-720.53, 1303.14);
inline constexpr sFixedVector kIntroUnderCover = At(-712.54, 1328.50);
// Identical to kWalkerStart, so the intro's turning point and the start of the followed walk
// coincide. Moving only one would make the two disagree.
inline constexpr sFixedVector kIntroTurnPoint = At(-718.48, 1326.89);
inline constexpr sFixedVector kIntroUmbrellaMan = At(-711.37, 1327.02);
inline constexpr sFixedVector kIntroWalker1 = At(-713.70, 1328.09);
inline constexpr sFixedVector kIntroWalker1Target = At(-745.33, 1325.29);
inline constexpr sFixedVector kIntroWalker2 = At(-711.97, 1327.19);
inline constexpr sFixedVector kIntroWalker2Target = At(-746.22, 1319.67);
inline constexpr sFixedVector kLimoStart = At(-690.28, 1307.50);
// The limo keeps y at 1307.50 throughout and moves towards lower x: 21.72 units to this point,
// then 47.73 more to kLimoDriveOff. The first clear box, from -764.36 to -682.32 in x, contains
// the whole line.
inline constexpr sFixedVector kLimoFirstTarget = At(-712.00, 1307.50);
inline constexpr sFixedVector kLimoDriveOff = At(-759.73, 1307.50);
// The only place in this group with a height; the others take the default z of 0 from At.
inline constexpr sFixedVector kTrainStart = At(-702.00, 1350.14, 13.00);
inline constexpr sFixedVector kIntroDropPoint = At(-707.54, 1323.05);
inline constexpr sFixedVector kIntroClearCentreA = At(-723.34, 1307.29);
inline constexpr sFixedVector kIntroClearHalfA = At(41.02, 5.46);
inline constexpr sFixedVector kIntroClearCentreB = At(-724.70, 1326.10);
inline constexpr sFixedVector kIntroClearHalfB = At(10.92, 8.09);
inline constexpr sFixedVector kMidtro1Target0 = At(-502.04, 1475.32);
inline constexpr sFixedVector kMidtro1Target1 = At(-501.95, 1481.67);
inline constexpr sFixedVector kMidtro2DropPoint = At(-477.93, 1432.59);
inline constexpr sFixedVector kMidtro2ClearCentre = At(-487.74, 1456.70);
// With its centre this spans x from -505.23 to -470.25 and y from 1453.88 to 1459.52, so it holds
// the bug marker, the bug point and kMidtro2PlayerTarget, but not the car at y 1462.60.
inline constexpr sFixedVector kMidtro2ClearHalf = At(17.49, 2.82);
inline constexpr sFixedVector kMidtro2PlayerTarget = At(-471.14, 1456.96);
inline constexpr int32_t kMidtro2SkipHeading = -70;
// The same spot as kSecondKorean, kept as a separate constant, so moving one does not move the
// other.
inline constexpr sFixedVector kMidtro2CarTarget = At(-502.52, 1493.59);
inline constexpr sFixedVector kOutroWalkTarget = At(517.07, 1797.95);

inline constexpr const char* kIntroScene = "CSS_KOR_B01_Intro.seq";
// The first middle scene has no number in its file name, unlike its class. These strings are
// resolved at run time, so a tidied name would still compile.
inline constexpr const char* kMidtro1Scene = "CSS_KOR_B01_Midtro.seq";
inline constexpr const char* kMidtro2Scene = "CSS_KOR_B01_Midtro2.seq";
inline constexpr const char* kOutroScene = "CSS_KOR_B01_Outro.seq";

// --- the walker -------------------------------------------------------------------

class cMissionOnFootKorean : public cScriptProcess<cMissionOnFootKorean, 10u> {
public:
    cMissionOnFootKorean() = default;
    // Deleting the copy also suppresses the implicit move, so the process cannot be relocated. The
    // same holds for whatever contains it by value, including the main process.
    cMissionOnFootKorean(const cMissionOnFootKorean&) = delete;
    cMissionOnFootKorean& operator=(const cMissionOnFootKorean&) = delete;

    Ped korean;
    Marker koreanBlip;
    Area waypointArea;
    // The walk has three separate outcomes, and the walker stores no pointer to the main process,
    // so each leaves through its own handle. The handles are built while this object is still
    // under construction, when the members declared after them do not exist yet.
    cHeldCallbackHandle routeFinished{*this};
    cHeldCallbackHandle spotted{*this};
    cHeldCallbackHandle lost{*this};
    HudBar meterBar;
    int32_t meter = 0;
    int32_t distance = 0;
    int32_t waypointIndex = 0;
    int32_t offScreenCount = 0;
    int32_t backInSightCount = 0;
    DynamicProp umbrella;
    uint8_t lostFlag = 0;
    uint8_t waitingFlag = 0;
    uint8_t hiddenFlag = 0;
    Marker hidingPlaceBlip;
    std::array<Area, kZoneCount> zones;
    uint8_t graceFlag = 0;
    uint8_t reducedRateFlag = 0;
    uint8_t cameraFlag = 0;
    // -1 means no zone, because 0 is a real one. It must be ruled out before the value is used to
    // index zones or the corner tables.
    int32_t zoneIndex = -1;
    int32_t lookAroundCount = 0;
    Area cameraArea;

    void CreateKorean();
    void CreateMeter();
    void StartWalk();
    void StopTracking();
    void ShowKoreanBlip();
    void ShowHidingPlaceBlip();
    // Takes an index from 0 to 15 into the zone tables. It is not const, so unlike IsWalkerVisible
    // it cannot be called from a const method.
    bool IsPlayerInZone(int32_t zone);
    bool IsWalkerVisible() const;

    // --- states ---
    void Idle();
    void FollowWalkRoute();
    void UpdateWalkRoute();
    void WaitAtWaypoint();
    void WaitFinished();

    // --- handle targets ---
    void SetStateToUpdateWalkRoute();
    void SetStateToWaitFinished();
    void EndReducedIncreaseRate();
    void DeleteHidingPlaceBlip();
    void RepositionCamera();
    void RestoreGameCamera();
    void UpdateSuspicionMeter();

private:
    void CheckLostSight();
    void CheckPlayerHidden();
    void UpdateHidingCamera();
    void UpdateMeter();
    void ArmCameraArea();
    void BuildZones();
};

// A process of its own, held by the main process, so its state is separate from the mission's
// state and the shot check need not be repeated in each phase.
class cMissionWeaponFiredManager : public cScriptProcess<cMissionWeaponFiredManager, 10u> {
public:
    cMissionWeaponFiredManager() = default;
    cMissionWeaponFiredManager(const cMissionWeaponFiredManager&) = delete;
    cMissionWeaponFiredManager& operator=(const cMissionWeaponFiredManager&) = delete;

    cHeldCallbackHandle weaponFired{*this};

    void StartCheckForFiredWeapon();
    void WeaponFired();
};

// --- the blip route and the set pieces ------------------------------------------------

class cMissionFollowBlips : public cScriptProcess<cMissionFollowBlips, 10u> {
public:
    cMissionFollowBlips() = default;
    cMissionFollowBlips(const cMissionFollowBlips&) = delete;
    cMissionFollowBlips& operator=(const cMissionFollowBlips&) = delete;

    // The running value for the route, not to be confused with the constant kBlipCount, which is
    // the fixed length of 16.
    int32_t blipCount = 0;
    Marker blipMarker;
    cHeldCallbackHandle routeDone{*this};
    cHeldCallbackHandle tooFar{*this};
    Area blipArea;
    uint8_t lateFlag = 0;
    int32_t blipTime = 0;

    void DoFollowBlips();
    void PlaceBlip();
    void UpdateBlip();
    void TimerElapsed();
};

class cMissionIncidentalEvent : public cScriptProcess<cMissionIncidentalEvent, 10u> {
public:
    cMissionIncidentalEvent() = default;
    cMissionIncidentalEvent(const cMissionIncidentalEvent&) = delete;
    cMissionIncidentalEvent& operator=(const cMissionIncidentalEvent&) = delete;

    int32_t kind = 0;
    sFixedVector centre{};
    Area triggerArea;
    Area roadBox;
    std::array<ModelRequest, 4> models;
    std::array<DynamicProp, 4> props;
    std::array<Vehicle, 4> vehicles;
    // Times the set piece was built, for the tests.
    int32_t builtCount = 0;

    // The set pieces live in an array whose elements are default-built without arguments, so until
    // this is called each one has kind 0 and a zero centre. The four requests match the four
    // entries of models.
    void Setup(int32_t eventKind, const ModelRequest& a, const ModelRequest& b, const ModelRequest& c,
               const ModelRequest& d);
    void SwitchRoadArea(bool off);
    void ReleaseVehiclesAndProps();

    // --- states ---
    void StartIncidentalEvent();

    // --- handle targets ---
    void SetStateToStartIncidentalEvent();

private:
    // slot indexes props and so must be 0 to 3. The offsets arrive as doubles while centre is
    // already in 4.12, so they need converting before they are added: 2.0 units is 8192 steps, and
    // adding a bare 2 would hardly move the prop.
    void PlaceProp(int32_t slot, int32_t propClass, double dx, double dy, int32_t heading);
    void PlaceVehicle(int32_t slot, int32_t request, double dx, double dy, int32_t heading);
    void BuildScene();
    void SettleObjects();
};

// --- the scenes -------------------------------------------------------------------------

class cMissionTrain : public cScriptProcess<cMissionTrain, 10u> {
public:
    cMissionTrain() = default;
    cMissionTrain(const cMissionTrain&) = delete;
    cMissionTrain& operator=(const cMissionTrain&) = delete;

    int32_t speed = 0;
    DynamicProp train;

    void Start();
    void MoveTrain();
    void SetStateToMoveTrain();
};

class cCutscene_KOR_B01_Intro : public cScriptSequence<cCutscene_KOR_B01_Intro, 1u, 10u> {
public:
    cCutscene_KOR_B01_Intro() = default;
    ~cCutscene_KOR_B01_Intro() override;
    cCutscene_KOR_B01_Intro(const cCutscene_KOR_B01_Intro&) = delete;
    cCutscene_KOR_B01_Intro& operator=(const cCutscene_KOR_B01_Intro&) = delete;

    // Starts at the refused value instead of 0, so a scene that has not begun reads the same as
    // one that was refused a slot.
    int32_t slot = kRefusedSlot;
    // Kept apart from done so that the followed Korean can be created while the scene is still
    // running, and not only once it has ended.
    cHeldCallbackHandle createKorean{*this};
    cHeldCallbackHandle done{*this};
    ModelRequest limoModel;
    Vehicle limo;
    Ped limoDriver;
    Ped umbrellaMan;
    DynamicProp umbrella;
    cMissionTrain train;
    Ped walker1;
    Ped walker2;
    Area limoArea;
    uint8_t movedUnderCover = 0;

    void Begin();
    void End();
    void PlaySequenceNow();
    void TurnToLimo();
    void SetupTrains();
    void MovePlayerUnderCover();
    void SetupPeds();
    void MoveUmbrellaMan();
    void MovePlayerBack();
    void DriveOff();
    void SequenceEnd();
    // The mission ends while the scene is staged or plays.
    void Abandon();

private:
    void SetupBookend();
    // Declared after the actors, so it is destroyed before them: members go in reverse order of
    // declaration.
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

class cCutscene_KOR_B01_Midtro1 : public cScriptSequence<cCutscene_KOR_B01_Midtro1, 1u, 10u> {
public:
    cCutscene_KOR_B01_Midtro1() = default;
    cCutscene_KOR_B01_Midtro1(const cCutscene_KOR_B01_Midtro1&) = delete;
    cCutscene_KOR_B01_Midtro1& operator=(const cCutscene_KOR_B01_Midtro1&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    Ped korean0;
    Ped korean1;

    void Begin();
    void Finish();
    void KoreansWalk();
    void SequenceEnd();
    // The mission ends while the scene plays.
    void Abandon();

private:
    uint8_t mPlaying = 0;
};

class cCutscene_KOR_B01_Midtro2 : public cScriptSequence<cCutscene_KOR_B01_Midtro2, 1u, 10u> {
public:
    cCutscene_KOR_B01_Midtro2() = default;
    ~cCutscene_KOR_B01_Midtro2() override;
    cCutscene_KOR_B01_Midtro2(const cCutscene_KOR_B01_Midtro2&) = delete;
    cCutscene_KOR_B01_Midtro2& operator=(const cCutscene_KOR_B01_Midtro2&) = delete;

    int32_t slot = kRefusedSlot;
    // The scene has its own korean0 and korean1, distinct from the mission's walker and
    // secondKorean. A handle apart from done lets the mission's pair be removed at a different
    // moment from the end of the scene.
    cHeldCallbackHandle deleteKoreans{*this};
    cHeldCallbackHandle done{*this};
    Ped korean0;
    Ped korean1;
    Vehicle car;
    FadeOutAndFadeIn* fade = nullptr;

    void Begin();
    void Finish();
    void PlaySequenceNow();
    void Korean0EnterCar();
    void Korean1EnterCar();
    void Korean1EnteredVehicle();
    void SequenceEnd();
    // This scene and the outro have a separate path for being skipped, split into three methods
    // and paired with the fade pointer. The intro and the first middle scene declare no such path.
    void SkippedEnd();
    void SkippedSetup();
    void SkippedFinish();
    void ReleaseActors();

    // The mission ends while the scene plays.
    void Abandon();

private:
    uint8_t mPlaying = 0;
    void SetupBookend();
    cCutsceneBookendHold mBookend;
};

class cCutscene_KOR_B01_Outro : public cScriptSequence<cCutscene_KOR_B01_Outro, 1u, 10u> {
public:
    cCutscene_KOR_B01_Outro() = default;
    ~cCutscene_KOR_B01_Outro() override;
    cCutscene_KOR_B01_Outro(const cCutscene_KOR_B01_Outro&) = delete;
    cCutscene_KOR_B01_Outro& operator=(const cCutscene_KOR_B01_Outro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    Vehicle car;
    Ped korean0;
    Ped korean1;
    FadeOutAndFadeIn* fade = nullptr;

    void Begin();
    void Finish();
    void WalkKoreansIntoSafehouse();
    void Korean1ExitCar();
    void MoveKorean0();
    void MoveKorean1();
    void SequenceEnd();
    void SkippedEnd();
    void SkippedSetup();
    void SkippedFinish();
    // The mission ends while the scene plays.
    void Abandon();

private:
    uint8_t mPlaying = 0;
};

// --- the main process -----------------------------------------------------------------

class cKOR_B01 : public cScriptProcess<cKOR_B01, 10u> {
public:
    cKOR_B01() = default;
    cKOR_B01(const cKOR_B01&) = delete;
    cKOR_B01& operator=(const cKOR_B01&) = delete;

    // Declared first and therefore destroyed last, after the peds, vehicles and set pieces that
    // follow.
    std::array<ModelRequest, 8> models;
    cMissionOnFootKorean onFootKorean;
    cMissionFollowBlips followBlips;
    cCutscene_KOR_B01_Intro intro;
    cCutscene_KOR_B01_Midtro1 midtro1;
    cCutscene_KOR_B01_Midtro2 midtro2;
    cCutscene_KOR_B01_Outro outro;
    Marker bugMarker;
    Area bugArea;
    Vehicle parkedCar;
    Ped secondKorean;
    Vehicle koreansCar;
    std::array<Vehicle, 3> parkedVehicles;
    int32_t bugTimerValue = 0;
    HudCounter bugTimer;
    Area spottedArea;
    std::array<cMissionIncidentalEvent, kEventCount> events;
    uint8_t inCarPhase = 0;
    cMissionWeaponFiredManager weaponFiredManager;
    Vehicle destinationCar;
    Area destinationRoadArea;
    // Kept as a member because the Failed states are shared by all the failures and the reason has
    // to outlast several changes of state.
    int32_t failReason = 0;

    void Init();
    // Overrides a hook of the base class, so one check for a gone player serves the states in
    // common. Its redirect is held back once mFailPathRunning is set; otherwise entering the
    // states of the fail path could trigger it again.
    void OnEnterState() override;
    void CleanUp();
    void ClearHudAndTrackers();
    void DeleteKoreans();
    bool IsKoreanOnScreen() const;
    void CheckDirForBugMiniGame();
    void CreateKoreanDuringCutscene();

    // --- states ---
    void ResourcesLoaded();
    void IntroCutsceneDone();
    // This state, BugMiniGame, FollowBlips and Failed have no SetStateTo counterpart, so a handle
    // cannot be pointed at a setter for them; they are entered from other code.
    void FollowOnFootKorean();
    void StartMidtro1Cutscene();
    void PlantBug();
    void BugMiniGame();
    void DoMidtro2Cutscene();
    void Midtro2CutsceneDone();
    void FollowBlips();
    void DoOutroCutscene();
    void OutroCutsceneDone();
    void Passed();
    // Four failures are each declared as a pair, a WaitBefore state and the state it precedes, and
    // both halves have a handle target. Another failure of this kind needs all four declarations.
    void WaitBeforeKoreanSpottedPlayer();
    void KoreanSpottedPlayer();
    void WaitBeforeKoreanOutOfRange();
    void KoreanOutOfRange();
    void WaitBeforeKoreanDead();
    void KoreanDead();
    void WaitBeforeDidntPlantbug();
    void DidntPlantbug();
    void Failed();
    void FailedFadedOut();
    void FailedDoFadeIn();
    void FailedEnd();

    // --- handle targets ---
    void SetStateToResourcesLoaded();
    void SetStateToIntroCutsceneDone();
    void SetStateToStartMidtro1Cutscene();
    void SetStateToPlantBug();
    void SetStateToStartMidtro2Cutscene();
    void SetStateToDoMidtro2Cutscene();
    void SetStateToMidtro2CutsceneDone();
    void SetStateToDoOutroCutscene();
    void SetStateToOutroCutsceneDone();
    void SetStateToPassed();
    void SetStateToWaitBeforeKoreanSpottedPlayer();
    void SetStateToKoreanSpottedPlayer();
    void SetStateToWaitBeforeKoreanOutOfRange();
    void SetStateToKoreanOutOfRange();
    void SetStateToWaitBeforeKoreanDead();
    void SetStateToKoreanDead();
    void SetStateToWaitBeforeDidntPlantbug();
    void SetStateToDidntPlantbug();
    void SetStateToFailedFadedOut();
    void SetStateToFailedDoFadeIn();
    void SetStateToFailedEnd();
    void DisplayWarning();
    void OutOfTime();
    void PlayerDeadOrBusted();

private:
    // Const, so it can test failReason but not set it; recording a reason is left to the caller.
    bool ReasonGuard() const;
    // The fail path runs (from Failed on): the hook's redirect for a gone
    // player is not made again.
    uint8_t mFailPathRunning = 0;
};

// The running mission's main process, or null.
cKOR_B01* RunningMission();

// The module's row of the module table takes this module.
void RegisterKorB01Module();

}  // namespace korb01
