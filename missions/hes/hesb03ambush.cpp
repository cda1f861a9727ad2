/*
 * Builds the ambush in one pass: cover points go to the cover manager, gunmen are armed and join
 * it, and two cars are parked with fire callbacks that withdraw cover points. The created flag
 * ties the calls together, as Create does nothing while it is set and Cleanup clears it.
 * State_AutoCleanup leaves the scene standing until the player is far from the centre, then
 * Cleanup finishes the cover manager and lets go of peds and cars.
 */
#include "missions/hes/hesb03ambush.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kGunmanType = 4;
// These two ranges are already in fixed point (5 and 50 units), whereas kLeaveRange in the class
// is in whole units and is scaled where it is used.
constexpr int32_t kNearRange = 5 * kFixedOne;
constexpr int32_t kFarRange = 50 * kFixedOne;
constexpr int32_t kGunWeapon = 8;
constexpr int32_t kWeaponSkill = 6370;
constexpr int32_t kCoverFlagA = 13;
constexpr int32_t kCoverFlagB = 17;

struct sCoverRow {
    int32_t kind;
    sFixedVector first;
    sFixedVector second;
    int32_t heading;
};

// Row order matters, because kCarAPoints and kCarBPoints pick rows by zero-based index: a row
// inserted before index 14 would shift all four. The first position also serves as the key by
// which RemoveCoverPoint finds a point, so it must stay the same value that was given to
// AddCoverPoint.
constexpr std::array<sCoverRow, 18> kCoverPoints{{
    {1, At(-2037.53, 714.12, 0.00), At(-2034.24, 717.01, 0.00), 90},
    {1, At(-1992.13, 714.13, 0.00), At(-1995.43, 717.41, 0.00), 270},
    {1, At(-2034.56, 746.58, 0.00), At(-2027.82, 746.76, 0.00), 90},
    {1, At(-1996.95, 746.47, 0.00), At(-2003.22, 745.92, 0.00), 270},
    {1, At(-2053.83, 703.28, 0.00), At(-2058.64, 704.43, 0.00), 270},
    {1, At(-2058.53, 718.44, 0.00), At(-2052.82, 719.04, 0.00), 90},
    {1, At(-2000.86, 738.81, 0.00), At(-2007.34, 738.60, 0.00), 270},
    {1, At(-2057.96, 726.83, 0.00), At(-2052.82, 725.85, 0.00), 90},
    {1, At(-2025.48, 721.39, 0.00), At(-2021.15, 721.32, 0.00), 90},
    {1, At(-2003.09, 721.58, 0.00), At(-2008.93, 721.59, 0.00), 270},
    {1, At(-1984.26, 726.93, 0.00), At(-1984.84, 721.19, 0.00), 180},
    {1, At(-2044.80, 727.66, 0.00), At(-2043.83, 720.87, 0.00), 180},
    {1, At(-2044.55, 731.50, 0.00), At(-2042.39, 738.61, 0.00), 0},
    {1, At(-1984.07, 731.28, 0.00), At(-1985.62, 738.79, 0.00), 0},
    {2, At(-2021.89, 751.98, 0.00), At(-2025.34, 748.56, 0.00), 315},
    {2, At(-2011.97, 756.59, 0.00), At(-2016.26, 758.58, 0.00), 25},
    {2, At(-2027.63, 757.39, 0.00), At(-2024.27, 761.24, 0.00), 135},
    {2, At(-2009.23, 762.34, 0.00), At(-2005.49, 759.05, 0.00), 205},
}};

// Which kind-2 points a burning car takes (rows 15 and 17 for car A, 16
// and 18 for car B).
constexpr std::array<size_t, 2> kCarAPoints{14, 16};
constexpr std::array<size_t, 2> kCarBPoints{15, 17};

// Entry i is the post of gunmen[i]; the array takes its size from kGunmanCount, so the loop in
// Create can index both together.
constexpr std::array<sFixedVector, cAmbush::kGunmanCount> kGunmen{{
    At(-2009.58, 750.63, 0.00),
    At(-2025.99, 742.38, 0.00),
    At(-2011.51, 718.42, 0.00),
    At(-2020.53, 726.88, 0.00),
    At(-1998.98, 758.88, 0.00),
    At(-2033.57, 759.20, 0.00),
}};

constexpr sFixedVector kCarAPoint = At(-2010.86, 759.51, 0.00);
constexpr int32_t kCarAHeading = 105;
constexpr sFixedVector kCarBPoint = At(-2024.59, 754.60, 0.00);
constexpr int32_t kCarBHeading = 135;

}  // namespace

// The flag is set at the end even if a ped or car could not be made, so a partly filled ambush
// counts as built and is not topped up by a second call.
void cAmbush::Create(const ModelRequest& request) {
    if (created != 0) return;
    for (const sCoverRow& row : kCoverPoints) {
        cover.AddCoverPoint(row.first, row.second, row.heading, row.kind, kNearRange, kFarRange);
    }
    for (size_t i = 0; i < gunmen.size(); ++i) CreateGunman(gunmen[i], kGunmen[i]);
    CreateCar(carA, request, kCarAPoint, kCarAHeading);
    CreateCar(carB, request, kCarBPoint, kCarBHeading);
    // Callbacks are armed only on a car that exists. If one could not be made, its event never
    // comes and the cover points it would withdraw stay in use.
    if (carA.IsValid()) carA.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cAmbush::Event_RemoveCoverNodeA)));
    if (carB.IsValid()) carB.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cAmbush::Event_RemoveCoverNodeB)));
    created = 1;
}

void cAmbush::CreateGunman(cSimplePed& gunman, const sFixedVector& position) {
    // A gunman who cannot be created is skipped, and the rest of the ambush is built without him.
    if (!gunman.CreateAt(kGunmanType, position, 0)) return;
    const Ped& ped = gunman.ped;
    ped.TurnToFacePoint(kAmbushCentre);
    // The same two flags are handed to JoinCover below, so a change to one place has to be made in
    // the other.
    ped.SetAIFlag(kCoverFlagA);
    ped.SetAIFlag(kCoverFlagB);
    ped.SetTrackConeTarget(true);
    ped.GiveWeapon(kGunWeapon, -1, false);
    ped.SetDamagedBy(1);
    ped.SetScriptByte(0);
    if (gunman.IsUp()) ped.SetWeaponSkill(kWeaponSkill);
    gunman.JoinCover(cover, kCoverFlagA, kCoverFlagB);
    ped.SetActive(true);
    // Burst length and accuracy are drawn for each gunman, so the six do not shoot alike.
    ped.SetBurstLength(RandomInt(20, 30));
    ped.SetAccuracy(RandomInt(60, 80));
    // The state change arms his death watch.
    gunman.SetState(MVK_SCRIPT_FN(cSimplePed::State_Null));
}

void cAmbush::CreateCar(Vehicle& car, const ModelRequest& request, const sFixedVector& position, int32_t heading) {
    car.Assign(creation::CreateVehicle(request, 0, 1, 0));
    // On failure the handle stays invalid, which Create and Cleanup both test before they touch
    // the car.
    if (!car.IsValid()) return;
    car.SetPosition(position, 0, 0);
    car.SetHeading(heading);
    car.SetDamagedBy(1);
    car.SetActive(true);
}

int32_t cAmbush::CountSurvivors() const {
    int32_t alive = 0;
    for (const cSimplePed& gunman : gunmen) {
        if (gunman.IsUp()) ++alive;
    }
    return alive;
}

void cAmbush::Event_RemoveCoverNodeA() {
    for (const size_t row : kCarAPoints) cover.RemoveCoverPoint(kCoverPoints[row].first, true);
}

void cAmbush::Event_RemoveCoverNodeB() {
    for (const size_t row : kCarBPoints) cover.RemoveCoverPoint(kCoverPoints[row].first, true);
}

// Arms a single distance callback; until it comes, gunmen, cars and cover stay as they are. The 80
// whole units are turned into fixed point here.
void cAmbush::State_AutoCleanup() {
    GetScriptPlayer(kFirstPlayer)
        .OnFarFromPoint(kAmbushCentre, kLeaveRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cAmbush::Cleanup)));
}

// Callbacks go first, so neither a car catching fire nor the distance watch can call in during the
// teardown. The cover manager is finished before the gunmen who joined it are released. With
// created back at 0, Create can build the ambush again.
void cAmbush::Cleanup() {
    ClearCallbacks();
    cover.Finish();
    created = 0;
    for (cSimplePed& gunman : gunmen) gunman.Release();
    if (carA.IsValid()) carA.Reset();
    if (carB.IsValid()) carB.Reset();
}

}  // namespace hesb03
