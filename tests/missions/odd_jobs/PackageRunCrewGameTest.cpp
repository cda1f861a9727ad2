// The package run's rival crews and the player's partner in the headless
// game on the sample city: a module in the job's slot stands where the run
// manager will, sets the crews up as it does at a run's start, points them
// and counts what they tell it; the tests move the player, the crews and
// their cars about start avenue (the plan's packagerun places) and read
// back through the engine and the probe.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/PackageRunBuddy.h"
#include "missions/odd_jobs/PackageRunTeam.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/WorldProbes.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using packagerun::cAIBuddy;
using packagerun::cAITeam;

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

constexpr uint32_t kSeed = 31;
constexpr int32_t kCrewCarModel = 73;
constexpr int32_t kVanModel = 90;
constexpr int32_t kOneSeatModel = 26;
constexpr int32_t kCivilian = 1;
constexpr int32_t kGang = 7;
constexpr int32_t kWanderTask = 6;

// The run manager's place: it sets crews up, hands them its three handles
// and counts what they fire.
class cRunDriver : public cScriptProcess<cRunDriver, 10> {
public:
    void Begin() { SetState(MVK_SCRIPT_FN(cRunDriver::State_Run)); }
    void State_Run() {}
    void Obtained() { ++obtained; }
    void Delivered() { ++delivered; }
    void CarrierKilled() { ++carrierKilled; }

    // As at a run's start: the set-up values, the first target in use, no
    // package, not hunting, not spawned, and the crew's State_Spawn.
    void SetUpTeam(cAITeam& team, const sFixedVector& spawn, int32_t heading, const sFixedVector& first,
                   const sFixedVector& delivery) {
        team.gangId = kGang;
        team.carModel.Request(kCrewCarModel);
        team.spawnPoint = spawn;
        team.spawnHeading = heading;
        team.firstTarget = first;
        team.deliveryPoint = delivery;
        team.packagePos = first;
        team.useFirstTarget = 1;
        team.hasPackage = 0;
        team.attacking = 0;
        team.spawned = 0;
        team.onObtained = MakeCallback(MVK_SCRIPT_FN(cRunDriver::Obtained));
        team.onDelivered = MakeCallback(MVK_SCRIPT_FN(cRunDriver::Delivered));
        team.onCarrierKilled = MakeCallback(MVK_SCRIPT_FN(cRunDriver::CarrierKilled));
        team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_Spawn));
    }

    std::array<cAITeam, 2> teams;
    cAIBuddy partner;
    int32_t obtained = 0;
    int32_t delivered = 0;
    int32_t carrierKilled = 0;
};

cScriptModule<cRunDriver, &cRunDriver::Begin> gRunModule("CPackageRun");

class PackageRunCrewGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        sPlan = std::make_unique<cCityPlan>();
        ASSERT_TRUE(ParseCityPlan(text, *sPlan, &error)) << error;
        MissionDirector().SetMissionActive(true);
    }
    static void TearDownTestSuite() {
        sRunner.reset();
        sPlan.reset();
    }

    void SetUp() override {
        ASSERT_NE(sRunner, nullptr);
        mHoldersBefore = sRunner->UnknownHolders().size();
        ASSERT_TRUE(mCarModel.Request(kCrewCarModel));
        ASSERT_TRUE(mVanModel.Request(kVanModel));
        for (int32_t i = 0; i < 90 && !(mCarModel.IsLoaded() && mVanModel.IsLoaded()); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(mCarModel.IsLoaded() && mVanModel.IsLoaded());
        PutPlayerAt(Place("packagerun-van"));
        Area street;
        street.SetCentreRadius(Place("packagerun-crew-car"), U(120.0));
        street.Clear(true, true, false, false, false);
        ASSERT_TRUE(sRunner->StartModule(mDescriptor));
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        sRunner->StopModule();
        for (Vehicle& car : mCars) car.Delete(0);
        mCars.clear();
        Player().SetWantedLevel(0, false, false, true);
        sRunner->RunFrames(2);
        const auto& holders = sRunner->UnknownHolders();
        EXPECT_EQ(std::vector<std::string>(holders.begin() + static_cast<std::ptrdiff_t>(mHoldersBefore), holders.end()),
                  std::vector<std::string>{});
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static cRunDriver& Driver() { return *static_cast<cRunDriver*>(gRunModule.MainProcess()); }

    static sFixedVector Place(const char* name, int32_t* degrees = nullptr) {
        const sCityPlace* place = sPlan->Places().Find(eCityPlaceRole::kSpot, name);
        EXPECT_NE(place, nullptr) << name;
        if (place == nullptr) return {};
        if (degrees != nullptr) *degrees = place->degrees;
        return {U(place->x), U(place->y), U(place->z)};
    }
    static double Units(int32_t distance) { return distance / 4096.0; }
    static double Apart(const Entity& a, const sFixedVector& b) { return Units(packagerun::Distance(a.GetPosition(), b)); }

    // The player on foot at the point, the camera given frames to follow.
    void PutPlayerAt(const sFixedVector& at) {
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 1);
        Player().SetPosition(at, 1);
        sRunner->RunFrames(3);
    }
    Vehicle MakeCar(int32_t model, const sFixedVector& at, int32_t heading) {
        ModelRequest& request = model == kVanModel ? mVanModel : mCarModel;
        Vehicle car = creation::CreateVehicle(request, 0, -1, 0);
        EXPECT_TRUE(car.IsValid());
        car.SetPosition(at, 0, 1);
        car.SetHeading(heading);
        mCars.push_back(car);
        return car;
    }

    // A crew spawned far out of view, then its car moved to the place.
    cAITeam& SpawnCrewAt(size_t index, const char* place, const sFixedVector& first, const sFixedVector& delivery) {
        cAITeam& team = Driver().teams[index];
        int32_t degrees = 0;
        const sFixedVector at = Place(place, &degrees);
        Driver().SetUpTeam(team, Place("packagerun-far-spawn"), 270, first, delivery);
        EXPECT_EQ(team.spawned, 1) << "a spawn point far out of view spawns at once";
        team.car.SetPosition(at, 0, 1);
        team.car.SetHeading(degrees);
        sRunner->RunFrames(2);
        return team;
    }

    static uint32_t Visits(const cScriptProcessBase& process, const std::string& state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return 0;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return visit.count;
        }
        return 0;
    }
    // The probe's listing from the first crew on.
    static std::string TeamReport() {
        const std::string all = ScriptProbe().Report();
        const size_t at = all.find("packagerun::cAITeam");
        return at == std::string::npos ? all.substr(0, 3000) : all.substr(at, 3000);
    }
    static std::string Team(const char* member) { return std::string("packagerun::cAITeam::") + member; }
    static std::string Buddy(const char* member) { return std::string("packagerun::cAIBuddy::") + member; }
    // Frames until the process has entered the state once more than now.
    bool RunUntilEntered(const cScriptProcessBase& process, const std::string& state, int32_t limit) {
        const uint32_t before = Visits(process, state);
        for (int32_t i = 0; i < limit; ++i) {
            sRunner->RunFrames(1);
            if (Visits(process, state) > before) return true;
        }
        ADD_FAILURE() << state << " not entered in " << limit << " frames\n" << ScriptProbe().Report().substr(0, 4000);
        return false;
    }
    template <class tTest>
    bool RunUntil(tTest&& test, int32_t limit) {
        for (int32_t i = 0; i < limit; ++i) {
            if (test()) return true;
            sRunner->RunFrames(1);
        }
        return test();
    }
    // The process's frame timers to the callback, frames left on each.
    static std::vector<int32_t> TimersTo(const cScriptProcessBase& process, const std::string& callback) {
        std::vector<int32_t> out;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (std::string(ScriptProbe().WaitKindName(wait.kind)) != "frame timer") continue;
            if (callback != wait.callback) continue;
            out.push_back(wait.dueFrame - static_cast<int32_t>(ScriptFrameCounter()));
        }
        return out;
    }
    static bool Waits(const cScriptProcessBase& process, const std::string& callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (callback == wait.callback) return true;
        }
        return false;
    }
    static bool AnyCanFire(const cScriptProcessBase& process) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.outlook == eWaitOutlook::kCanFire) return true;
        }
        return false;
    }
    static const cPed* EnginePed(const Ped& ped) { return dynamic_cast<const cPed*>(ped.GetEntity()); }
    static const cVehicle* EngineCar(const Vehicle& car) { return dynamic_cast<const cVehicle*>(car.GetEntity()); }
    static int32_t SeatOf(const Ped& ped, const Vehicle& car) {
        Vehicle in;
        int32_t seat = -1;
        if (!ped.GetVehicleAndSeat(in, seat) || !in.Equals(car)) return -1;
        return seat;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<cCityPlan> sPlan;
    OverlayDescriptor mDescriptor{0, OverlayManager::kMissionSlot, 0, &gRunModule};
    ModelRequest mCarModel;
    ModelRequest mVanModel;
    std::vector<Vehicle> mCars;
    size_t mHoldersBefore = 0;
};

std::unique_ptr<cHeadlessScriptRunner> PackageRunCrewGameTest::sRunner;
std::unique_ptr<cCityPlan> PackageRunCrewGameTest::sPlan;

}  // namespace

namespace {

TEST_F(PackageRunCrewGameTest, ACrewWaitsWhileItsSpawnPointIsInViewThenComesWithItsSettings) {
    cAITeam& team = Driver().teams[0];
    const sFixedVector near{Place("packagerun-van").x + U(3.0), Place("packagerun-van").y, 0};
    ASSERT_TRUE(RunUntil([&] { return IsPointVisible(near, packagerun::kSpawnViewRadius, 0); }, 90));
    Driver().SetUpTeam(team, near, 90, Place("packagerun-package"), Place("packagerun-delivery"));
    // In view: nothing made, another look in 30 frames, and again after it.
    for (int32_t step = 0; step < 2; ++step) {
        EXPECT_EQ(team.spawned, 0);
        EXPECT_FALSE(team.car.IsValid());
        EXPECT_EQ(TimersTo(team, Team("State_Spawn")), std::vector<int32_t>{packagerun::kSpawnRetryFrames});
        sRunner->RunFrames(packagerun::kSpawnRetryFrames);
    }

    // Out of view: the car, the driver and the gunner at the next look.
    int32_t degrees = 0;
    const sFixedVector at = Place("packagerun-crew-car", &degrees);
    team.spawnPoint = Place("packagerun-far-spawn");
    team.spawnHeading = 270;
    ASSERT_TRUE(RunUntil([&] { return team.spawned != 0; }, packagerun::kSpawnRetryFrames + 1));
    ASSERT_TRUE(team.car.IsValid());
    EXPECT_LT(Apart(team.car, team.spawnPoint), 1.0);
    EXPECT_EQ(team.car.GetModelIndex(), kCrewCarModel);
    const cVehicle* car = EngineCar(team.car);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetCruiseSpeed(), MphToSpeed(60));
    EXPECT_EQ(car->GetDamagePercent(), 100);
    EXPECT_EQ(car->GetByteSetting(), 1);
    team.car.SetPosition(at, 0, 1);

    // The driver in seat 0, armed and set.
    ASSERT_TRUE(team.driver.IsValid());
    EXPECT_EQ(SeatOf(team.driver, team.car), 0);
    EXPECT_EQ(team.driver.GetPedType(), kGang);
    EXPECT_EQ(team.driver.GetHealth(), 127);
    EXPECT_TRUE(team.driver.HasWeapon(packagerun::kDriverWeapon));
    const cPed* driver = EnginePed(team.driver);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetWeaponInventory().GetAccuracyModifier(), 5460);
    EXPECT_EQ(driver->GetFireDelay(), 25);
    EXPECT_EQ(driver->GetHitChance(), 50);
    EXPECT_NE(driver->PedFlags() & cPed::kFlagDriveByAllowed, 0u);
    EXPECT_TRUE(team.blip.IsValid());

    // The gunner in seat 1, following the driver, with the five AI flags.
    const Ped& gunnerPed = team.gunner.actor.ped;
    ASSERT_TRUE(gunnerPed.IsValid());
    EXPECT_EQ(SeatOf(gunnerPed, team.car), 1);
    EXPECT_EQ(gunnerPed.GetPedType(), kGang);
    EXPECT_TRUE(gunnerPed.HasWeapon(packagerun::kGunnerWeapon));
    const cPed* gunner = EnginePed(gunnerPed);
    ASSERT_NE(gunner, nullptr);
    EXPECT_EQ(gunner->GetWeaponInventory().GetAccuracyModifier(), 9100);
    EXPECT_EQ(gunner->GetFireDelay(), 15);
    EXPECT_EQ(gunner->GetHitChance(), 50);
    EXPECT_EQ(team.gunner.flags & 0x4000u, 0x4000u);
    EXPECT_EQ(team.gunner.flags & 0xb810u, 0xb810u);
    EXPECT_NE(team.gunner.flags & cSuperAIBuddy::kAttackNoticed, 0u);
    EXPECT_TRUE(team.gunner.leader.Equals(team.driver));
    ASSERT_EQ(team.gunner.actor.enemyTypeCount, 5);
    const std::array<int32_t, 5> expected{13, 19, 11, 8, 15};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(team.gunner.actor.enemyTypes[i], expected[i]) << i;
        EXPECT_TRUE(gunner->TestAIFlag(expected[i])) << expected[i];
    }
    EXPECT_FALSE(gunner->TestAIFlag(kGang));
    EXPECT_TRUE(team.gunner.actor.blip.IsValid());
}

TEST_F(PackageRunCrewGameTest, ACollectingCrewDrivesStopsAndTakesThePackageOnFootOnlyThenDelivers) {
    const sFixedVector package = Place("packagerun-package");
    const sFixedVector delivery = Place("packagerun-delivery");
    cAITeam& team = SpawnCrewAt(0, "packagerun-crew-car", package, delivery);
    // 40 units from the goal at the wheel: it drives.
    team.useFirstTarget = 0;
    team.packagePos = package;
    team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_CollectPackage));
    EXPECT_EQ(Visits(team, Team("State_DriveToPackage")), 1u);
    EXPECT_TRUE(Waits(team, Team("Callback_NearPackage")));
    EXPECT_TRUE(Waits(team, Team("CheckRespot")));

    // The car right at the package: it stops and the driver gets out; no
    // package while he is still seated.
    team.car.SetPosition({package.x - U(3.0), package.y, 0}, 0, 1);
    ASSERT_TRUE(RunUntil([&] { return TimersTo(team, Team("WaitForStop")).size() == 1; }, 10));
    bool seatedAtThePackage = false;
    ASSERT_TRUE(RunUntil([&] {
        if (team.driver.GetVehicle().IsValid()) {
            seatedAtThePackage = true;
            EXPECT_EQ(Driver().obtained, 0);
        }
        return !team.driver.GetVehicle().IsValid();
    }, 150));
    EXPECT_TRUE(seatedAtThePackage);
    ASSERT_TRUE(RunUntil([&] { return Visits(team, Team("State_RunToPackage")) >= 1; }, 60)) << TeamReport();
    // He runs the last stretch (placed at it, as the walk would bring him).
    team.driver.SetPosition(package, 1);
    ASSERT_TRUE(RunUntil([&] { return Driver().obtained > 0; }, 10));
    EXPECT_EQ(Driver().obtained, 1);
    EXPECT_EQ(team.hasPackage, 1);
    EXPECT_GE(Visits(team, Team("State_DeliverPackage")), 1u);

    // 50 units to deliver and the car near: back in, gunner too, and off.
    ASSERT_TRUE(RunUntil([&] { return Visits(team, Team("State_DeliverInCar")) >= 1; }, 400))
        << ScriptProbe().Report().substr(0, 4000);
    EXPECT_EQ(SeatOf(team.driver, team.car), 0);
    EXPECT_EQ(Driver().delivered, 0);
    team.car.SetPosition({delivery.x + U(3.0), delivery.y, 0}, 0, 1);
    ASSERT_TRUE(RunUntil([&] { return Driver().delivered > 0; }, 10));
    sRunner->RunFrames(5);
    EXPECT_EQ(Driver().delivered, 1);
    EXPECT_EQ(Driver().obtained, 1);
    // Waiting for the manager, the crew still watches its deaths.
    EXPECT_TRUE(AnyCanFire(team));
    team.Dismiss();
}

TEST_F(PackageRunCrewGameTest, AHuntingCrewDrivesAtItsTargetAndReversesOnlyFromATargetOnFoot) {
    cAITeam& team = SpawnCrewAt(0, "packagerun-crew-car", Place("packagerun-package"), Place("packagerun-delivery"));
    Ped walker = creation::CreatePedDefault(kCivilian, 0);
    ASSERT_TRUE(walker.IsValid());
    walker.SetPosition(Place("packagerun-delivery"), 1);
    team.target = walker;
    team.useFirstTarget = 0;
    team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_StealPackage));
    EXPECT_EQ(team.attacking, 1);
    EXPECT_EQ(Visits(team, Team("State_AttackInCar")), 1u);
    EXPECT_EQ(EngineCar(team.car)->GetCruiseSpeed(), packagerun::kHuntSpeed);

    // A target in a vehicle within 15 units: the crew keeps its orders.
    Vehicle parked = MakeCar(kCrewCarModel, Place("packagerun-spare-car"), 90);
    ASSERT_TRUE(walker.WarpIntoVehicle(parked, 0, 0));
    team.car.SetPosition({Place("packagerun-spare-car").x + U(8.0), Place("packagerun-spare-car").y, 0}, 0, 1);
    sRunner->RunFrames(20);
    EXPECT_TRUE(TimersTo(team, Team("Callback_AttackOnFoot")).empty());
    EXPECT_EQ(Visits(team, Team("State_AttackOnFoot")), 0u);
    EXPECT_TRUE(Waits(team, Team("Callback_NearTarget")));

    // On foot: the car reverses for 10 to 29 frames, then the fight on foot.
    walker.WarpOutOfVehicleTo({Place("packagerun-spare-car").x, Place("packagerun-spare-car").y + U(4.0), 0}, 1, 1);
    std::vector<int32_t> reverse;
    ASSERT_TRUE(RunUntil([&] {
        reverse = TimersTo(team, Team("Callback_AttackOnFoot"));
        return !reverse.empty();
    }, 10));
    ASSERT_EQ(reverse.size(), 1u);
    EXPECT_GE(reverse[0], packagerun::kReverseLow - 1);
    EXPECT_LE(reverse[0], packagerun::kReverseHigh - 1);
    ASSERT_TRUE(RunUntilEntered(team, Team("State_AttackOnFoot"), 40));
    // Seated, he gets out for the fight on foot.
    ASSERT_TRUE(RunUntil([&] { return !team.driver.GetVehicle().IsValid(); }, 150));
    ASSERT_TRUE(RunUntil([&] { return Waits(team, Team("Callback_FarFromTarget")); }, 30));
    EXPECT_TRUE(AnyCanFire(team));
    team.Dismiss();
    walker.Reset();
}

TEST_F(PackageRunCrewGameTest, AWreckedCarIsLeftAFoundOneMustBeSoundAndAStolenOneIsTakenBack) {
    const sFixedVector farGoal = Place("packagerun-far-car");
    cAITeam& team = SpawnCrewAt(0, "packagerun-crew-car", farGoal, Place("packagerun-delivery"));
    const sFixedVector spareAt = Place("packagerun-spare-car");
    team.car.SetPosition({spareAt.x + U(12.0), spareAt.y, 0}, 0, 1);
    team.useFirstTarget = 0;
    team.packagePos = farGoal;
    team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DriveToPackage));
    ASSERT_TRUE(Waits(team, Team("HasBeenDamaged")));

    // A hit that leaves 30: driven on.
    team.car.SetHealth(30);
    team.HasBeenDamaged();
    EXPECT_TRUE(TimersTo(team, Team("Callback_BailOut")).empty());
    EXPECT_TRUE(Waits(team, Team("Callback_NearPackage")));

    // A spare car of health 30 stands by; at 29 the crew backs off and
    // leaves its car, and does not take the spare.
    Vehicle spare = MakeCar(kCrewCarModel, Place("packagerun-spare-car"), 90);
    spare.SetHealth(30);
    cWeakRef spareEntity;
    spareEntity.Assign(spare.GetEntity());
    mCars.pop_back();
    spare.Reset();
    team.car.SetHealth(29);
    team.HasBeenDamaged();
    const std::vector<int32_t> backOff = TimersTo(team, Team("Callback_BailOut"));
    ASSERT_EQ(backOff.size(), 1u);
    EXPECT_GE(backOff[0], packagerun::kReverseLow);
    EXPECT_LT(backOff[0], packagerun::kReverseHigh);
    cWeakRef wreck;
    wreck.Assign(team.car.GetEntity());
    ASSERT_TRUE(RunUntil([&] { return Visits(team, Team("State_FindVehicle")) >= 1; }, 200))
        << ScriptProbe().Report().substr(0, 3000);
    EXPECT_FALSE(team.driver.GetVehicle().IsValid());
    EXPECT_FALSE(team.car.GetEntity() == spareEntity.Get<cEntity>());
    EXPECT_GE(Visits(team, Team("State_RunToPackage")), 1u);
    ASSERT_TRUE(RunUntil([&] { return !team.gunner.actor.ped.GetVehicle().IsValid(); }, 150));
    // A car at 30 or less burns: the wreck and the spare are taken well
    // away, where their fires hurt nobody, and a sound spare stands there.
    for (cWeakRef* burning : {&wreck, &spareEntity}) {
        if (cEntity* entity = burning->Get<cEntity>()) {
            Vehicle away;
            away.AssignFromEngine(entity);
            away.SetPosition(Place("packagerun-far-spawn"), 0, 1);
            away.Reset();
        }
    }
    for (const Ped* ped : {&team.driver, &team.gunner.actor.ped}) ped->SetOnFire(false);
    const sFixedVector besideSpare{Place("packagerun-spare-car").x + U(4.0), Place("packagerun-spare-car").y + U(3.0), 0};

    // A sound vehicle of one seat is not taken either.
    ModelRequest oneSeatModel;
    ASSERT_TRUE(oneSeatModel.Request(kOneSeatModel));
    ASSERT_TRUE(RunUntil([&] { return oneSeatModel.IsLoaded(); }, 90));
    Vehicle oneSeat = creation::CreateVehicle(oneSeatModel, 0, -1, 0);
    ASSERT_TRUE(oneSeat.IsValid());
    ASSERT_EQ(oneSeat.GetSeatCount(), 1);
    oneSeat.SetPosition(Place("packagerun-spare-car"), 0, 1);
    cWeakRef oneSeatEntity;
    oneSeatEntity.Assign(oneSeat.GetEntity());
    oneSeat.Reset();
    team.driver.SetPosition(besideSpare, 1);
    Area around;
    around.SetCentreRadius(besideSpare, packagerun::kFindCarRadius);
    ASSERT_EQ(search::FindVehicleInLocation(around, false, false).GetEntity(), oneSeatEntity.Get<cEntity>())
        << "the one the crew's search finds";
    const uint32_t onFoot = Visits(team, Team("State_RunToPackage"));
    team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle));
    EXPECT_NE(team.car.GetEntity(), oneSeatEntity.Get<cEntity>());
    EXPECT_EQ(Visits(team, Team("State_RunToPackage")), onFoot + 1);
    if (cEntity* entity = oneSeatEntity.Get<cEntity>()) {
        Vehicle gone;
        gone.AssignFromEngine(entity);
        gone.Delete(0);
    }
    oneSeatEntity.Assign(nullptr);

    spare = MakeCar(kCrewCarModel, Place("packagerun-spare-car"), 90);
    ASSERT_GE(spare.GetHealth(), packagerun::kBoardableHealth);
    spareEntity.Assign(spare.GetEntity());
    mCars.pop_back();
    spare.Reset();

    // Above 30, the spare is taken; the wreck never again.
    team.driver.SetPosition(besideSpare, 1);
    team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle));
    EXPECT_EQ(team.car.GetEntity(), spareEntity.Get<cEntity>());
    EXPECT_NE(team.car.GetEntity(), wreck.Get<cEntity>());
    EXPECT_GE(Visits(team, Team("State_GetInVehicle")), 1u);
    ASSERT_TRUE(RunUntil([&] { return SeatOf(team.driver, team.car) == 0; }, 300)) << TeamReport();
    ASSERT_TRUE(RunUntil([&] { return Visits(team, Team("State_DriveToPackage")) >= 2; }, 300))
        << ScriptProbe().Report().substr(0, 3000);

    // The player takes the car: both get out and the driver goes for it.
    ASSERT_TRUE(RunUntil([&] { return SeatOf(team.gunner.actor.ped, team.car) == 1; }, 10));
    team.driver.WarpOutOfVehicleTo(team.car.GetOffsetPosition({U(-3.0), 0, 0}), 1, 1);
    ASSERT_TRUE(Player().WarpIntoVehicle(team.car, 0, 0));
    team.HasBeenJacked();
    ASSERT_TRUE(RunUntil([&] { return !team.gunner.actor.ped.GetVehicle().IsValid(); }, 150));
    ASSERT_TRUE(RunUntil([&] { return Waits(team, Team("Callback_ResumeCollection")); }, 60)) << TeamReport();
    EXPECT_FALSE(team.driver.GetVehicle().IsValid());
    PutPlayerAt(Place("packagerun-van"));
    team.Dismiss();
    spareEntity.Assign(nullptr);
    wreck.Assign(nullptr);
}

TEST_F(PackageRunCrewGameTest, ACrewFarBehindIsMovedNearThePlayerOrItsTargetOutOfView) {
    const sFixedVector package = Place("packagerun-package");
    cAITeam& team = SpawnCrewAt(0, "packagerun-far-car", package, Place("packagerun-delivery"));
    team.useFirstTarget = 0;
    team.packagePos = package;
    ASSERT_GE(Apart(Player(), team.car.GetPosition()), 200.0);
    ASSERT_FALSE(team.car.IsOnScreen());
    team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_CollectPackage));
    ASSERT_EQ(Visits(team, Team("State_DriveToPackage")), 1u);
    ASSERT_TRUE(RunUntil([&] { return Visits(team, Team("State_DriveToPackage")) >= 2; }, packagerun::kRespotFrames + 2));
    EXPECT_LT(Apart(Player(), team.car.GetPosition()), 6.0);
    EXPECT_EQ(SeatOf(team.driver, team.car), 0);
    EXPECT_EQ(SeatOf(team.gunner.actor.ped, team.car), 1);

    // Near the player again: no respot, the check every 27 frames.
    EXPECT_EQ(TimersTo(team, Team("CheckRespot")).size(), 1u);

    // Hunting without a target: back to the player too.
    int32_t degrees = 0;
    team.car.SetPosition(Place("packagerun-far-car", &degrees), 0, 1);
    sRunner->RunFrames(2);
    team.target.Reset();
    team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_StealPackage));
    ASSERT_EQ(Visits(team, Team("State_AttackInCar")), 1u);
    ASSERT_TRUE(RunUntil([&] { return Visits(team, Team("State_AttackInCar")) >= 2; }, packagerun::kRespotFrames + 2));
    EXPECT_LT(Apart(Player(), team.car.GetPosition()), 6.0);
    EXPECT_EQ(EngineCar(team.car)->GetCruiseSpeed(), packagerun::kHuntSpeed);

    // Hunting a target 100 units or more off: next to the target.
    Ped walker = creation::CreatePedDefault(kCivilian, 0);
    ASSERT_TRUE(walker.IsValid());
    walker.SetPosition(Place("packagerun-delivery"), 1);
    team.target = walker;
    team.car.SetPosition(Place("packagerun-far-spawn"), 0, 1);
    sRunner->RunFrames(2);
    team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_StealPackage));
    const uint32_t hunting = Visits(team, Team("State_AttackInCar"));
    ASSERT_TRUE(RunUntil([&] { return Visits(team, Team("State_AttackInCar")) > hunting; }, packagerun::kRespotFrames + 2));
    EXPECT_LT(Apart(walker, team.car.GetPosition()), 6.0);
    team.Dismiss();
    walker.Reset();
}

TEST_F(PackageRunCrewGameTest, ACarrierKilledTellsOnceAndKeepsHisPlaceAndADismissedCrewIsLetGo) {
    cAITeam& carrier = SpawnCrewAt(0, "packagerun-crew-car", Place("packagerun-package"), Place("packagerun-delivery"));
    cAITeam& other = SpawnCrewAt(1, "packagerun-far-car", Place("packagerun-package"), Place("packagerun-delivery"));
    carrier.hasPackage = 1;
    carrier.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DeliverPackage));
    const sFixedVector at = carrier.driver.GetPosition();
    cWeakRef body;
    body.Assign(carrier.driver.GetEntity());
    carrier.driver.Kill(true);
    ASSERT_TRUE(RunUntil([&] { return Driver().carrierKilled > 0; }, 5));
    sRunner->RunFrames(10);
    EXPECT_EQ(Driver().carrierKilled, 1);
    EXPECT_FALSE(carrier.driver.IsValid());
    EXPECT_FALSE(carrier.blip.IsValid());
    EXPECT_LT(Units(packagerun::Distance(carrier.deathPos, at)), 1.0);
    carrier.Dismiss();
    if (const cEntity* dead = body.Get<cEntity>()) {
        EXPECT_EQ(dead->ScriptRefs(), 0u);
    }

    // A crew at the wheel, the player elsewhere: it drives off and holds
    // nothing.
    cWeakRef driver, gunner, car;
    driver.Assign(other.driver.GetEntity());
    gunner.Assign(other.gunner.actor.ped.GetEntity());
    car.Assign(other.car.GetEntity());
    other.Dismiss();
    EXPECT_FALSE(other.driver.IsValid());
    EXPECT_FALSE(other.car.IsValid());
    EXPECT_FALSE(other.gunner.actor.ped.IsValid());
    EXPECT_FALSE(other.gunner.actor.blip.IsValid());
    EXPECT_FALSE(other.blip.IsValid());
    for (const cWeakRef* ref : {&driver, &gunner, &car}) {
        if (const cEntity* entity = ref->Get<cEntity>()) {
            EXPECT_EQ(entity->ScriptRefs(), 0u);
        }
    }
    EXPECT_TRUE(ScriptProbe().ListWaits(other).empty());
    driver.Assign(nullptr);
    gunner.Assign(nullptr);
    car.Assign(nullptr);
    body.Assign(nullptr);
}

TEST_F(PackageRunCrewGameTest, ThePartnerRidesWhileThePlayerStaysNearThenFollowsAndBoardsOnlyTheVan) {
    int32_t degrees = 0;
    Vehicle van = MakeCar(kVanModel, Place("packagerun-van", &degrees), degrees);
    ASSERT_TRUE(Player().WarpIntoVehicle(van, 0, 0));
    cAIBuddy& partner = Driver().partner;
    partner.Create(van);
    ASSERT_TRUE(partner.ped.IsValid());
    EXPECT_EQ(SeatOf(partner.ped, van), packagerun::kPartnerSeat);
    EXPECT_EQ(partner.ped.GetPedType(), packagerun::kPartnerModel);
    EXPECT_EQ(partner.ped.GetHealth(), 127);
    EXPECT_TRUE(partner.ped.HasWeapon(packagerun::kPartnerWeapon));
    const cPed* ped = EnginePed(partner.ped);
    ASSERT_NE(ped, nullptr);
    EXPECT_EQ(ped->GetWeaponInventory().GetAccuracyModifier(), 5460);
    EXPECT_EQ(ped->GetFireDelay(), 20);
    EXPECT_EQ(ped->GetHitChance(), 75);
    for (const int32_t gang : {7, 11, 8, 15}) EXPECT_TRUE(ped->TestAIFlag(gang)) << gang;
    EXPECT_FALSE(ped->TestAIFlag(packagerun::kWantedFlag));
    EXPECT_EQ(Visits(partner, Buddy("State_InCar")), 1u);
    EXPECT_TRUE(Waits(partner, Buddy("PlayerLeftCar")));
    EXPECT_FALSE(partner.blip.IsValid());

    // Flag 10 exactly while the player is wanted.
    Player().SetWantedLevel(1, false, false, true);
    EXPECT_TRUE(RunUntil([&] { return ped->TestAIFlag(packagerun::kWantedFlag); }, 10));
    Player().SetWantedLevel(0, false, false, true);
    EXPECT_TRUE(RunUntil([&] { return !ped->TestAIFlag(packagerun::kWantedFlag); }, 10));
    for (const int32_t gang : {7, 11, 8, 15}) EXPECT_TRUE(ped->TestAIFlag(gang)) << gang;

    // The player out and within 10 units: still seated, looked at every
    // 30 frames from 90 frames on.
    Player().WarpOutOfVehicleTo(van.GetOffsetPosition({U(-4.0), 0, 0}), 1, 1);
    ASSERT_TRUE(RunUntil([&] { return !TimersTo(partner, Buddy("CheckPlayer")).empty(); }, 10));
    EXPECT_GE(TimersTo(partner, Buddy("CheckPlayer"))[0], packagerun::kLeaveVanFrames - 10);
    sRunner->RunFrames(packagerun::kLeaveVanFrames + 2 * packagerun::kCheckPlayerFrames);
    EXPECT_EQ(SeatOf(partner.ped, van), packagerun::kPartnerSeat);
    const std::vector<int32_t> check = TimersTo(partner, Buddy("CheckPlayer"));
    ASSERT_EQ(check.size(), 1u);
    EXPECT_LE(check[0], packagerun::kCheckPlayerFrames);

    // 20 units off: he gets out, gets a blip and follows.
    PutPlayerAt(van.GetOffsetPosition({U(-20.0), 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return Visits(partner, Buddy("State_OutOfCar")) >= 1; }, 200)) << ScriptProbe().Report().substr(0, 3000);
    EXPECT_FALSE(partner.ped.GetVehicle().IsValid());
    EXPECT_TRUE(partner.blip.IsValid());
    EXPECT_TRUE(Waits(partner, Buddy("HasTarget")));
    EXPECT_TRUE(Waits(partner, Buddy("CheckCar")));
    const double before = Apart(partner.ped, Player().GetPosition());
    ASSERT_GE(before, 5.0);
    sRunner->RunFrames(90);
    EXPECT_LT(Apart(partner.ped, Player().GetOffsetPosition(packagerun::kFollowOffset)), before);
    EXPECT_EQ(TimersTo(partner, Buddy("FollowPlayer")).size(), 1u);

    // The player in another car: the partner stays on foot and follows,
    // one follow step at a time.
    Vehicle other = MakeCar(kCrewCarModel, Place("packagerun-delivery"), 90);
    ASSERT_TRUE(Player().WarpIntoVehicle(other, 0, 0));
    sRunner->RunFrames(60);
    EXPECT_FALSE(partner.ped.GetVehicle().IsValid());
    EXPECT_EQ(TimersTo(partner, Buddy("FollowPlayer")).size(), 1u);

    // Into the van: he boards seat 1, and the blip goes.
    Player().WarpOutOfVehicleTo(other.GetOffsetPosition({U(-3.0), 0, 0}), 1, 1);
    sRunner->RunFrames(2);
    ASSERT_TRUE(Player().WarpIntoVehicle(van, 0, 0));
    sRunner->RunFrames(1);
    EXPECT_TRUE(Waits(partner, Buddy("BuddyEntersCar"))) << "the entry heard";
    ASSERT_TRUE(RunUntil([&] { return SeatOf(partner.ped, van) == packagerun::kPartnerSeat; }, 300));
    ASSERT_TRUE(RunUntil([&] { return Visits(partner, Buddy("State_InCar")) >= 2; }, 60));
    EXPECT_FALSE(partner.blip.IsValid());
    EXPECT_TRUE(AnyCanFire(partner));

    // At the end a seated partner is deleted.
    cWeakRef body;
    body.Assign(partner.ped.GetEntity());
    partner.Cleanup();
    sRunner->RunFrames(2);
    EXPECT_EQ(body.Get<cEntity>(), nullptr);
    EXPECT_FALSE(partner.ped.IsValid());
    body.Assign(nullptr);
    PutPlayerAt(Place("packagerun-van"));
}

TEST_F(PackageRunCrewGameTest, APartnerWhoDiesKeepsNoBlipAndOneOnFootWandersOffAtTheEnd) {
    int32_t degrees = 0;
    Vehicle van = MakeCar(kVanModel, Place("packagerun-van", &degrees), degrees);
    cAIBuddy& partner = Driver().partner;
    // The player on foot far off: he gets out after 90 frames.
    PutPlayerAt(van.GetOffsetPosition({U(-20.0), 0, 0}));
    partner.Create(van);
    ASSERT_TRUE(partner.ped.IsValid());
    ASSERT_TRUE(RunUntil([&] { return Visits(partner, Buddy("State_OutOfCar")) >= 1; }, 200));
    ASSERT_TRUE(partner.blip.IsValid());

    // A rival beside him that his sensor holds: he fights him until the
    // rival's death or 90 frames, the follow steps stopped meanwhile.
    Ped rival = creation::CreatePedDefault(kGang, 0);
    ASSERT_TRUE(rival.IsValid());
    rival.SetPosition(partner.ped.GetOffsetPosition({0, U(4.0), 0}), 1);
    partner.ped.ForceTarget(rival);
    // The target event as the sensor would raise it.
    bool fired = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(partner)) {
        if (Buddy("HasTarget") != wait.callback) continue;
        fired = sRunner->Fire(wait);
        break;
    }
    ASSERT_TRUE(fired);
    ASSERT_TRUE(RunUntil([&] { return !TimersTo(partner, Buddy("UpdateTarget")).empty(); }, 150))
        << ScriptProbe().Report().substr(0, 3000);
    EXPECT_TRUE(TimersTo(partner, Buddy("FollowPlayer")).empty());
    EXPECT_LE(TimersTo(partner, Buddy("UpdateTarget"))[0], packagerun::kTargetFrames);
    EXPECT_TRUE(Waits(partner, Buddy("CheckCar")));
    rival.Kill(true);
    ASSERT_TRUE(RunUntil([&] { return !TimersTo(partner, Buddy("FollowPlayer")).empty(); }, 10));
    rival.Reset();

    // At the end, on foot: he wanders off and is let go of.
    cWeakRef walker;
    walker.Assign(partner.ped.GetEntity());
    partner.Cleanup();
    EXPECT_FALSE(partner.blip.IsValid());
    EXPECT_FALSE(partner.ped.IsValid());
    ASSERT_NE(walker.Get<cEntity>(), nullptr);
    EXPECT_EQ(walker.Get<cEntity>()->ScriptRefs(), 0u);
    {
        Ped wandering;
        wandering.AssignFromEngine(walker.Get<cEntity>());
        EXPECT_TRUE(wandering.HasTask(kWanderTask, true));
        wandering.Reset();
    }
    EXPECT_TRUE(ScriptProbe().ListWaits(partner).empty());
    walker.Assign(nullptr);

    // Made again and killed: no blip, no hold, the death seen once.
    partner.Create(van);
    ASSERT_TRUE(RunUntil([&] { return Visits(partner, Buddy("State_OutOfCar")) >= 2; }, 200));
    cWeakRef body;
    body.Assign(partner.ped.GetEntity());
    partner.ped.Kill(true);
    ASSERT_TRUE(RunUntil([&] { return !partner.ped.IsValid(); }, 5));
    EXPECT_FALSE(partner.blip.IsValid());
    if (const cEntity* dead = body.Get<cEntity>()) {
        EXPECT_EQ(dead->ScriptRefs(), 0u);
    }
    EXPECT_TRUE(ScriptProbe().ListWaits(partner).empty());
    body.Assign(nullptr);
}

// On foot, by the distance to the goal (the package, the delivery point or
// the target) against the distance to the car: run or walk there, go back
// to the car, or look for one.
TEST_F(PackageRunCrewGameTest, OnFootTheCrewRunsToANearGoalGoesBackToItsCarOrLooksForOne) {
    const sFixedVector package = Place("packagerun-package");
    cAITeam& team = SpawnCrewAt(0, "packagerun-crew-car", package, Place("packagerun-delivery"));
    team.useFirstTarget = 0;
    team.packagePos = package;
    team.deliveryPoint = package;
    Ped walker = creation::CreatePedDefault(kCivilian, 0);
    ASSERT_TRUE(walker.IsValid());
    walker.SetPosition(package, 1);
    team.target = walker;
    team.driver.WarpOutOfVehicleTo(team.car.GetOffsetPosition({U(-3.0), 0, 0}), 1, 1);
    sRunner->RunFrames(2);
    const sFixedVector carAt = team.car.GetPosition();
    struct sCase {
        const char* name;
        double fromGoal;   // the driver's x offset from the goal (east)
        double carOffset;  // the car's offset from the driver, x; 0 for none
        const char* collect;
        const char* deliver;
        const char* hunt;
    };
    const sCase cases[] = {
        // Within 30 units of the package (5 of the delivery point, 15 of
        // the target): on foot at once.
        {"near", 4.0, 20.0, "State_RunToPackage", "State_DeliverOnFoot", "State_AttackOnFoot"},
        // Far, the car farther than half of it: on foot too.
        {"far, car farther than half", 40.0, 25.0, "State_RunToPackage", "State_DeliverOnFoot", "State_AttackOnFoot"},
        // Far, the car close: back into it.
        {"far, car close", 40.0, 5.0, "State_GetInVehicle", "State_GetInVehicle", "State_GetInVehicle"},
        // No car: a search for one.
        {"far, no car", 40.0, 0.0, "State_FindVehicle", "State_FindVehicle", "State_FindVehicle"},
    };
    Vehicle kept = team.car;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        team.driver.SetPosition({package.x + U(c.fromGoal), package.y, 0}, 1);
        if (c.carOffset != 0.0) {
            team.car = kept;
            team.car.SetPosition({package.x + U(c.fromGoal + c.carOffset), carAt.y, 0}, 0, 1);
        } else {
            team.car.Reset();
        }
        sRunner->RunFrames(1);
        for (const auto& [mode, expected] : {std::pair{0, c.collect}, std::pair{1, c.deliver}, std::pair{2, c.hunt}}) {
            team.hasPackage = mode == 1 ? 1 : 0;
            const uint32_t before = Visits(team, Team(expected));
            team.SetState(mode == 0   ? MVK_SCRIPT_FN(packagerun::cAITeam::State_CollectPackage)
                          : mode == 1 ? MVK_SCRIPT_FN(packagerun::cAITeam::State_DeliverPackage)
                                      : MVK_SCRIPT_FN(packagerun::cAITeam::State_StealPackage));
            EXPECT_GE(Visits(team, Team(expected)), before + 1) << "mode " << mode;
            EXPECT_TRUE(AnyCanFire(team)) << "mode " << mode;
        }
    }
    team.car = kept;
    team.hasPackage = 0;
    team.Dismiss();
    walker.Reset();
}

}  // namespace
