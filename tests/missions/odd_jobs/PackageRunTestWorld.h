/*
 * Boots one headless game per test program and drives it frame by frame, so a test can put the
 * player at a start, request the job and wait for named script states. Launch seats the player,
 * asks the director for the mission and marks the state visits. The Run and Entered helpers then
 * compare the probe's visit counts with those marks. The runner, the city plan and the van's model
 * are shared by all tests, while the van and the marks belong to one test. TearDown therefore ends
 * the job and settles the player before the next test reuses the same world.
 */
#pragma once
// The package run's test world: one game on the sample city for the whole
// test program, the job launched through the director with the player in a
// van at one of the plan's van starts (or on foot there), and the moves its
// tests make on the job, its run manager and the player.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/PackageRun.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/PlayerSeat.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

// The helpers that go through Job() or Manager() need a running job, so check IsJobRunning()
// first, and again after frames have run, since any frame may end the job.
class cPackageRunTestWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 41;

    // The order matters: the game must reach its world before the plan is used for places and
    // before the van's model is requested. The model is streamed in, so frames have to run until
    // it reports loaded, 90 at most.
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        sPlan = std::make_unique<cCityPlan>();
        ASSERT_TRUE(ParseCityPlan(text, *sPlan, &error)) << error;
        sVanModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sVanModel->Request(packagerun::kVanModel));
        for (int32_t i = 0; i < 90 && !sVanModel->IsLoaded(); ++i) sRunner->RunFrames(1);
    }
    static void TearDownTestSuite() {
        // The model request is released first, while the game it was made in still exists.
        sVanModel.reset();
        sRunner.reset();
        sPlan.reset();
    }
    void SetUp() override {
        ASSERT_NE(sRunner, nullptr);
        // The probe outlives a test, so an earlier test's reports would otherwise be counted by
        // ReportIs.
        ScriptProbe().ClearMissionEnds();
    }
    // The job is ended and the respawn waited out before the van is deleted, so no running script
    // or seated player still depends on it. The wanted level is cleared because the world carries
    // over to the next test.
    void TearDown() override {
        if (IsJobRunning()) EndJob();
        Settle();
        if (mVan.IsValid()) mVan.Delete(0);
        mVan.Reset();
        Player().SetWantedLevel(0, false, false, true);
    }

    static cHeadlessScriptRunner& Runner() { return *sRunner; }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    // Dereferences the module's main process, which is null when the job is not running.
    static packagerun::cPackageRun& Job() {
        return *static_cast<packagerun::cPackageRun*>(packagerun::PackageRunModule().MainProcess());
    }
    static packagerun::cOddjobManager& Manager() { return Job().manager; }
    static bool IsJobRunning() {
        // Both halves are needed: the mission slot must hold this module, and the module must
        // already have its main process, or Job() would have nothing to return.
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &packagerun::PackageRunModule() &&
               packagerun::PackageRunModule().MainProcess() != nullptr;
    }

    static sFixedVector Place(const std::string& name, int32_t* degrees = nullptr) {
        const sCityPlace* place = sPlan->Places().Find(eCityPlaceRole::kSpot, name);
        EXPECT_NE(place, nullptr) << name;
        // A missing place fails the test without stopping it; the caller gets the origin and its
        // degrees stay as they were.
        if (place == nullptr) return {};
        if (degrees != nullptr) *degrees = place->degrees;
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }
    // Fixed point with 4096 to the unit, the fraction cut towards zero: 1.5 units give 6144.
    static int32_t Fixed(double units) { return static_cast<int32_t>(units * 4096.0); }

    // The player at the variant's van start, in a van there unless on foot,
    // the job asked for through the director; true once its intro plays.
    bool Launch(int32_t activity, bool onFoot = false) {
        const sFixedVector start = Place("packagerun-start-" + std::to_string(activity));
        // The player leaves whatever he sits in first, so that a van kept from an earlier launch
        // can be moved without him and he can also start on foot.
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(start, 1, 1);
        Player().SetPosition(start, 1);
        Player().SetHealth(100);
        if (!onFoot) {
            // A second launch in the same test reuses a living van and restores its health, place
            // and heading below; a wrecked one is let go and replaced.
            if (!mVan.IsValid() || !mVan.IsAlive()) {
                mVan.Reset();
                mVan = creation::CreateVehicle(*sVanModel, 0, -1, 0);
            }
            if (!mVan.IsValid()) {
                ADD_FAILURE() << "no van made";
                return false;
            }
            mVan.SetHealth(1000);
            mVan.SetPosition(start, 0, 1);
            mVan.SetHeading(0);
            if (!SeatPlayerIn(mVan.GetEntity())) {
                ADD_FAILURE() << "the player not put in the van";
                return false;
            }
        }
        Runner().RunFrames(2);
        Player().SetWantedLevel(0, false, false, true);
        // Cleared just before the request, so that whatever is reported afterwards comes from this
        // launch.
        ScriptProbe().ClearMissionEnds();
        Runner().RequestMission(packagerun::kMissionId);
        for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) Runner().RunFrames(1);
        if (!IsJobRunning()) {
            ADD_FAILURE() << "the job did not start";
            return false;
        }
        // Marked before the intro is awaited: a state entered during that wait still counts as new
        // for a later RunUntilEntered.
        Mark();
        // The models in, the intro starts with the scene's partner made.
        for (int32_t i = 0; i < 200 && IsJobRunning() && !Job().intro.buddy.IsValid(); ++i) Runner().RunFrames(1);
        if (!IsJobRunning() || !Job().intro.buddy.IsValid()) {
            ADD_FAILURE() << "the intro did not start" << Ends() << "\n" << Listing();
            return false;
        }
        return true;
    }
    // Launched and through the intro and the countdown: the runs under way.
    bool LaunchIntoRuns(int32_t activity, bool onFoot = false) {
        if (!Launch(activity, onFoot)) return false;
        if (!RunUntilEntered(Manager(), "packagerun::cOddjobManager::State_CollectPackage", 600)) return false;
        // With a launch on foot mVan is still empty here, so the vehicle the player now has is
        // adopted, and TearDown deletes it like a van made by Launch.
        if (!mVan.IsValid()) mVan = Player().GetVehicle();
        return true;
    }

    static uint32_t Visits(const cScriptProcessBase& process, const std::string& state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        // No record and a state never visited both count as 0 visits.
        if (record == nullptr) return 0;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return visit.count;
        }
        return 0;
    }
    // Visits since the last Mark, per state name.
    void Mark() {
        mMarks.clear();
        if (!IsJobRunning()) return;
        for (const cScriptProcessBase* process : Processes()) {
            if (const sScriptProcessRecord* record = ScriptProbe().Record(*process); record != nullptr) {
                for (const sScriptStateVisit& visit : record->visits) mMarks[visit.state] = visit.count;
            }
        }
    }
    bool EnteredSinceMark(const cScriptProcessBase& process, const std::string& state) const {
        const auto mark = mMarks.find(state);
        // A state without a mark counts from 0, so its first visit is enough; one marked at 2
        // needs a third visit.
        return Visits(process, state) > (mark == mMarks.end() ? 0u : mark->second);
    }
    // Frames until the process has entered the state since the last Mark.
    bool RunUntilEntered(const cScriptProcessBase& process, const std::string& state, int32_t limit) {
        // The state is looked for before a frame is run, so one already entered returns at once. A
        // limit of 600 looks after 0 to 600 frames.
        for (int32_t i = 0; i <= limit; ++i) {
            // The process is part of the job, so the job's end is checked before its record is
            // read.
            if (!IsJobRunning()) {
                ADD_FAILURE() << "the job ended waiting for " << state << Ends();
                return false;
            }
            if (EnteredSinceMark(process, state)) return true;
            Runner().RunFrames(1);
        }
        ADD_FAILURE() << state << " not entered in " << limit << " frames\n" << Listing();
        return false;
    }
    // The wait of the process that calls the member fired now.
    bool FireWait(const cScriptProcessBase& process, const std::string& callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            // Waits without a callback name are passed over, and the first match is fired. False
            // also means that no such wait was pending.
            if (wait.callback != nullptr && callback == wait.callback) return Runner().Fire(wait);
        }
        return false;
    }
    // A suffix for failure messages with the last report's passed flag, kind and text id, such as
    // ": report (0, 2, 0)".
    static std::string Ends() {
        const auto ends = ScriptProbe().MissionEnds();
        if (ends.empty()) return ": no report";
        return ": report (" + std::to_string(ends.back().passed) + ", " + std::to_string(ends.back().kind) + ", " +
               std::to_string(ends.back().textId) + ")";
    }
    static std::string Listing() {
        const std::string all = ScriptProbe().Report();
        const size_t at = all.find("packagerun::cPackageRun");
        // Starts at the job's first mention, or at the report's start if it has none, and stops
        // after 4000 characters to keep failure output readable.
        return at == std::string::npos ? all.substr(0, 4000) : all.substr(at, 4000);
    }

    // The newest entry of the objective log is the text.
    static bool IsObjective(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        if (text == nullptr) return false;
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) return false;
        // Compared by content, since the log may hold its own copy of the string.
        return std::u16string(reinterpret_cast<const char16_t*>(text)) ==
               reinterpret_cast<const char16_t*>(head->Text()->GetString());
    }

    // The objective on screen is the text (for the texts the job shows
    // without logging them; the test clears the queue first).
    static bool IsShown(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        const uint16_t* shown = GetCurrentObjectiveText();
        return text != nullptr && shown != nullptr &&
               std::u16string(reinterpret_cast<const char16_t*>(text)) == reinterpret_cast<const char16_t*>(shown);
    }

    void KillPlayer() {
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
    }
    void BustPlayer() { PlayerTable().Get(0)->Bust(); }
    // Goes through the job's own quit watcher, so the job must be running; EndJob checks that
    // first.
    void Quit() { Job().quitWatch.Quit(); }
    void EndJob() {
        if (!IsJobRunning()) return;
        Quit();
        Runner().RunUntilMissionEnd(200);
    }
    // The director idle again and the player back in play.
    void Settle() {
        // Waits for the job, the director and the respawn together, since the player may still be
        // wasted or busted after the job has gone. The wait gives up quietly after 900 frames.
        for (int32_t i = 0; i < 900 && (IsJobRunning() || MissionDirector().IsMissionRunning() ||
                                        Player().IsWastedOrBusted() || !Player().IsValid() ||
                                        PlayerTable().Get(0)->IsRespawnSequenceRunning());
             ++i) {
            Runner().RunFrames(1);
        }
        Runner().RunFrames(2);
    }
    // The one report the job sent.
    static bool ReportIs(bool passed, uint32_t kind, uint32_t textId) {
        const auto ends = ScriptProbe().MissionEnds();
        // Exactly one report is required, so a job that reported twice fails here even if the
        // first report matches.
        return ends.size() == 1 && ends[0].passed == passed && ends[0].kind == kind && ends[0].textId == textId;
    }

    // The pointers lead into the running job and are good only while it lives, so the list is
    // built afresh for each Mark. The teams are read at the call, and any added later are absent
    // from it.
    std::vector<const cScriptProcessBase*> Processes() const {
        std::vector<const cScriptProcessBase*> all{&Job(), &Job().intro, &Job().outro, &Manager(),
                                                   &Manager().package, &Manager().partner};
        for (const auto& team : Manager().teams) all.push_back(&team);
        return all;
    }

    static inline std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static inline std::unique_ptr<cCityPlan> sPlan;
    static inline std::unique_ptr<ModelRequest> sVanModel;
    // GoogleTest makes a new fixture object for each test, so this handle starts empty every time
    // and TearDown must delete the vehicle or it would stay in the shared world.
    Vehicle mVan;
    std::map<std::string, uint32_t> mMarks;
};
