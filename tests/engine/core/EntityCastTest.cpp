#include "engine/core/EntityCast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/EntityListener.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/CollectiveListener.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/RingAttractor.h"
#include "engine/renderer/FountainStream.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/BinBag.h"
#include "engine/world/Clouds.h"
#include "engine/world/Contrail.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/DynamicCollisionMesh.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/ExplosionEmitters.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/FireEmitters.h"
#include "engine/world/Object.h"
#include "engine/world/ParticleEmitterBase.h"
#include "engine/world/Physical.h"
#include "engine/world/Pickups.h"
#include "engine/world/Projectiles.h"
#include "engine/world/RaceMarkerProp.h"
#include "engine/world/SegregatedLimb.h"
#include "engine/world/SharedParticleEmitters.h"
#include "engine/world/SimpleMover.h"
#include "engine/world/SmashedPropEmitters.h"
#include "engine/world/Smoke.h"
#include "engine/world/SprayEmitters.h"
#include "engine/world/Stinger.h"
#include "engine/world/TrafficLight.h"
#include "engine/world/WaterEmitters.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

template <class... T>
struct tTypes {};

// Every class that the kind tests ask for.
using tKinds = tTypes<cEntity, cAttractor, cSingleAttractor, cDoorAttractor, cBaseExplosion, cSimpleMover, cObject,
                      cBaseProjectile, cPhysical, cDynamicProp, cVehicle, cBoat, cHeli, cWheeledVehicle, cBike, cCar,
                      cPed, cPlayer, cParticleEmitterBase, cBasePickup>;

// One class of the type id table and the id it answers.
struct sClassRow {
    std::string name;
    int32_t id;
    // For each kind: whether the class is one (derives from it, or is it).
    std::vector<std::pair<std::string, bool>> isKind;
    std::vector<std::pair<std::string, bool>> answersKind;
};

template <class X, class... K>
sClassRow RowOf(int32_t id, tTypes<K...>) {
    sClassRow row{typeid(X).name(), id, {}, {}};
    (row.isKind.emplace_back(typeid(K).name(), std::is_base_of_v<K, X>), ...);
    (row.answersKind.emplace_back(typeid(K).name(), IsKindTypeId<K>(id)), ...);
    return row;
}

template <class X>
sClassRow Row(int32_t id = X::kTypeId) {
    return RowOf<X>(id, tKinds{});
}

// The table of type ids, each class at the id it answers. The class
// hierarchy is the oracle: an id answers a kind exactly when its class is
// one. The classes at both ends of every range are here, and so are their
// neighbours outside it, so a range one off at either end fails.
std::vector<sClassRow> ClassTable() {
    return {
        Row<cEntity>(4),
        Row<cAttractor>(),
        Row<cQueueAttractor>(),
        Row<cRingAttractor>(),
        Row<cSingleAttractor>(),
        Row<cDoorAttractor>(),
        Row<cBaseExplosion>(),
        Row<cExplosionGeneric>(),
        Row<cExplosionMolotov>(),
        Row<cExplosionFlashBang>(),
        Row<cExplosionBigVehicle>(),
        Row<cExplosionHotDog>(),
        Row<cExplosionWaterSplashPed>(),
        Row<cExplosionWaterExplosion>(),
        Row<cSimpleMover>(),
        Row<cObject>(),
        Row<cDynamicCollisionMesh>(),
        Row<cStinger>(),
        Row<cFire>(),
        Row<cBaseProjectile>(),
        Row<cFlashBang>(),
        Row<cGrenade>(),
        Row<cMolotov>(),
        Row<cProximityMine>(),
        Row<cRocket>(),
        Row<cTazerCartridge>(),
        Row<cTorpedo>(),
        Row<cFountainStream>(),
        Row<cPhysical>(),
        Row<cDummyPhysical>(34),
        Row<cDynamicProp>(),
        Row<cBinBag>(),
        Row<cTrafficLight>(),
        Row<cDynDoorProp>(),
        Row<cDynRaceMarkerProp>(),
        Row<cVehicle>(),
        Row<cBoat>(),
        Row<cJetSki>(),
        Row<cPoliceBoat>(),
        Row<cHeli>(),
        Row<cWheeledVehicle>(45),
        Row<cBike>(),
        Row<cCar>(),
        Row<cBulldozer>(),
        Row<cHauler>(),
        Row<cFireTruck>(),
        Row<cTank>(),
        Row<cTanker>(),
        Row<cPed>(),
        Row<cPlayer>(),
        Row<cClouds>(),
        Row<cContrail>(),
        Row<cSegregatedLimb>(),
        Row<cSmoke>(),
        Row<cParticleEmitterBase>(),
        Row<cBoatSprayEmitter>(),
        Row<cBoatWakeEmitter>(),
        Row<cParticleEmitterBloodSpray>(),
        Row<cParticleEmitterClouds>(),
        Row<cParticleEmitterEnergy>(),
        Row<cParticleEmitterComplexExplsn>(),
        Row<cParticleEmitterExplosionFlash>(),
        Row<cParticleEmitterPetrolFlame>(),
        Row<cParticleEmitterExplosionDebris>(),
        Row<cParticleEmitterExplosionTwirls>(),
        Row<cParticleEmitterFire>(),
        Row<cParticleEmitterFlameThrower>(),
        Row<cParticleEmitterHeliDust>(),
        Row<cParticleEmitterRain>(),
        Row<cParticleEmitterSmashedSlats>(),
        Row<cParticleEmitterSteam>(),
        Row<cParticleEmitterSmoke>(),
        Row<cParticleEmitterWaterSplash>(),
        Row<cBasePickup>(),
        // The listeners answer ids above the entities'; none is an entity.
        Row<cEntityListener>(82),
        Row<cPedListener>(),
        Row<cPlayerListener>(),
        Row<cVehicleListener>(),
        Row<cPickupListener>(),
        Row<cCollectiveListener>(),
    };
}

TEST(EntityCastTest, EachTypeIdAnswersTheKindsOfItsClassAndNoOther) {
    for (const sClassRow& row : ClassTable()) {
        for (size_t k = 0; k < row.isKind.size(); ++k) {
            EXPECT_EQ(row.answersKind[k].second, row.isKind[k].second)
                << row.name << " (type id " << row.id << ") as " << row.isKind[k].first;
        }
    }
}

TEST(EntityCastTest, IdsOfNoEntityClassAnswerNoKindButAnyEntity) {
    // 0 to 3 are the base process and the HUD's processes, 81 is above the
    // registry; 20 and 25 lie inside the entities' range but belong to no
    // class, so of these kinds only the any-entity test (4 to 80) takes them.
    // (Holes inside a kind's own range, as 65 among the emitters, answer
    // that kind: no object carries them.)
    struct sIdRow {
        int32_t id;
        bool entity;
    };
    for (const sIdRow& row : {sIdRow{0, false}, sIdRow{1, false}, sIdRow{2, false}, sIdRow{3, false},
                              sIdRow{81, false}, sIdRow{-1, false}, sIdRow{20, true}, sIdRow{25, true}}) {
        EXPECT_EQ(IsKindTypeId<cEntity>(row.id), row.entity) << row.id;
        EXPECT_FALSE(IsKindTypeId<cAttractor>(row.id) || IsKindTypeId<cBaseExplosion>(row.id) ||
                     IsKindTypeId<cVehicle>(row.id) || IsKindTypeId<cPed>(row.id) ||
                     IsKindTypeId<cParticleEmitterBase>(row.id) || IsKindTypeId<cBasePickup>(row.id) ||
                     IsKindTypeId<cDynamicProp>(row.id))
            << row.id;
    }
}

// The older kind tests and the ranges of the classes agree.
TEST(EntityCastTest, TheNamedKindTestsAgreeWithTheClassRanges) {
    for (int32_t id = -1; id <= 90; ++id) {
        EXPECT_EQ(IsEntityTypeId(id), IsKindTypeId<cEntity>(id)) << id;
        EXPECT_EQ(IsVehicleTypeId(id), IsKindTypeId<cVehicle>(id)) << id;
        EXPECT_EQ(IsPedTypeId(id), IsKindTypeId<cPed>(id)) << id;
        EXPECT_EQ(IsPlayerTypeId(id), IsKindTypeId<cPlayer>(id)) << id;
        EXPECT_EQ(IsMoverTypeId(id), IsKindTypeId<cSimpleMover>(id)) << id;
        EXPECT_EQ(IsDynamicPropTypeId(id), IsKindTypeId<cDynamicProp>(id)) << id;
        EXPECT_EQ(IsBoatTypeId(id), IsKindTypeId<cBoat>(id)) << id;
        EXPECT_EQ(IsParticleEmitterTypeId(id), IsKindTypeId<cParticleEmitterBase>(id)) << id;
        EXPECT_EQ(IsPickupTypeId(id), IsKindTypeId<cBasePickup>(id)) << id;
    }
}

class cCastPed final : public cPed {
public:
    cCastPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cCastCar final : public cWheeledVehicle {
public:
    cCastCar() : cWheeledVehicle(4, 0, cWheeledVehicle::kFirstTypeId) {}
    void Render(const cBaseCam&) override {}
};

using EntityCastObjectTest = cEntityWorldTest;

TEST_F(EntityCastObjectTest, ACastGivesTheSameObjectForItsKindsAndNullForOthers) {
    cCastPed ped;
    cCastCar car;
    cEntity* pedEntity = &ped;
    cEntity* carEntity = &car;

    EXPECT_EQ(EntityCast<cPed>(pedEntity), &ped);
    EXPECT_EQ(EntityCast<cSimpleMover>(pedEntity), &ped);
    EXPECT_EQ(EntityCast<cEntity>(pedEntity), &ped);
    EXPECT_EQ(EntityCast<cPlayer>(pedEntity), nullptr);
    EXPECT_EQ(EntityCast<cPhysical>(pedEntity), nullptr);
    EXPECT_EQ(EntityCast<cVehicle>(pedEntity), nullptr);

    EXPECT_EQ(EntityCast<cWheeledVehicle>(carEntity), &car);
    EXPECT_EQ(EntityCast<cVehicle>(carEntity), &car);
    EXPECT_EQ(EntityCast<cPhysical>(carEntity), &car);
    EXPECT_EQ(EntityCast<cSimpleMover>(carEntity), &car);
    EXPECT_EQ(EntityCast<cCar>(carEntity), nullptr);
    EXPECT_EQ(EntityCast<cBoat>(carEntity), nullptr);
    EXPECT_EQ(EntityCast<cPed>(carEntity), nullptr);

    // The const form keeps the const; null stays null.
    const cEntity* constCar = &car;
    const cVehicle* vehicle = EntityCast<cVehicle>(constCar);
    EXPECT_EQ(vehicle, &car);
    EXPECT_EQ(EntityCast<cPed>(static_cast<cEntity*>(nullptr)), nullptr);
    EXPECT_EQ(EntityCast<cVehicle>(static_cast<const cProcess*>(nullptr)), nullptr);
}

#ifndef NDEBUG
// A class that answers another class's id would be cast to what it is not;
// debug builds stop at the first kind test that meets it.
class cMislabelledPed final : public cPed {
public:
    cMislabelledPed() : cPed(0, 0) {}
    int32_t GetTypeId() const override { return cVehicle::kTypeId; }
    void Render(const cBaseCam&) override {}
};

TEST_F(EntityCastObjectTest, AClassAnsweringAnotherClassesIdIsCaughtInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    cMislabelledPed ped;
    EXPECT_DEATH(EntityCast<cVehicle>(static_cast<cEntity*>(&ped)), "");
}
#endif

}  // namespace
