#pragma once
// A world for benches of script objects that watch the player: the entity
// pools, the player's services, the trigger and marker pools, the weapons
// and one living player bound to the script handles. Made on the first
// call; extra (may be null) then adds what the bench needs beside it.

#include "bench/WorldMemory.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "script/runtime/ScriptPlayerHandles.h"

inline cPlayer& MakeScriptPlayerBenchWorld(void (*extra)() = nullptr) {
    static cBenchEntityWorldMemory memory(0);
    static cPlayer* player = [&] {
        MakePlayerBenchServices();
        ResetDispatcher();
        AreaCallbackPool().Create("AreaCallbacks", kTriggerPoolCapacity, sizeof(sAreaTrigger));
        VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
        CreatePositionPool();
        ResetPositionList();
        CreateWeaponPool();
        cPlayer* made = CreatePlayer(0);
        made->SetAlive();
        BindScriptPlayerHandles();
        if (extra != nullptr) extra();
        return made;
    }();
    return *player;
}
