// The police against a player on foot at wanted level 3 on the sample
// city's streets: he is past arresting, so the officers that come after him
// attack him (their arrest task's attack, with the gun they draw for it)
// and their shots hurt him.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/ai/ArrestOnFoot.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityCast.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "tests/game/FreeWorldTest.h"
#include "tests/game/ScriptedRun.h"

namespace {

// Above level 2 the police may not arrest him unless a script lets them.
constexpr int32_t kWantedLevel = 3;
// The officers walk with the night stick and draw the pistol on a target
// they may not arrest; at this level a fifth of them come as the
// heavier-armed model 3 (and some as model 2), whose own gun is in hand
// from the start. Which one comes first is the spawner's roll.
constexpr int32_t kPistol = 5;
constexpr int32_t kHeavyGun = 8;

int32_t GunAttackedWith(int32_t policeModel) { return policeModel == 2 || policeModel == 3 ? kHeavyGun : kPistol; }
// A police car is out within five population periods (test_police_traffic)
// and its officers have to come up to him; far more is no attack at all.
constexpr int32_t kWatchFrames = 1200;

bool RunsAnArrest(const cPed& ped) {
    const cTaskManager* tasks = ped.GetActiveTaskList();
    if (tasks == nullptr) return false;
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks->RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->GetTypeTag() == &cArrestOnFoot::kTypeTag) return true;
        }
    }
    return false;
}

using PoliceFireGameTest = FreeWorldTest;

TEST_F(PoliceFireGameTest, AtWantedLevelThreeTheOfficersShootAPlayerOnFoot) {
    cScriptedRun& run = mRun;
    cPlayer* player = mPlayer;
    ASSERT_EQ(player->GetVehicle(), nullptr) << "he starts on foot";
    player->Wanted().SetLevel(kWantedLevel, false, false);

    // The car that brings the officers may knock him as it pulls up: only a
    // shot counts.
    const cPed* shooter = nullptr;
    int32_t shotAt = -1;
    uint8_t health = player->GetHealth();
    for (int32_t frame = 1; frame <= kWatchFrames && shooter == nullptr; ++frame) {
        run.RunFrame();
        const bool hurt = player->GetHealth() < health;
        health = player->GetHealth();
        if (!hurt || player->GetLastDamageType() != kDamageBullet) continue;
        shooter = EntityCast<cPed>(player->GetLastDamagedBy());
        ASSERT_NE(shooter, nullptr) << "frame " << frame << ": a shot from no ped";
        shotAt = frame;
    }
    ASSERT_NE(shooter, nullptr) << "no shot hurt him in " << kWatchFrames << " frames";
    EXPECT_EQ(shooter->GetPedType(), kPolicePedType) << "frame " << shotAt;
    EXPECT_EQ(shooter->GetVehicle(), nullptr) << "an officer on foot";
    EXPECT_TRUE(RunsAnArrest(*shooter)) << "the police's own arrest task attacks";
    EXPECT_EQ(shooter->GetWeaponInventory().GetCurrentWeaponType(), GunAttackedWith(shooter->GetPedModel()))
        << "model " << shooter->GetPedModel();
    EXPECT_TRUE(player->IsAlive());
}

}  // namespace
