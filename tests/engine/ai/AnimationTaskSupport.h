#pragma once
// A world for the animation tasks: the task heap, the sample data's ped
// sprite table, and peds whose steps run with a fresh control record each
// frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/ai/AITaskPool.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tools/sampledata/PedSpriteWriter.h"

class cAnimationTestPed : public cPed {
public:
    cAnimationTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// The sample set's animations the tests lean on (first set; the second
// set is the same at 275 on): 0/1 standing, one frame at speed 256; 2/3
// walking and 4/5 running, two frames each, at speeds 1536/256 and
// 3072/512. The action, idle and camera entries hold poses of one to four
// frames (a play lasts some 24 to 64 steps at the one-shot's pace); any
// other entry has no frames.
class cAnimationTaskTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        SeedRandomStreams(0);
        SoundManager().Reset();
        LoadSamplePedSet();
    }
    void TearDown() override {
        mRecord.reset();
        PedSpriteAnimations().Clear();
        cEntityWorldTest::TearDown();
    }

    static void LoadSamplePedSet() {
        std::ifstream in(std::string(MVK_SAMPLE_PAK_SOURCES) + "/peds/ped-sprites.txt", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> table;
        std::string error;
        ASSERT_TRUE(ConvertPedSpriteText(text, table, &error)) << error;
        PedSpriteAnimations().SetData(table);
    }

    // The first animation set unless asked.
    cAnimationTestPed& MakePed(const sFixedVector& at = {}, int32_t set = 0) {
        auto* ped = new cAnimationTestPed;
        EXPECT_TRUE(ped->ChooseVariant(set == 1));
        ped->SetPosition(at);
        ped->SetAlive();
        return *ped;
    }

    // One step of task for ped with a fresh control record (kept in mRecord
    // for the test to read).
    sTaskResult Step(iAITask& task, cPed& ped) {
        mRecord = std::make_unique<sProcessContext>(&ped.UpperModel(), &ped.LowerModel(), 3);
        sTaskContext context;
        context.ped = &ped;
        context.task = &task;
        context.root = &task;
        sTaskResult result;
        result.record = mRecord.get();
        task.Process(context, result);
        AdvanceFrameCounter();
        return result;
    }
    // Steps until the task asks to be removed; the steps taken, or limit + 1
    // when it never did.
    int32_t StepsToEnd(iAITask& task, cPed& ped, int32_t limit, sTaskResult* last = nullptr) {
        for (int32_t step = 1; step <= limit; ++step) {
            const sTaskResult result = Step(task, ped);
            if (result.remove != 0) {
                if (last != nullptr) *last = result;
                return step;
            }
        }
        return limit + 1;
    }
    static sTaskContext ContextOf(cPed& ped) {
        sTaskContext context;
        context.ped = &ped;
        return context;
    }

    std::unique_ptr<sProcessContext> mRecord;
};
