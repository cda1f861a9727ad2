#pragma once
// The environment module's test world: the game on the sample city with
// its world started, the module loaded through the director's toggle, the
// player moved about the set-up points the plan gives, and whole frames
// run as the module's 30-frame poll needs them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "missions/ambient/EnvSetupHandler.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

class cEnvSetupTestWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 31;
    static constexpr uint32_t kDone = 3;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(kSeed, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        Player().SetWantedLevel(0, false, false, true);
    }
    void TearDown() override {
        if (IsModuleLoaded()) StopModule();
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static bool IsModuleLoaded() {
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &envsetup::EnvSetupModule() &&
               envsetup::EnvSetupModule().MainProcess() != nullptr;
    }
    static cEnvSetupHandler& Handler() {
        return *static_cast<cEnvSetupHandler*>(envsetup::EnvSetupModule().MainProcess());
    }
    // The mission's record made open (no prerequisite left) or locked, and
    // done or not.
    static void SetMission(uint32_t id, bool unlocked, bool complete) {
        cMissionDirector& director = MissionDirector();
        MissionRecord* record = director.MutableRecord(director.FindRecord(id));
        ASSERT_NE(record, nullptr) << id;
        record->prerequisiteCount = unlocked ? 0 : 1;
        record->status = complete ? kDone : 0;
    }
    // Loaded through the launcher's toggle, as the director's idle state
    // loads it.
    bool LoadModule() {
        MissionRequests().ToggleEnvironmentOverlay(true);
        mRunner.RunFrames(2);
        return IsModuleLoaded();
    }
    void StopModule() {
        MissionRequests().ToggleEnvironmentOverlay(false);
        mRunner.RunFrames(2);
    }

    sFixedVector PlanPoint(const char* name, int32_t* degrees = nullptr) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSpot, name);
        EXPECT_NE(place, nullptr) << name;
        if (place == nullptr) return {};
        if (degrees != nullptr) *degrees = place->degrees;
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }
    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }
    static std::string EntryName(int32_t entry) { return "env-" + std::to_string(entry); }

    // The player stood off the entry's point by (dx, dy) world units.
    void StandOff(int32_t entry, double dx, double dy) {
        const sFixedVector at = PlanPoint(EntryName(entry).c_str());
        Player().SetPosition({at.x + Fixed(dx), at.y + Fixed(dy), at.z}, 1);
    }
    // One poll and a little more, so that the one after a move has run.
    void Poll() { mRunner.RunFrames(envsetup::kPollFrames + 2); }

    cHeadlessScriptRunner mRunner;
    cCityPlan mPlan;
};
