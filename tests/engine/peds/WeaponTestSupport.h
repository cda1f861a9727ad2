#pragma once
// A world to fire weapons in: a resident sector around the origin, the
// "weapons" pool and empty effect lists, a shooter ped at the origin facing
// +y, and peds, cars and props that keep every damage record they receive.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/peds/Weapons.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Explosions.h"
#include "tests/engine/core/EntityTestSupport.h"

template <class Base>
class tDamageRecorder : public Base {
public:
    using Base::Base;
    void Render(const cBaseCam&) override {}
    void OnDamaged(const sDamageInfo& damage) override { damages.push_back(damage); }

    std::vector<sDamageInfo> damages;
};

class cTargetPed : public tDamageRecorder<cPed> {
public:
    cTargetPed() : tDamageRecorder<cPed>(0, 0) {}
};

class cTargetCar : public tDamageRecorder<cWheeledVehicle> {
public:
    // 45 is a wheeled car.
    explicit cTargetCar(int32_t typeId = 45) : tDamageRecorder<cWheeledVehicle>(4, 0, typeId) {}
    void HitReaction(int32_t kind, const sFixedVector& hitVector) override {
        ++hitReactions;
        lastHitKind = kind;
        lastHitVector = hitVector;
    }

    uint32_t hitReactions = 0;
    int32_t lastHitKind = -1;
    sFixedVector lastHitVector{};
};

class cTargetProp : public tDamageRecorder<cDynamicProp> {
public:
    cTargetProp() : tDamageRecorder<cDynamicProp>(-1, 0, cDynamicProp::kNoSoundKind, 0) {}
};

class WeaponWorldTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        // The origin may lie on a cell's edge: the cells around it too.
        const sSectorCell centre = WorldToSector(0, 0);
        for (int32_t column = centre.column - 1; column <= centre.column + 1; ++column) {
            for (int32_t row = centre.row - 1; row <= centre.row + 1; ++row) {
                SectorGrid().MakeResident(MakeSectorCell(column, row));
            }
        }
        CreateWeaponPool();
        SoundManager().Reset();
        ResetWeaponEffects();
        ResetExplosionState();
        SeedRandomStreams(0);
        mShooter = Place<cTargetPed>({0, 0, 0});
    }

    void TearDown() override {
        // Latest first: seated peds leave their cars before the cars go.
        for (auto it = mEntities.rbegin(); it != mEntities.rend(); ++it) {
            if (auto* ped = dynamic_cast<cPed*>(*it)) ped->SetVehicle(nullptr, false);
        }
        for (auto it = mEntities.rbegin(); it != mEntities.rend(); ++it) delete *it;
        mEntities.clear();
        ResetWeaponEffects();
        cEntityWorldTest::TearDown();
    }

    // A live, enabled, visible entity at position, facing +y (heading 0).
    template <class T, class... Args>
    T* Place(const sFixedVector& position, Args&&... args) {
        T* entity = new T(std::forward<Args>(args)...);
        entity->SetPosition(position);
        entity->SetHeading(0);
        entity->SetAlive();
        entity->SetEnabled(true);
        entity->SetCollidable(true);
        mEntities.push_back(entity);
        return entity;
    }

    cTargetCar* PlaceCar(const sFixedVector& position, int32_t typeId = 45) {
        cTargetCar* car = Place<cTargetCar>(position, typeId);
        car->SetRadius(Units(2.0));
        // Tall enough for a ped's shots, 2.0 above the ground.
        car->SetHalfExtents({Units(1.0), Units(2.0), Units(2.5)});
        return car;
    }

    cWeaponInventory& Inventory() { return mShooter->GetWeaponInventory(); }

    cTargetPed* mShooter = nullptr;
    sWeaponControl mControl;
    std::vector<cEntity*> mEntities;
};
