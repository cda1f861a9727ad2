#pragma once
// Peds using the sample city's attractors: the plan's queues, spot and
// stall stand where the builder puts them, made here the way the sector
// data makes them, with the sector under each loaded. Needs
// MVK_SAMPLE_PLAN and MVK_SAMPLE_PAK_SOURCES.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Attractors.h"
#include "engine/renderer/TimeCycle.h"
#include "tests/engine/ai/AnimationTaskSupport.h"
#include "tools/sampledata/CityAttractors.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

// A task that ends at its first step with the outcome it was given.
class cEndsAtOnce : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 99};
    explicit cEndsAtOnce(bool succeeds) : iAITask(kTaskOptionsCommon), mSucceeds(succeeds) {}
    void Process(sTaskContext&, sTaskResult& result) override {
        result.finished = 1;
        result.outcome = mSucceeds ? 1 : 0;
        result.remove = 1;
    }
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

private:
    bool mSucceeds;
};

class cAttractorUseTest : public cAnimationTaskTest {
protected:
    void SetUp() override {
        cAnimationTaskTest::SetUp();
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error) && ParseCityPlan(text, mPlan, &error)) << error;
        mPlanAttractors = CityAttractors(mPlan);
        SetHour(12);
        mUsedAtStart = AITaskPool().UsedBytes();
    }
    void TearDown() override {
        ClearWorld();
        EXPECT_TRUE(AITaskPool().CheckHeap());
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart) << "every task went with its owner or its caller";
        cAnimationTaskTest::TearDown();
    }

    // The test's peds (their tasks first) and attractors go, so that a
    // table of cases stays within the pools.
    void ClearWorld() {
        for (cAnimationTestPed* ped : mPeds) ped->GetTaskList()->AbortAll();
        for (cAnimationTestPed* ped : mPeds) delete ped;
        mPeds.clear();
        for (cAttractor* attractor : mAttractors) delete attractor;
        mAttractors.clear();
        ProcessLists().RunDeferredDeletes();
    }

    static void SetHour(int32_t hour, int32_t minutes = 0) {
        TimeCycle().SetClock(static_cast<int32_t>(hour * kGameClockHour + minutes * kGameClockHour / 60), true);
    }

    const sCityAttractor& FromPlan(uint8_t type) const {
        const auto found = std::find_if(mPlanAttractors.begin(), mPlanAttractors.end(),
                                        [&](const sCityAttractor& a) { return a.type == type; });
        EXPECT_NE(found, mPlanAttractors.end()) << "the plan places type " << int{type};
        return found != mPlanAttractors.end() ? *found : mPlanAttractors.front();
    }
    sFixedVector WorldAt(const sCityAttractor& a) const {
        return {Units(mPlan.WorldX(a.x)), Units(mPlan.WorldY(a.y)), Units(a.z)};
    }
    static int16_t Heading(double degrees) { return static_cast<int16_t>(std::lround(degrees * 65536 / 360)); }

    // The attractor (the test's own, of the plan's type or another) where
    // the plan puts the attractor of planType, turned its way, with the
    // sector under it loaded unless asked.
    template <class tAttractor>
    tAttractor& Place(tAttractor* attractor, uint8_t planType, int32_t type, bool loadSector = true) {
        const sCityAttractor& a = FromPlan(planType);
        attractor->SetType(type);
        attractor->SetHeading(Heading(a.degrees));
        attractor->SetPosition(WorldAt(a));
        const sFixedVector& at = attractor->GetPosition();
        if (loadSector) SectorGrid().MakeResident(WorldToSector(at.x, at.y));
        mAttractors.push_back(attractor);
        return *attractor;
    }
    // The builder's own class for the plan's type.
    cAttractor& PlaceFromPlan(uint8_t planType) {
        cAttractor* attractor = CreateAttractorOfType(planType);
        EXPECT_NE(attractor, nullptr);
        return Place(attractor, planType, planType);
    }

    cAnimationTestPed& Ped(const sFixedVector& at) {
        cAnimationTestPed& ped = MakePed(at);
        mPeds.push_back(&ped);
        return ped;
    }
    static bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static sFixedVector Offset(const sFixedVector& at, double dx, double dy) {
        return {at.x + Units(dx), at.y + Units(dy), at.z};
    }

    cCityPlan mPlan;
    std::vector<sCityAttractor> mPlanAttractors;
    std::vector<cAnimationTestPed*> mPeds;
    std::vector<cAttractor*> mAttractors;
    int32_t mUsedAtStart = 0;
};
