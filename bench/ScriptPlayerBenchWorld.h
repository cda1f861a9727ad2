#pragma once
// A world for benches of script objects that watch the player: the entity
// pools, the player's services, the trigger and marker pools, the weapons
// and one living player bound to the script handles. Made on the first
// call; extra (may be null) then adds what the bench needs beside it. The
// living player alone can join a world made otherwise.

#include "bench/WorldMemory.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "script/runtime/ScriptPlayerHandles.h"

// The player's services, the trigger pools, the weapons and one living
// player bound to the script handles, on a world whose pools, positions and
// entity services are made already (a bench of script texts has its own).
inline cPlayer& MakeBenchLivingPlayer() {
    MakePlayerBenchServices();
    AreaCallbackPool().Create("AreaCallbacks", kTriggerPoolCapacity, sizeof(sAreaTrigger));
    VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
    CreateWeaponPool();
    cPlayer* made = CreatePlayer(0);
    made->SetAlive();
    BindScriptPlayerHandles();
    return *made;
}

inline cPlayer& MakeScriptPlayerBenchWorld(void (*extra)() = nullptr) {
    static cBenchEntityWorldMemory memory(0);
    static cPlayer* player = [&] {
        MakePlayerBenchServices();
        ResetDispatcher();
        CreatePositionPool();
        ResetPositionList();
        cPlayer* made = &MakeBenchLivingPlayer();
        if (extra != nullptr) extra();
        return made;
    }();
    return *player;
}
