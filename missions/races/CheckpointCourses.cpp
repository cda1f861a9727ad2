/*
 * Holds the course table and generates the seven modules that run it. A module's Start looks its
 * course up by script id and hands it to the checkpoint engine it owns, with its own Finished as
 * the callback. The engine fires that callback for a pass and for a failure: a pass goes on
 * through the engine's results to Passed, a failure is reported at once. The end report comes from
 * the module in both cases. The engine keeps pointers into the tables, so they must stay in place
 * while a course runs.
 */
#include "missions/races/CheckpointCourses.h"

#include <array>
#include <cstddef>

#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

namespace races {

namespace {

// Turns world units into 4.12 fixed point, rounded to the nearest step. The cast cuts towards
// zero, so the half has to carry the sign of the value: -815.06 becomes -3338485.76, with the half
// -3338486.26, and is cut to -3338486. Adding +0.5 to a negative value would give -3338485
// instead.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }
// The height is 0 for checkpoints and start points alike, so the distance from the start, which
// the engine sorts by, comes down to the distance in x and y.
constexpr sFixedVector P(double x, double y) { return {U(x), U(y), 0}; }

// Each course's checkpoints with its start point directly after them; the
// checkpoints are collected in any order.
// CMXB_02: 29 checkpoints, then the start point.
constexpr std::array<sFixedVector, 30> kCMXB02Points{{
    P(-815.06, -1529.99), P(-780.00, -1500.00), P(-820.00, -1580.00), P(-720.00, -1500.00), P(-820.00, -1640.00),
    P(-820.00, -1460.00), P(-900.00, -1560.00), P(-860.00, -1500.00), P(-820.00, -1400.00), P(-920.00, -1500.00),
    P(-820.00, -1340.00), P(-900.00, -1440.00), P(-980.00, -1500.00), P(-820.00, -1280.00), P(-960.00, -1420.00),
    P(-820.00, -1220.00), P(-1040.00, -1500.00), P(-960.00, -1360.00), P(-1100.00, -1500.00), P(-960.00, -1300.00),
    P(-1020.00, -1380.00), P(-1160.00, -1500.00), P(-1080.00, -1380.00), P(-1040.00, -1320.00), P(-1220.00, -1500.00),
    P(-1100.00, -1320.00), P(-1280.00, -1500.00), P(-1340.00, -1500.00), P(-1140.18, -1290.03), P(-1213.93, -1733.55),
}};

// CMXB_03: 35 checkpoints, then the start point.
constexpr std::array<sFixedVector, 36> kCMXB03Points{{
    P(-1320.13, 101.41), P(-1380.00, 140.00), P(-1380.00, 200.00), P(-1500.00, 160.00), P(-1580.00, 220.00),
    P(-1580.00, 160.00), P(-1380.00, 80.00), P(-1500.00, 100.00), P(-1460.00, 60.00), P(-1380.00, 20.00),
    P(-1380.00, -40.00), P(-1440.00, -80.00), P(-1380.00, -100.00), P(-1380.00, -160.00), P(-1380.00, -220.00),
    P(-1380.00, -280.00), P(-1380.00, -340.00), P(-1920.00, -200.00), P(-1380.00, -400.00), P(-1920.00, -260.00),
    P(-1380.00, -460.00), P(-1380.00, -520.00), P(-1380.00, -580.00), P(-1380.00, -640.00), P(-1380.00, -700.00),
    P(-1480.00, -760.00), P(-1420.00, -760.00), P(-1380.00, -800.00), P(-1920.00, -440.00), P(-1920.00, -500.00),
    P(-1920.00, -380.00), P(-1920.00, -560.00), P(-1920.00, -320.00), P(-1920.00, -620.00), P(-1489.97, -446.72),
    P(-1864.66, -669.07),
}};

// CMXB_04: 39 checkpoints, then the start point.
constexpr std::array<sFixedVector, 40> kCMXB04Points{{
    P(-1635.97, 1360.05), P(-1380.00, 1360.00), P(-1380.00, 1420.00), P(-1380.00, 1480.00), P(-1220.00, 1300.00),
    P(-1160.00, 1300.00), P(-1100.00, 1300.00), P(-1660.00, 1400.00), P(-1600.00, 1400.00), P(-1280.00, 1300.00),
    P(-1340.00, 1300.00), P(-1400.00, 1300.00), P(-1460.00, 1300.00), P(-1520.00, 1300.00), P(-1580.00, 1300.00),
    P(-1640.00, 1300.00), P(-1700.00, 1300.00), P(-1760.00, 1300.00), P(-1380.00, 1240.00), P(-1820.00, 1300.00),
    P(-1620.00, 1240.00), P(-1700.00, 1240.00), P(-1380.00, 1180.00), P(-1660.00, 1200.00), P(-1720.00, 1180.00),
    P(-1620.00, 1160.00), P(-1380.00, 1120.00), P(-1680.00, 1140.00), P(-1620.00, 1100.00), P(-1380.00, 1060.00),
    P(-1680.00, 1080.00), P(-1380.00, 1000.00), P(-1720.00, 1040.00), P(-1660.00, 1020.00), P(-1380.00, 940.00),
    P(-1380.00, 880.00), P(-1700.00, 940.00), P(-1740.00, 980.00), P(-1694.67, 985.04), P(-1161.75, 1161.85),
}};

// CMXB_05: 35 checkpoints, then the start point.
constexpr std::array<sFixedVector, 36> kCMXB05Points{{
    P(-198.64, 693.44), P(-240.00, 720.00), P(-240.00, 620.00), P(-180.00, 600.00), P(-300.00, 700.00),
    P(-240.00, 800.00), P(-220.00, 560.00), P(-160.00, 540.00), P(-200.00, 760.00), P(-200.00, 860.00),
    P(-160.00, 720.00), P(-140.00, 660.00), P(-120.00, 600.00), P(-160.00, 820.00), P(-120.00, 780.00),
    P(-100.00, 720.00), P(-80.00, 660.00), P(-60.00, 600.00), P(-120.00, 860.00), P(-80.00, 820.00),
    P(-60.00, 760.00), P(-40.00, 700.00), P(-20.00, 640.00), P(20.00, 600.00), P(20.00, 700.00), P(20.00, 780.00),
    P(60.00, 740.00), P(-20.00, 820.00), P(60.00, 660.00), P(60.00, 820.00), P(100.00, 700.00), P(100.00, 780.00),
    P(20.00, 860.00), P(-40.00, 880.00), P(-10.00, 740.00), P(-196.58, 649.97),
}};

// CMXB_07: 39 checkpoints, then the start point.
constexpr std::array<sFixedVector, 40> kCMXB07Points{{
    P(449.66, -1529.74), P(440.00, -1580.00), P(520.00, -1500.00), P(440.00, -1640.00), P(580.00, -1500.00),
    P(500.00, -1560.00), P(380.00, -1560.00), P(420.00, -1460.00), P(440.00, -1400.00), P(380.00, -1500.00),
    P(440.00, -1340.00), P(440.00, -1280.00), P(360.00, -1440.00), P(440.00, -1220.00), P(320.00, -1500.00),
    P(300.00, -1440.00), P(260.00, -1500.00), P(240.00, -1440.00), P(200.00, -1500.00), P(220.00, -1380.00),
    P(180.00, -1420.00), P(140.00, -1500.00), P(160.00, -1360.00), P(120.00, -1440.00), P(80.00, -1500.00),
    P(100.00, -1380.00), P(120.00, -1320.00), P(20.00, -1500.00), P(40.00, -1400.00), P(60.00, -1340.00),
    P(-40.00, -1500.00), P(0.00, -1340.00), P(-100.00, -1500.00), P(-20.00, -1280.00), P(-100.00, -1300.00),
    P(-160.00, -1300.00), P(-160.00, -1500.00), P(-80.00, -1360.00), P(-50.00, -1317.50), P(465.62, -1513.10),
}};

// CMXB_08: 39 checkpoints, then the start point.
constexpr std::array<sFixedVector, 40> kCMXB08Points{{
    P(92.52, -633.84), P(200.00, -620.00), P(200.00, -560.00), P(140.00, -640.00), P(60.00, -580.00),
    P(140.00, -580.00), P(100.00, -540.00), P(0.00, -580.00), P(40.00, -520.00), P(160.00, -520.00),
    P(240.00, -660.00), P(100.00, -480.00), P(40.00, -640.00), P(180.00, -680.00), P(-20.00, -640.00),
    P(-80.00, -640.00), P(80.00, -680.00), P(220.00, -720.00), P(120.00, -720.00), P(20.00, -700.00),
    P(-60.00, -700.00), P(160.00, -760.00), P(60.00, -740.00), P(220.00, -780.00), P(-20.00, -740.00),
    P(100.00, -780.00), P(160.00, -820.00), P(60.00, -900.00), P(220.00, -840.00), P(40.00, -840.00),
    P(0.00, -800.00), P(100.00, -840.00), P(-20.00, -860.00), P(-60.00, -800.00), P(140.00, -880.00),
    P(0.00, -920.00), P(-80.00, -860.00), P(100.00, -940.00), P(55.11, -796.34), P(92.88, -615.44),
}};

// CMXB11: 39 checkpoints, then the start point.
constexpr std::array<sFixedVector, 40> kCMXB11Points{{
    P(155.67, 1609.87), P(100.00, 1620.00), P(260.00, 1300.00), P(80.00, 1560.00), P(120.00, 1480.00),
    P(200.00, 1300.00), P(60.00, 1480.00), P(20.00, 1540.00), P(140.00, 1300.00), P(0.00, 1480.00),
    P(-40.00, 1540.00), P(80.00, 1300.00), P(-60.00, 1480.00), P(20.00, 1300.00), P(-40.00, 1300.00),
    P(-140.00, 1440.00), P(-100.00, 1300.00), P(-180.00, 1400.00), P(-160.00, 1300.00), P(-240.00, 1360.00),
    P(-220.00, 1300.00), P(-300.00, 1360.00), P(-280.00, 1300.00), P(-340.00, 1300.00), P(-400.00, 1300.00),
    P(-380.00, 1240.00), P(-460.00, 1300.00), P(-440.00, 1240.00), P(-520.00, 1300.00), P(-500.00, 1200.00),
    P(-580.00, 1300.00), P(-640.00, 1300.00), P(-560.00, 1160.00), P(-700.00, 1300.00), P(-620.00, 1120.00),
    P(-760.00, 1300.00), P(-680.00, 1140.00), P(-700.00, 1060.00), P(-669.65, 1093.32), P(145.53, 1581.00),
}};

// Splits one point array into the checkpoints and the start: the span takes the first N - 1
// elements and the start pointer takes the last. For kCMXB02Points N is 30, so indices 0 to 28 are
// checkpoints and index 29 is the start. A checkpoint added after the start point would become the
// start, and the old start would have to be collected. Both results point into the array, which
// must therefore have static storage, as the arrays above do.
template <size_t N>
constexpr sCheckpointCourse Course(uint32_t id, int32_t row, int32_t activity, int32_t model,
                                   const std::array<sFixedVector, N>& points, int32_t heading, int32_t gold,
                                   int32_t silver, int32_t bronze) {
    // The fields are filled by position, so this list has to follow the member order of
    // sCheckpointCourse; several neighbours are int32_t and could be swapped without an error from
    // the compiler.
    return {id,
            row,
            activity,
            model,
            std::span<const sFixedVector>(points.data(), N - 1),
            &points[N - 1],
            heading,
            gold,
            silver,
            bronze};
}

// One row per module: script id, descriptor row, activity, vehicle model, points, heading, then
// the gold, silver and bronze limits in seconds. The id and the descriptor row must equal those in
// the module's declaration in the header, because Start finds its course by that id and uses the
// result directly. The ids have gaps (849, 852 and 853 are not here), so an id cannot serve as an
// index. The limits must rise from gold to bronze, since the medal is found by testing gold first.
// Activity 75 is also named in CheckpointTT.cpp, where it selects the course with the gate.
constexpr std::array<sCheckpointCourse, 7> kCourses{{
    Course(845, 21, 69, 24, kCMXB02Points, -12, 65, 70, 75),
    Course(846, 22, 70, 61, kCMXB03Points, 0, 70, 75, 80),
    Course(847, 23, 71, 16, kCMXB04Points, 12, 65, 70, 75),
    Course(848, 24, 72, 65, kCMXB05Points, 0, 70, 75, 80),
    Course(850, 25, 73, 59, kCMXB07Points, -150, 50, 55, 60),
    Course(851, 26, 74, 12, kCMXB08Points, 185, 65, 70, 75),
    Course(854, 27, 75, 14, kCMXB11Points, 0, 65, 70, 75),
}};

}  // namespace

// The span views the static table, so a caller may hold on to it and to the rows in it.
std::span<const sCheckpointCourse> CheckpointCourses() { return kCourses; }

// A linear walk over the seven rows that compares ids exactly: 848 gives the fourth row, 849 gives
// null. The pointer returned leads into the static table and is not the caller's to free.
const sCheckpointCourse* FindCheckpointCourse(uint32_t scriptId) {
    for (const sCheckpointCourse& course : kCourses) {
        if (course.scriptId == scriptId) return &course;
    }
    return nullptr;
}

}  // namespace races

// --- the modules ------------------------------------------------------------------------------

#define MVK_CHECKPOINT_COURSE(NS, CLASS, NAME, REGISTER)                                                             \
    namespace NS {                                                                                                   \
    void CLASS::Start() {                                                                                            \
        const races::sCheckpointCourse* course = races::FindCheckpointCourse(kMissionId);                            \
        engine.Start(course->activity, course->vehicleModel, course->checkpoints, course->start, course->heading,    \
                     MakeCallback(MVK_SCRIPT_FN(CLASS::Finished)), course->goldSeconds, course->silverSeconds,       \
                     course->bronzeSeconds);                                                                         \
    }                                                                                                                \
    void CLASS::Finished() {                                                                                         \
        if (engine.passed != 0) {                                                                                    \
            engine.resultsDone = MakeCallback(MVK_SCRIPT_FN(CLASS::Passed));                                         \
            engine.EnterResults();                                                                                   \
            return;                                                                                                  \
        }                                                                                                            \
        if (engine.failText != 0) {                                                                                  \
            EndMission(false, 3, engine.failText);                                                                   \
        } else {                                                                                                     \
            EndMission(false, 0, 0);                                                                                 \
        }                                                                                                            \
    }                                                                                                                \
    void CLASS::Passed() {                                                                                           \
        ClearCallbacks();                                                                                            \
        EndMission(false, 4, 0);                                                                                     \
    }                                                                                                                \
    namespace {                                                                                                      \
    cScriptModule<CLASS, &CLASS::Start> gModule(NAME);                                                               \
    }                                                                                                                \
    CLASS* RunningCourse() { return static_cast<CLASS*>(RunningMissionProcess(kDescriptor)); }                       \
    void REGISTER() { RegisterOverlayModule(kDescriptor, gModule); }                                                 \
    }

// Each line defines the methods, module object and registration that the header declares under the
// same namespace and class. Finished tells the ends apart by the engine's fields. With passed set
// it stores Passed in resultsDone before it calls EnterResults, because the results finish by
// firing that handle. Otherwise a fail text gives a report of kind 3 with the text, and no text
// gives kind 0, the way a death or an arrest arrives. Passed reports kind 4. The first argument is
// false in all three reports, so the kind carries the outcome.
MVK_CHECKPOINT_COURSE(mxb02, cMXB_02, "CMXB_02", RegisterMxb02Module)
MVK_CHECKPOINT_COURSE(mxb03, cMXB_03, "CMXB_03", RegisterMxb03Module)
MVK_CHECKPOINT_COURSE(mxb04, cMXB_04, "CMXB_04", RegisterMxb04Module)
MVK_CHECKPOINT_COURSE(mxb05, cMXB_05, "CMXB_05", RegisterMxb05Module)
MVK_CHECKPOINT_COURSE(mxb07, cMXB_07, "CMXB_07", RegisterMxb07Module)
MVK_CHECKPOINT_COURSE(mxb08, cMXB_08, "CMXB_08", RegisterMxb08Module)
MVK_CHECKPOINT_COURSE(mxb11, cMXB11, "CMXB11", RegisterMxb11Module)

#undef MVK_CHECKPOINT_COURSE

namespace races {

// Asks each module in turn for its running process and returns the engine of the first that has
// one. The engine is a member of that process and not a separate object, so the pointer is good
// only while the course runs; fetch it anew and test it for null before each use. A course added
// to the table needs its line here as well, or its engine is never found.
cCheckpointTT* RunningCheckpointCourse() {
    if (auto* course = mxb02::RunningCourse()) return &course->engine;
    if (auto* course = mxb03::RunningCourse()) return &course->engine;
    if (auto* course = mxb04::RunningCourse()) return &course->engine;
    if (auto* course = mxb05::RunningCourse()) return &course->engine;
    if (auto* course = mxb07::RunningCourse()) return &course->engine;
    if (auto* course = mxb08::RunningCourse()) return &course->engine;
    if (auto* course = mxb11::RunningCourse()) return &course->engine;
    return nullptr;
}

}  // namespace races
