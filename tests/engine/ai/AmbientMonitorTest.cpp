// The ambient monitor round an ambient ped's task: which enemies in the
// sensor cone make it attack (from the secondary slot), the ones it leaves
// alone, the siren of the police car it sits in and the driver taken for a
// car.

#include <gtest/gtest.h>

#include "engine/ai/AmbientMonitor.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/peds/SensorCone.h"
#include "engine/vehicles/Seats.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/peds/ConeTestSupport.h"

namespace {

// Each test places a watching ped and a target, sets the watcher's cone by hand and steps one
// monitor directly. The outcome is read in two places: the errand's run count, and the cKill left
// pending in the watcher's secondary slot. The errand reports itself unfinished on every run, and
// the test chooses whether it calls itself interruptible. The fixture keeps the peds, the cars and
// the current monitor until teardown.
class cErrandTask : public tTaggedTask<kTaskTypeOther, 90> {
public:
    explicit cErrandTask(bool interruptible) : tTaggedTask(kTaskOptionsCommon), mInterruptible(interruptible) {}
    void Process(sTaskContext&, sTaskResult& result) override {
        ++runs;
        result.finished = 0;
    }
    bool IsInterruptible() const override { return mInterruptible; }
    int32_t runs = 0;

private:
    bool mInterruptible;
};

class cMonitorCar : public cVehicle {
public:
    cMonitorCar() : cVehicle(4, 0, 47) {
        SetAlive();
        SetEnabled(true);
    }
    void Render(const cBaseCam&) override {}
};

class AmbientMonitorTest : public cConeWorldTest {
protected:
    // The order matters: peds let go of their vehicles before the cars are deleted, and pending
    // attacks are aborted while the peds they may target still exist.
    void TearDown() override {
        delete mMonitor;
        for (cPed* ped : mPeds) {
            ped->SetVehicle(nullptr, false);
            ped->GetTaskList()->AbortAll();
        }
        for (cMonitorCar* car : mCars) delete car;
        for (cPed* ped : mPeds) delete ped;
        cConeWorldTest::TearDown();
    }
    cConePed& Ped(int32_t type, const sFixedVector& at) {
        auto* ped = new cConePed;
        mPeds.push_back(ped);
        ped->SetAlive();
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and so only
        // compile in void functions.
        EXPECT_TRUE(ped->SetPedType(type, 0));
        ped->SetPosition(at);
        return *ped;
    }
    cMonitorCar& Car(int32_t model, const sFixedVector& at) {
        auto* car = new cMonitorCar;
        mCars.push_back(car);
        car->SetModel(model);
        car->SetPosition(at);
        return *car;
    }
    // Fills in both sides of the link, the car's seat table and the ped's vehicle. Seat 0 is the
    // driver's.
    static void Seat(cPed& ped, cMonitorCar& car, int32_t seat) {
        car.Seats().Occupy(&ped, seat);
        car.Seats().SetSeated(seat, true);
        ped.SetVehicle(&car, false);
    }
    // The watcher, hostile to civilians, seeing target in its cone.
    cConePed& Watcher(int32_t type, cEntity& target) {
        cConePed& ped = Ped(type, {0, 0, 0});
        EXPECT_TRUE(ped.SetHostileKind(kCivilianType, 0, true));
        // The target is locked directly, so no sensor scan has to find it first. It may be a ped
        // or a car.
        static_cast<cAISensorCone&>(ped.GetSensorCone()).LockTarget(&target);
        return ped;
    }
    // One monitored step for the ped; the errand it watches over.
    cErrandTask& Step(cPed& ped, bool interruptible = true) {
        // The monitor is built on the first call only. Later calls reuse it with its first ped and
        // errand and ignore the interruptible argument, so a test that changes peds must delete
        // and null mMonitor first.
        if (mMonitor == nullptr) {
            mErrand = new cErrandTask(interruptible);
            mMonitor = new cAmbientMonitor(mErrand, &ped, kTaskOptionsCommon);
        }
        sProcessContext record(3);
        StepTask(*mMonitor, &ped, record);
        return *mErrand;
    }
    static const cKill* AttackOf(cPed& ped) {
        const cTaskManager& tasks = *ped.GetTaskList();
        // The cast yields null for an empty slot and for a task of another type alike.
        return dynamic_cast<const cKill*>(tasks.PendingRoot(cTaskManager::kSecondarySlot));
    }

    std::vector<cPed*> mPeds;
    std::vector<cMonitorCar*> mCars;
    cAmbientMonitor* mMonitor = nullptr;
    cErrandTask* mErrand = nullptr;
};

TEST_F(AmbientMonitorTest, AnEnemyInTheConeStartsAnAttackFromTheSecondarySlotInsteadOfTheErrand) {
    cConePed& enemy = Ped(kCivilianType, {Units(5), 0, 0});
    cConePed& ped = Watcher(kCivilianType, enemy);
    const cErrandTask& errand = Step(ped);
    EXPECT_EQ(errand.runs, 0);
    const cKill* attack = AttackOf(ped);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->Target().entity.Get<cEntity>(), &enemy);
    EXPECT_EQ(attack->GivesUpOutOfRange(), 1);
}

TEST_F(AmbientMonitorTest, APedEnteringOrLeavingAVehicleDoesNotReact) {
    cConePed& enemy = Ped(kCivilianType, {Units(5), 0, 0});
    cConePed& ped = Watcher(kCivilianType, enemy);
    // Same scene as the test above; the uninterruptible errand stands in for entering or leaving a
    // vehicle.
    const cErrandTask& errand = Step(ped, false);
    EXPECT_EQ(errand.runs, 1);
    EXPECT_EQ(AttackOf(ped), nullptr);
}

TEST_F(AmbientMonitorTest, APolicePedAttacksOnlyAPedCarryingTheWantedFlag) {
    cConePed& enemy = Ped(kCivilianType, {Units(5), 0, 0});
    enemy.SetPedFlags2(cPed::kFlag2MayFightBack);
    cConePed& officer = Watcher(kPoliceType, enemy);
    EXPECT_EQ(Step(officer).runs, 1);
    EXPECT_EQ(AttackOf(officer), nullptr);
    // The first flag is repeated, so kFlag2PoliceMayFightBack is the one bit that differs between
    // the two steps.
    enemy.SetPedFlags2(cPed::kFlag2MayFightBack | cPed::kFlag2PoliceMayFightBack);
    Step(officer);
    EXPECT_NE(AttackOf(officer), nullptr);
}

TEST_F(AmbientMonitorTest, OnlyPoliceModelsOtherThanSevenGetTheirSirenSwitchedOn) {
    struct sCase {
        int32_t model;
        bool siren;
    };
    // All four officers are expected to attack, so models 7 and 12 show that a silent siren does
    // not mean the enemy was ignored.
    for (const sCase c : {sCase{3, true}, sCase{7, false}, sCase{37, true}, sCase{12, false}}) {
        cConePed& enemy = Ped(kCivilianType, {Units(5), 0, 0});
        cConePed& officer = Watcher(kPoliceType, enemy);
        cMonitorCar& car = Car(c.model, {0, 0, 0});
        Seat(officer, car, 0);
        Step(officer);
        EXPECT_EQ(car.IsSirenOn(), c.siren) << "model " << c.model;
        EXPECT_NE(AttackOf(officer), nullptr);
        delete mMonitor;
        // Makes the next Step build a monitor for the next officer, and keeps TearDown from
        // deleting this one twice.
        mMonitor = nullptr;
    }
}

TEST_F(AmbientMonitorTest, AnEnemyAtTheWheelOfACarIsAttackedRatherThanTheCar) {
    cMonitorCar& car = Car(12, {Units(6), 0, 0});
    cConePed& driver = Ped(kCivilianType, car.GetPosition());
    Seat(driver, car, 0);
    // The cone holds the car, not its driver, so the monitor has to get from one to the other.
    cConePed& ped = Watcher(kCivilianType, car);
    Step(ped);
    const cKill* attack = AttackOf(ped);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->Target().entity.Get<cEntity>(), &driver);
}

}  // namespace
