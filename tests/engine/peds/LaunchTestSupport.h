#pragma once
// A weapon world for the launchers, the flame thrower, the tazer and the
// vehicle bomb: the shooter of the weapon world, a static world whose
// sweeps meet a wall only when the test puts one there, and the projectiles
// in flight.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/Trails.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Projectiles.h"
#include "tests/engine/peds/WeaponTestSupport.h"
#include "tests/engine/world/ModelEntityFixture.h"
#include "tests/engine/world/ProjectileTestSupport.h"

// Open ground; with a wall set, every sweep meets it at wallPoint.
class cLaunchWorld : public cCollisionWorld {
public:
    bool SweepAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end, int32_t radius,
                           uint32_t flags, cCollisionTestPredicate*, bool) override {
        ++sweeps;
        lastStart = start;
        lastEnd = end;
        lastRadius = radius;
        lastFlags = flags;
        query.Clear();
        if (!wall) return false;
        sContact& contact = query.Append();
        contact.point = wallPoint;
        contact.normal = {0, -4096, 0};
        return true;
    }

    bool wall = false;
    sFixedVector wallPoint{};
    int32_t sweeps = 0;
    sFixedVector lastStart{};
    sFixedVector lastEnd{};
    int32_t lastRadius = 0;
    uint32_t lastFlags = 0;
};

class LaunchWeaponTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        // The ribbon table's empty owner references, made before the
        // fixture counts them.
        Trails();
        WeaponWorldTest::SetUp();
        // Thrown things carry a model.
        ASSERT_NO_FATAL_FAILURE(mModels.Open());
        SetCollisionWorld(&mWorld);
    }
    void TearDown() override {
        SetCollisionWorld(nullptr);
        // The projectiles give their model references back before the
        // models go.
        ClearProjectiles();
        mModels.Close();
        // The ribbons hold their projectiles weakly until the shutdown.
        Trails().ResetAll();
        WeaponWorldTest::TearDown();
    }

    // The weapon of the type in the ped's hand, given with ammo and
    // selected; null when the inventory refused it.
    template <class T>
    static T* Arm(cPed& ped, int32_t type, int32_t ammo) {
        cWeaponInventory& weapons = ped.GetWeaponInventory();
        weapons.GiveWeapon(type, ammo, true);
        weapons.SelectWeapon(type);
        for (int32_t slot = 0; slot < cWeaponInventory::kSlotCount; ++slot) {
            if (weapons.GetWeaponTypeInSlot(slot) == type) return dynamic_cast<T*>(weapons.GetWeaponInSlot(slot));
        }
        return nullptr;
    }

    // The projectiles in flight, oldest first.
    static std::vector<cBaseProjectile*> Projectiles() {
        std::vector<cBaseProjectile*> made;
        cProcessListIterator list;
        for (cEntity* entity = list.Begin(1u << cBaseProjectile::kProjectileList); entity != nullptr;
             entity = list.Next()) {
            if (auto* projectile = dynamic_cast<cBaseProjectile*>(entity); projectile != nullptr && !projectile->IsDying())
                made.push_back(projectile);
        }
        return made;
    }

    // Updates until the weapon is ready again; the number of updates, or
    // -1 when it is still busy after limit.
    static int32_t UpdatesUntilReady(cWeapon& weapon, cPed& ped, int32_t limit = 500) {
        for (int32_t update = 1; update <= limit; ++update) {
            weapon.Update(ped);
            if (weapon.GetState() == cWeapon::kStateReady) return update;
        }
        return -1;
    }

    cLaunchWorld mWorld;
    cModelPackageStandIn mModels;
};
