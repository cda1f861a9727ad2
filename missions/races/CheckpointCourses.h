#pragma once
// The seven checkpoint-course modules: each main process starts the
// checkpoint engine with its course, takes the engine's end into the
// results after a pass, and sends the one end report.

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/races/CheckpointTT.h"
#include "script/runtime/ScriptProcess.h"

namespace races {

// A course as its module hands it to the engine.
struct sCheckpointCourse {
    uint32_t scriptId = 0;
    int32_t row = 0;
    int32_t activity = 0;
    int32_t vehicleModel = 0;
    std::span<const sFixedVector> checkpoints;
    const sFixedVector* start = nullptr;
    int32_t heading = 0;
    int32_t goldSeconds = 0;
    int32_t silverSeconds = 0;
    int32_t bronzeSeconds = 0;
};

// The courses in script-id order; null for an id that runs none.
std::span<const sCheckpointCourse> CheckpointCourses();
const sCheckpointCourse* FindCheckpointCourse(uint32_t scriptId);
// The engine of the course module running now; null when none runs.
cCheckpointTT* RunningCheckpointCourse();

}  // namespace races

#define MVK_DECLARE_CHECKPOINT_COURSE(NS, CLASS, ID, ROW, REGISTER)                                                   \
    namespace NS {                                                                                                     \
    inline constexpr uint32_t kMissionId = ID;                                                                         \
    inline constexpr int32_t kDescriptor = ROW;                                                                        \
    class CLASS : public cScriptProcess<CLASS, 10u> {                                                                  \
    public:                                                                                                            \
        CLASS() = default;                                                                                             \
        CLASS(const CLASS&) = delete;                                                                                  \
        CLASS& operator=(const CLASS&) = delete;                                                                       \
        void Start();                                                                                                  \
        void Finished();                                                                                               \
        void Passed();                                                                                                 \
        races::cCheckpointTT engine;                                                                                   \
    };                                                                                                                 \
    CLASS* RunningCourse();                                                                                            \
    void REGISTER();                                                                                                   \
    }

MVK_DECLARE_CHECKPOINT_COURSE(mxb02, cMXB_02, 845, 21, RegisterMxb02Module)
MVK_DECLARE_CHECKPOINT_COURSE(mxb03, cMXB_03, 846, 22, RegisterMxb03Module)
MVK_DECLARE_CHECKPOINT_COURSE(mxb04, cMXB_04, 847, 23, RegisterMxb04Module)
MVK_DECLARE_CHECKPOINT_COURSE(mxb05, cMXB_05, 848, 24, RegisterMxb05Module)
MVK_DECLARE_CHECKPOINT_COURSE(mxb07, cMXB_07, 850, 25, RegisterMxb07Module)
MVK_DECLARE_CHECKPOINT_COURSE(mxb08, cMXB_08, 851, 26, RegisterMxb08Module)
MVK_DECLARE_CHECKPOINT_COURSE(mxb11, cMXB11, 854, 27, RegisterMxb11Module)

#undef MVK_DECLARE_CHECKPOINT_COURSE
