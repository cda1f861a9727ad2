#pragma once
// The actor record that the super AI ped and the super AI buddy start with:
// the actor's handles, the ped types it is hostile to, the weapon it is
// given again when it runs dry, and the owner's death handle. The record
// owns its handles; the owner of the script object fills the fields.

#include <array>
#include <cstdint>

#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/VehicleHandle.h"

class cScriptProcessBase;

struct sSuperAIActor {
    static constexpr int32_t kEnemyTypeCapacity = 5;

    // onDeath is held by holder, the script object the record lives in.
    explicit sSuperAIActor(cScriptProcessBase& holder);
    // Members go in reverse order: onDeath, the group, then the target,
    // vehicle, blip and ped handles.
    ~sSuperAIActor() = default;
    sSuperAIActor(const sSuperAIActor&) = delete;
    sSuperAIActor& operator=(const sSuperAIActor&) = delete;

    // Lets go of everything the record holds: no enemy types, the ped,
    // vehicle and target handed back, the blip released, the group reset and
    // onDeath emptied.
    void DeleteEntities();

    Ped ped;
    Marker blip;
    Vehicle vehicle;
    SimpleMover target;
    Collective group;
    std::array<int32_t, kEnemyTypeCapacity> enemyTypes{};
    int32_t enemyTypeCount = 0;
    int32_t restockWeapon = 0;
    cHeldCallbackHandle onDeath;
};
