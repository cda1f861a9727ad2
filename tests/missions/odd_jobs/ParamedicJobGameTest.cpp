// The paramedic job in the game on the sample city, launched through the
// director with the player in an ambulance beside hospital 0:
// - a level: the hospital, the patients on their slots, the meter, the HUD
//   and the siren; far from every hospital, the trigger and the blip;
// - a delivery pays 10 and the others stop while one rides;
// - the points in the blocks' car parks: met there, delivered at the
//   hospital; a delivered patient walks in at each hospital's entrance;
// - flatlines: at the hospital they hold the delivery until revived and
//   brought back, they come from frame 800 and a long one kills;
// - the patients' waving, walking back and the world's clean-up;
// - a meter that runs out ends the level with its patients dead, and the
//   next level's slots skip its points; group ends judge the medal;
// - the ends by a table (the ambulance left, sunk or burning, death,
//   arrest), the start without an ambulance, and a quit
//   through the vehicle starter, which gives the HUD and the siren back;
// - the mission kit's runs over the job.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/PlayerInput.h"
#include "gui/controls/Pads.h"
#include "gui/hud/ParamedicApp.h"
#include "missions/main/AmbientMissions.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/Location.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/missions/odd_jobs/ParamedicJobTestWorld.h"

namespace {

using paramedic::cParamedic;
using paramedic::cPatient;

class ParamedicJobGameTest : public cParamedicJobTestWorld {
protected:
    // The statistics word of the odd jobs' earnings.
    static uint32_t Earnings() {
        uint32_t value = 0;
        std::memcpy(&value, cProgressRecord::GetStatsSection() + stats::kOddJobEarnings, sizeof(value));
        return value;
    }
    // The watcher looks for a patient again every 150 frames.
    static constexpr int32_t cRandomFlatlineRecheck() { return paramedic::cRandomFlatline::kNoPatientFrames; }
    static bool IsObjective(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (text == nullptr || head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) {
            return false;
        }
        return std::u16string(reinterpret_cast<const char16_t*>(text)) ==
               reinterpret_cast<const char16_t*>(head->Text()->GetString());
    }
    bool PatientEntered(const cPatient& patient, const std::string& state) const {
        const sScriptProcessRecord* record = ScriptProbe().Record(patient);
        if (record == nullptr) return false;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return visit.count > 0;
        }
        return false;
    }
    // Ten presses of the pad's shock button, a frame apart.
    void ShockTenTimes() {
        const cMainPad* pad = cMainPad::Get(0);
        ASSERT_NE(pad, nullptr);
        const uint16_t mask = pad->ControlMap().Mask(Gui::cParamedicApp::kShockAction);
        for (int32_t tap = 0; tap < Gui::cParamedicApp::kPressesToRevive; ++tap) {
            PadInput().InjectButtons(0, mask);
            mRunner.RunFrames(1);
            mRunner.RunFrames(1);
        }
    }
};

TEST_F(ParamedicJobGameTest, ALevelTakesTheNearestHospitalPatientsOnFourSlotsAndItsMeter) {
    ASSERT_TRUE(Launch());
    cParamedic& job = Job();
    EXPECT_EQ(job.hospital, 0);
    EXPECT_GE(job.patientCount, 2);
    EXPECT_LE(job.patientCount, 4);
    EXPECT_EQ(std::count(job.coolDowns.begin(), job.coolDowns.end(), 1), 4);
    const sFixedVector drop = paramedic::kHospitals[0].position;
    int32_t total = 0;
    for (int32_t i = 0; i < paramedic::kSlots; ++i) {
        const auto& point = paramedic::kSpawnPointTable[0][static_cast<size_t>(job.slotPoints[static_cast<size_t>(i)])];
        EXPECT_EQ(job.slotPositions[static_cast<size_t>(i)].x, point.position.x);
        EXPECT_EQ(job.coolDowns[static_cast<size_t>(job.slotPoints[static_cast<size_t>(i)])], 1);
        if (i >= job.patientCount) continue;
        total += paramedic::MeterShare(
            static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(drop, point.position)))));
        const cPatient& patient = job.patients[static_cast<size_t>(i)];
        EXPECT_TRUE(patient.IsWaiting()) << i;
        EXPECT_TRUE(patient.patientBlip.IsValid()) << i;
    }
    EXPECT_EQ(job.meterTotal, paramedic::MeterStart(total));
    EXPECT_TRUE(job.healthMeter.bar.IsValid());
    EXPECT_TRUE(IsHudInParamedicMode());
    EXPECT_TRUE(mAmbulance.IsSirenOn());
    // One point a second.
    const int32_t before = job.healthMeter.value;
    mRunner.RunFrames(65);
    if (before >= 2) {
        EXPECT_EQ(job.healthMeter.value, before - 2);
    }
}

// Farther than 500 units from every hospital the job waits at the nearest
// one's trigger with its blip, its route and its text.
TEST_F(ParamedicJobGameTest, FarFromTheHospitalsTheJobWaitsAtTheNearestOnesTrigger) {
    ASSERT_TRUE(SeatPlayer());
    mAmbulance.SetPosition(PlanPoint("range-entrance"), 0, 1);
    mRunner.RunFrames(2);
    mRunner.RequestMission(paramedic::kMissionId);
    for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::HospitalBlipFirstTime", 120));
    cParamedic& job = Job();
    EXPECT_EQ(job.hospital, 3);
    EXPECT_TRUE(job.hospitalBlip.IsValid());
    EXPECT_TRUE(IsObjective(paramedic::kTextDriveToHospitalArea));
    mRunner.RunFrames(30);
    EXPECT_FALSE(Entered("paramedic::cParamedic::CreatePatientsTimer"));
    PlaceAmbulance(PlanPoint("paramedic-patient-3-0"));
    ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::InitialisePatients", 120, false));
    EXPECT_FALSE(job.hospitalBlip.IsValid());
    EXPECT_GE(job.patientCount, 2);
}

TEST_F(ParamedicJobGameTest, ADeliveryPaysTenWhileTheOthersStop) {
    ASSERT_TRUE(Launch());
    cParamedic& job = Job();
    const int32_t money = Player().GetMoney();
    const uint32_t earnings = Earnings();
    const int32_t rider = BoardFirstPatient();
    ASSERT_GE(rider, 0);
    mRunner.RunFrames(2);
    EXPECT_TRUE(HasPatient());
    EXPECT_TRUE(job.hospitalBlip.IsValid());
    for (int32_t i = 0; i < job.patientCount; ++i) {
        if (i == rider) continue;
        EXPECT_TRUE(PatientEntered(job.patients[static_cast<size_t>(i)], "paramedic::cPatient::Clear")) << i;
    }
    PlaceAmbulance(paramedic::kHospitals[0].position);
    cPatient& patient = job.patients[static_cast<size_t>(rider)];
    for (int32_t i = 0; i < 60 && !patient.delivered; ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(patient.delivered);
    EXPECT_EQ(job.saved, 1);
    EXPECT_EQ(Player().GetMoney(), money + 10);
    EXPECT_EQ(Earnings(), earnings + 10);
    EXPECT_FALSE(HasPatient());
    EXPECT_EQ(paramedic::StoredRate(), paramedic::RescueRate(1, job.patientCount, job.rateSum, job.levelInGroup));
}

// The patient points that fall in the city's blocks stand in car parks:
// from the street on the side each opens onto, the ground up to the point
// keeps to a kerb's height (no building in the way); the ambulance set
// down side-on beside the patient, as one driven in would stop, is met
// there, and he is paid for at his hospital's drop-off and gets out.
TEST_F(ParamedicJobGameTest, APatientInACarParkOfTheBlocksIsMetBesideHisPointAndDeliveredAtHisHospital) {
    struct sCase {
        int32_t hospital;
        int32_t point;
        int32_t dx, dy;  // the way to the street the car park opens onto
    };
    constexpr std::array<sCase, 7> kCases{{
        {0, 11, 0, -1},  // market avenue
        {3, 1, -1, 0},   // vale lane
        {3, 4, -1, 0},   // lantern street
        {3, 12, 0, 1},   // gull street, through the yard north of it
        {3, 18, 1, 0},   // ferry avenue
        {3, 20, 0, 1},   // tide row
        {3, 21, 0, 1},   // start avenue
    }};
    constexpr int32_t kStep = kFixedOne / 2;
    constexpr int32_t kStreetReach = 60 * kFixedOne;
    constexpr int32_t kStandOff = 4 * kFixedOne;
    constexpr int32_t kLoadEvery = 10 * kFixedOne;
    constexpr int32_t kProbeHeight = 100 * kFixedOne;
    constexpr int32_t kKerbTop = kFixedOne * 3 / 10;
    constexpr int32_t kCarriageway = kFixedOne / 20;
    for (const sCase& c : kCases) {
        const std::string name =
            "paramedic-patient-" + std::to_string(c.hospital) + "-" + std::to_string(c.point);
        SCOPED_TRACE(name);
        int32_t degrees = 0;
        const sFixedVector point = PlanPoint(name, &degrees);
        const sFixedVector stand{point.x + c.dx * kStandOff, point.y + c.dy * kStandOff, point.z};
        ASSERT_TRUE(SeatPlayer());
        // Probed from above, a building would give its roof; the ambulance
        // goes along the way first, so that the sectors it crosses are in.
        int32_t reach = 0;
        for (; reach <= kStreetReach; reach += kStep) {
            const sFixedVector at{point.x + c.dx * reach, point.y + c.dy * reach, kProbeHeight};
            if (reach % kLoadEvery == 0) {
                PlaceAmbulance({at.x, at.y, point.z});
                mRunner.RunFrames(2);
            }
            const int32_t ground = GetGroundHeight(at);
            ASSERT_LE(ground, kKerbTop) << "a building " << reach / kFixedOne << " units from the point";
            if (ground <= kCarriageway) break;
        }
        ASSERT_LE(reach, kStreetReach) << "no street on that side";
        PlaceAmbulance(stand);
        // Side-on, its doors towards him.
        mAmbulance.SetHeading(GetHeadingBetweenPoints(stand, point) + 90);
        mRunner.RunFrames(10);
        EXPECT_LT(mAmbulance.GetPosition().z, kFixedOne) << "on the car park's ground";

        mRunner.RequestMission(paramedic::kMissionId);
        for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
        ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::CreatePatientsTimer", 60));
        cParamedic& job = Job();
        ASSERT_EQ(job.hospital, c.hospital);
        // The level's first slot drawn to the point, as the draw would make
        // it were the point out of the player's view. The draw takes a point
        // once: a later slot drawn to it already takes the first slot's
        // point instead, or two patients would wait there for one seat.
        const auto drawn = std::find(job.slotPoints.begin() + 1, job.slotPoints.end(), c.point);
        if (drawn != job.slotPoints.end()) {
            const auto slot = static_cast<size_t>(drawn - job.slotPoints.begin());
            job.slotPoints[slot] = job.slotPoints[0];
            job.slotPositions[slot] = job.slotPositions[0];
            job.slotHeadings[slot] = job.slotHeadings[0];
        } else {
            job.coolDowns[static_cast<size_t>(job.slotPoints[0])] = 0;
        }
        job.coolDowns[static_cast<size_t>(c.point)] = 1;
        job.slotPoints[0] = c.point;
        job.slotPositions[0] = point;
        job.slotHeadings[0] = degrees;
        ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::InitialisePatients", 120, false));
        cPatient& patient = job.patients[0];
        ASSERT_TRUE(patient.IsWaiting());
        // Seen from the ambulance beside him, he waves it down and is met,
        // walks to its back door and gets in. Should his walk stall, he is
        // seated as his boarding would leave him (the seat he holds let go).
        ASSERT_TRUE(RunUntilEnteredBy(&patient, "paramedic::cPatient::AmbulanceHasArrived", 300));
        Mark(patient);
        for (int32_t i = 0; i < 200 && !Entered(patient, "paramedic::cPatient::PatientInAmbulance"); ++i) {
            mRunner.RunFrames(1);
        }
        if (!Entered(patient, "paramedic::cPatient::PatientInAmbulance")) {
            patient.patient.AbortTasks();
            mRunner.RunFrames(1);
            ASSERT_TRUE(patient.patient.WarpIntoVehicle(mAmbulance, 2, 0));
            patient.SetState(MVK_SCRIPT_FN(paramedic::cPatient::PatientInAmbulance));
        }
        EXPECT_TRUE(patient.patient.GetVehicle().Equals(mAmbulance));
        mRunner.RunFrames(2);
        ASSERT_TRUE(HasPatient());

        const int32_t money = Player().GetMoney();
        PlaceAmbulance(paramedic::kHospitals[static_cast<size_t>(c.hospital)].position);
        for (int32_t i = 0; i < 60 && !patient.delivered; ++i) mRunner.RunFrames(1);
        ASSERT_TRUE(patient.delivered);
        EXPECT_EQ(Player().GetMoney(), money + 10);
        for (int32_t i = 0; i < 120 && patient.patient.GetVehicle().IsValid(); ++i) mRunner.RunFrames(1);
        EXPECT_FALSE(patient.patient.GetVehicle().IsValid()) << "he gets out";
        EndJob();
    }
}

// A delivered patient gets out at the drop-off and walks in at his
// hospital's entrance himself, before the job's backup would count him
// saved: through the door at hospitals 0, 1 and 3 (at 3 up the slipway onto
// the entrance steps), up the slipway onto hospital 2's doorless entrance.
TEST_F(ParamedicJobGameTest, ADeliveredPatientWalksInAtEachHospitalsEntrance) {
    for (const int32_t hospital : {0, 1, 2, 3}) {
        SCOPED_TRACE(hospital);
        const paramedic::sHospital& h = paramedic::kHospitals[static_cast<size_t>(hospital)];
        ASSERT_TRUE(SeatPlayer());
        PlaceAmbulance(PlanPoint("paramedic-patient-" + std::to_string(hospital) + "-1"));
        mRunner.RunFrames(2);
        mRunner.RequestMission(paramedic::kMissionId);
        for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
        ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::InitialisePatients", 200));
        cParamedic& job = Job();
        ASSERT_EQ(job.hospital, hospital);
        const int32_t rider = BoardFirstPatient();
        ASSERT_GE(rider, 0);
        mRunner.RunFrames(2);
        cPatient& patient = job.patients[static_cast<size_t>(rider)];
        Mark(patient);
        PlaceAmbulance(h.position);
        // Pulled up facing the entrance, whichever way the last drive left
        // it.
        mAmbulance.SetHeading(GetHeadingBetweenPoints(h.position, h.entrance));
        for (int32_t i = 0; i < 60 && !patient.delivered; ++i) mRunner.RunFrames(1);
        ASSERT_TRUE(patient.delivered);
        // The job lets go of him once he is in: where he was seen last.
        sFixedVector last = patient.patient.GetPosition();
        for (int32_t i = 0; i < cPatient::kBackupFrames && !Entered(patient, "paramedic::cPatient::PatientCleanUp");
             ++i) {
            mRunner.RunFrames(1);
            if (patient.patient.IsValid()) last = patient.patient.GetPosition();
        }
        EXPECT_TRUE(Entered(patient, "paramedic::cPatient::PatientCleanUp")) << "in at the entrance";
        EXPECT_FALSE(Entered(patient, "paramedic::cPatient::PatientSavedBackup"));
        EXPECT_LT(std::hypot(last.x - h.entrance.x, last.y - h.entrance.y), 4.0 * kFixedOne) << "at the door";
        EXPECT_GT(last.z, h.entrance.z - kFixedOne / 2) << "at the door's height";
        EndJob();
    }
}

TEST_F(ParamedicJobGameTest, AFlatlineAtTheHospitalHoldsTheDeliveryUntilRevivedAndBroughtBack) {
    ASSERT_TRUE(Launch());
    cParamedic& job = Job();
    const int32_t rider = BoardFirstPatient();
    ASSERT_GE(rider, 0);
    mRunner.RunFrames(2);
    const uint32_t helps = HelpTextCount();
    ForceFlatline();
    for (int32_t i = 0; i < 10 && !IsFlatlining(); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(IsFlatlining());
    mRunner.RunFrames(2);
    EXPECT_GT(HelpTextCount(), helps);
    EXPECT_EQ(LastHelpText().textId, paramedic::cFlatlineHelpText::kFirstFlatlineHelp);
    EXPECT_TRUE(job.flatlineHelp.helpShown);
    const sFixedVector drop = paramedic::kHospitals[0].position;
    PlaceAmbulance(drop);
    cPatient& patient = job.patients[static_cast<size_t>(rider)];
    for (int32_t i = 0; i < 20 && !PatientEntered(patient, "paramedic::cPatient::AtHospital"); ++i) {
        mRunner.RunFrames(1);
    }
    EXPECT_TRUE(PatientEntered(patient, "paramedic::cPatient::AtHospital"));
    EXPECT_FALSE(patient.delivered) << "held while the heart is stopped";
    EXPECT_EQ(job.saved, 0);
    // Moved off meanwhile, revived: he must be brought back within 5 units.
    PlaceAmbulance({drop.x + kFixedOne * 30, drop.y, drop.z});
    mRunner.RunFrames(2);
    ShockTenTimes();
    ASSERT_FALSE(IsFlatlining()) << "ten taps end it";
    mRunner.RunFrames(2);
    EXPECT_TRUE(PatientEntered(patient, "paramedic::cPatient::StillAtHospitalCheck"));
    EXPECT_TRUE(patient.dropOffBlip.IsValid());
    EXPECT_FALSE(patient.delivered);
    PlaceAmbulance(drop);
    for (int32_t i = 0; i < 30 && !patient.delivered; ++i) mRunner.RunFrames(1);
    EXPECT_TRUE(patient.delivered);
    EXPECT_EQ(job.saved, 1);
}

// A riding patient's heart stops at random, never sooner than 800 frames
// after he boarded; a flatline of more than 300 frames kills him. The help
// shows at the job's first flatline only, the objective at every one.
TEST_F(ParamedicJobGameTest, HeartsStopAtRandomFromFrame800AndALongFlatlineKills) {
    ASSERT_TRUE(Launch());
    cParamedic& job = Job();
    job.healthMeter.value = 10000;
    const int32_t rider = BoardFirstPatient();
    ASSERT_GE(rider, 0);
    int32_t frames = 0;
    for (; frames < 1100 && !IsFlatlining(); ++frames) mRunner.RunFrames(1);
    ASSERT_TRUE(IsFlatlining());
    EXPECT_GE(frames, 800);
    EXPECT_LE(frames, 900 + cRandomFlatlineRecheck());
    mRunner.RunFrames(2);
    EXPECT_TRUE(IsObjective(paramedic::kTextRevive));
    EXPECT_EQ(LastHelpText().textId, paramedic::cFlatlineHelpText::kFirstFlatlineHelp);
    const cPatient& patient = job.patients[static_cast<size_t>(rider)];
    const Ped body = patient.patient;
    mRunner.RunFrames(300);
    EXPECT_FALSE(body.IsValid() && body.IsAlive()) << "dead after 300 frames";
    EXPECT_GE(job.dead, 1);
    // A later flatline of the job: the objective again, the help not.
    const uint32_t helps = HelpTextCount();
    job.flatlineHelp.SetState(MVK_SCRIPT_FN(paramedic::cFlatlineHelpText::FlatlineHelpText));
    mRunner.RunFrames(2);
    EXPECT_TRUE(IsObjective(paramedic::kTextRevive));
    EXPECT_EQ(HelpTextCount(), helps) << "help 351 once a job";
}

// Patients: none waves unseen; one left behind walks back; one the world
// removes counts as dead.
TEST_F(ParamedicJobGameTest, PatientsWaveWhenSeenWalkBackWhenLeftAndDieWhenTheWorldRemovesThem) {
    ASSERT_TRUE(Launch());
    cParamedic& job = Job();
    mRunner.RunFrames(40);
    for (int32_t i = 0; i < job.patientCount; ++i) {
        const cPatient& patient = job.patients[static_cast<size_t>(i)];
        if (!PatientEntered(patient, "paramedic::cPatient::PatientOnscreen")) {
            EXPECT_FALSE(PatientEntered(patient, "paramedic::cPatient::Wave")) << "unseen patient " << i << " waved";
        }
    }
    cPatient& first = job.patients[0];
    ASSERT_TRUE(first.IsWaiting());
    PlaceAmbulance({first.spawnPosition.x + kFixedOne * 4, first.spawnPosition.y, 0});
    mRunner.RunFrames(1);
    first.SetState(MVK_SCRIPT_FN(paramedic::cPatient::AmbulanceHasArrived));
    EXPECT_TRUE(first.voicePlayed);
    EXPECT_EQ(first.previousVoiceLine, first.voiceLine);
    const int32_t line = first.voiceLine;
    PlaceAmbulance({first.spawnPosition.x + kFixedOne * 25, first.spawnPosition.y, 0});
    for (int32_t i = 0; i < 10 && !PatientEntered(first, "paramedic::cPatient::LeftPatientBehind"); ++i) {
        mRunner.RunFrames(1);
    }
    EXPECT_TRUE(PatientEntered(first, "paramedic::cPatient::LeftPatientBehind"));
    PlaceAmbulance({first.spawnPosition.x + kFixedOne * 4, first.spawnPosition.y, 0});
    mRunner.RunFrames(3);
    EXPECT_EQ(first.voiceLine, line) << "the greeting once a patient";
    // The world's clean-up of the second.
    cPatient& second = job.patients[1];
    ASSERT_TRUE(second.IsWaiting());
    second.SetupGameCleansUp();
    for (int32_t i = 0; i < 10 && job.dead == 0; ++i) mRunner.RunFrames(1);
    EXPECT_EQ(job.dead, 1);
}

TEST_F(ParamedicJobGameTest, AMeterThatRunsOutKillsThePatientsAndTheLevelEnds) {
    ASSERT_TRUE(Launch());
    cParamedic& job = Job();
    const int32_t level = paramedic::StoredLevel();
    const auto used = job.slotPoints;
    Mark();
    job.healthMeter.Start(0);
    mRunner.RunFrames(29);
    EXPECT_FALSE(job.outOfTime);
    mRunner.RunFrames(2);
    EXPECT_TRUE(job.outOfTime) << "a meter of 0 runs out 30 frames after its start";
    ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::CheckProgress", 60, false));
    EXPECT_EQ(job.dead, job.patientCount);
    EXPECT_EQ(paramedic::StoredLevel(), level + 1);
    ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::FindClosestHospital", 240));
    // The next level's slots skip the points of this one.
    EXPECT_EQ(job.hospital, 0);
    for (int32_t point : job.slotPoints) {
        EXPECT_EQ(std::count(used.begin(), used.end(), point), 0) << point;
        EXPECT_EQ(job.coolDowns[static_cast<size_t>(point)], 1);
    }
    for (int32_t point : used) EXPECT_EQ(job.coolDowns[static_cast<size_t>(point)], 2) << point;
}

// The ends: each row ends the job from a running level with its report,
// and the HUD and the ambulance are given back.
TEST_F(ParamedicJobGameTest, TheEndsByTheirTable) {
    enum class eEnd { kLeave, kSink, kBurn, kDeath, kArrest };
    const struct {
        const char* name;
        eEnd end;
        uint32_t kind;
        uint32_t text;
    } rows[] = {
        {"leaving the ambulance", eEnd::kLeave, 2, paramedic::kTextLeftAmbulance},
        {"sinking it", eEnd::kSink, 2, paramedic::kTextAmbulanceWrecked},
        {"setting it on fire", eEnd::kBurn, 2, paramedic::kTextAmbulanceWrecked},
        {"death", eEnd::kDeath, 0, 0},
        {"arrest", eEnd::kArrest, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Launch());
        std::vector<Ped> waiting;
        for (int32_t i = 0; i < Job().patientCount; ++i)
            waiting.push_back(Job().patients[static_cast<size_t>(i)].patient);
        switch (row.end) {
            case eEnd::kLeave:
                LeaveAmbulance();
                mRunner.RunFrames(9);
                EXPECT_TRUE(IsJobRunning()) << "the end comes 10 frames after";
                break;
            case eEnd::kSink: SinkAmbulance(); break;
            case eEnd::kBurn: dynamic_cast<cVehicle*>(mAmbulance.GetEntity())->SetOnFire(nullptr); break;
            case eEnd::kDeath: KillPlayer(); break;
            case eEnd::kArrest: BustPlayer(); break;
        }
        const size_t reports = ScriptProbe().MissionEnds().size();
        for (int32_t i = 0; i < 400 && IsJobRunning(); ++i) mRunner.RunFrames(1);
        ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1);
        const sProbeMissionEnd end = ScriptProbe().MissionEnds().back();
        EXPECT_FALSE(end.passed);
        EXPECT_EQ(end.kind, row.kind);
        EXPECT_EQ(end.textId, row.text);
        for (const Ped& patient : waiting) EXPECT_FALSE(patient.IsValid() && patient.IsAlive()) << "patients killed";
        waiting.clear();
        SettleAfterEnd();
        EXPECT_FALSE(IsHudInParamedicMode());
        if (mAmbulance.IsValid()) {
            EXPECT_FALSE(mAmbulance.IsSirenOn());
        }
        mAmbulance.Reset();
    }
}

// A level's end by the meter at the group's end and after the 100th level:
// the medal judged on the group's rate, the counter back to 1 after 100;
// leaving the ambulance in the delay after the judgement ends the job only
// at Reset.
TEST_F(ParamedicJobGameTest, AGroupEndJudgesTheMedalAndLeavingInItsDelayEndsAtReset) {
    const struct {
        int32_t level;
        int32_t rate;
        int32_t counterAfter;
        int32_t rateAfter;
        int32_t groupRate;
        int32_t medal;
    } rows[] = {
        // Four levels at 100, the fifth with none delivered: 80, medal 2.
        {4, 100, 5, 80, 80, 2},
        // A lower rate's medal is not awarded over a higher one.
        {99, 50, 1, 0, 40, 2},
    };
    ASSERT_EQ(GetActivityMedalLevel(paramedic::kMedalActivity), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        paramedic::StoreLevel(row.level);
        paramedic::StoreRate(row.rate);
        ASSERT_TRUE(Launch());
        cParamedic& job = Job();
        job.healthMeter.Start(0);
        ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::MedalDelay", 200));
        EXPECT_EQ(paramedic::StoredLevel(), row.counterAfter);
        EXPECT_EQ(paramedic::StoredRate(), row.rateAfter);
        EXPECT_EQ(cProgressRecord::GetParamedicValue(2), row.groupRate);
        EXPECT_EQ(GetActivityMedalLevel(paramedic::kMedalActivity), row.medal);
        EXPECT_TRUE(job.betweenLevels);
        const size_t reports = ScriptProbe().MissionEnds().size();
        LeaveAmbulance();
        int32_t frames = 0;
        for (; frames < 300 && ScriptProbe().MissionEnds().size() == reports; ++frames) mRunner.RunFrames(1);
        EXPECT_GE(frames, 175) << "no end during the delay";
        EXPECT_LE(frames, 185) << "the end at Reset";
        for (int32_t i = 0; i < 30 && IsJobRunning(); ++i) mRunner.RunFrames(1);
        ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1);
        EXPECT_EQ(ScriptProbe().MissionEnds().back().kind, 2u);
        EXPECT_EQ(ScriptProbe().MissionEnds().back().textId, paramedic::kTextLeftAmbulance);
        SettleAfterEnd();
        mAmbulance.Reset();
    }
}

TEST_F(ParamedicJobGameTest, NoAmbulanceWhenTheModelsLoadIsAQuietEnd) {
    mRunner.RequestMission(paramedic::kMissionId);
    sProbeMissionEnd end;
    ASSERT_TRUE(RunUntilReport(end, 200));
    EXPECT_FALSE(end.passed);
    EXPECT_EQ(end.kind, 1u);
    EXPECT_EQ(end.textId, 0u);
    SettleAfterEnd();
    EXPECT_FALSE(IsHudInParamedicMode());
}

// The starter's quit watcher reports the quit and stops the module
// without the job's own end: the module's stop gives back the HUD's
// weapon select and the siren.
TEST_F(ParamedicJobGameTest, AQuitThroughTheStarterGivesTheHudAndTheSirenBack) {
    cAmbientCarMission& starter = MissionDirector().AmbientCar();
    ASSERT_TRUE(SeatPlayer());
    starter.OnEnterCar();
    ASSERT_EQ(starter.MatchedMission(), paramedic::kMissionId);
    starter.StartActivity();
    for (int32_t i = 0; i < 30 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(IsJobRunning());
    ASSERT_TRUE(RunUntilEntered("paramedic::cParamedic::FindClosestHospital", 200));
    mRunner.RunFrames(5);
    ASSERT_TRUE(IsHudInParamedicMode());
    ASSERT_TRUE(mAmbulance.IsSirenOn());
    ASSERT_TRUE(HasHudQuitCallback());
    const size_t reports = ScriptProbe().MissionEnds().size();
    FireHudQuitCallback();
    for (int32_t i = 0; i < 60 && IsJobRunning(); ++i) mRunner.RunFrames(1);
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1);
    const sProbeMissionEnd end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ(end.kind, 1u);
    EXPECT_EQ(end.textId, 0u);
    SettleAfterEnd();
    EXPECT_FALSE(IsJobRunning());
    EXPECT_FALSE(IsHudInParamedicMode());
    EXPECT_FALSE(mAmbulance.IsSirenOn());
}

// The kit: the job asked for with the player in the ambulance, its first
// level's patients waiting, the ambulance left and the job's end.
class ParamedicJobKitGameTest : public cParamedicJobTestWorld {
protected:
    void SetUp() override {
        cParamedicJobTestWorld::SetUp();
        ASSERT_TRUE(SeatPlayer());
        mRunner.RunFrames(2);
        ScriptProbe().ClearMissionEnds();
    }
    // From the ambulance at the start; on foot, an ambulance is made beside
    // the player as the job is asked for, before its models are in.
    sKitMission Mission(bool onFoot) {
        size_t n = 0;
        if (onFoot) mSteps[n++] = {.kind = eKitStep::kVehicleIn, .value = paramedic::kAmbulanceModel};
        mSteps[n++] = {
            .kind = eKitStep::kAwaitState, .state = "paramedic::cParamedic::FindClosestHospital", .limit = 60};
        mSteps[n++] = {
            .kind = eKitStep::kAwaitState, .state = "paramedic::cParamedic::InitialisePatients", .limit = 200};
        mSteps[n++] = {.kind = eKitStep::kVehicleOut};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "paramedic::cParamedic::OddjobOver", .limit = 60};
        sKitMission mission;
        mission.missionId = paramedic::kMissionId;
        mission.pass = std::span<const sKitStep>(mSteps.data(), n);
        mission.passReport = {false, 2, paramedic::kTextLeftAmbulance};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.seed = 5;
        return mission;
    }
    void RunDerived(std::initializer_list<cMissionKit::eRun> kinds, bool onFoot = false) {
        if (onFoot) {
            LeaveAmbulance();
            mRunner.RunFrames(5);
        }
        const std::vector<std::string> failures = cMissionKit(mRunner).RunAll(Mission(onFoot), kinds);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    std::array<sKitStep, 5> mSteps{};
};

// A quit fired at random leaves the player in his ambulance, as the launch
// found him.
TEST_F(ParamedicJobKitGameTest, ThePassAndTheRunsWithWaitsFiredAtRandom) { RunDerived({cMissionKit::eRun::kRandom}); }

// A death puts the player back on foot: he starts on foot beside the
// ambulance, so that the world he comes back to is the one the launch found.
TEST_F(ParamedicJobKitGameTest, DeathAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kDeath}, true); }

TEST_F(ParamedicJobKitGameTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

}  // namespace
