#pragma once
// What every odd job's test world shares: the game on the sample city with
// its world started and its plan read, the job's module watched in the
// mission slot, and the moves and looks its tests make on the job's
// processes, the player and the objective log. Each job's own world adds
// its vehicle, its launch and its end.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>

#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

class cOddJobTestWorld : public ::testing::Test {
protected:
    // listingName: how the probe's report names the job's root, where the
    // listing of a failed wait starts.
    cOddJobTestWorld(Script& module, std::string listingName)
        : mModule(module), mListingName(std::move(listingName)) {}

    // The game started and its world up, the plan read and the model of
    // the job's vehicle asked for.
    void StartWorld(uint32_t seed, uint32_t vehicleModel) {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(seed, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        ASSERT_TRUE(mModel.Request(vehicleModel));
        mRunner.RunFrames(2);
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    bool IsJobRunning() const {
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &mModule &&
               mModule.MainProcess() != nullptr;
    }
    const cScriptProcessBase* Root() const { return IsJobRunning() ? mModule.MainProcess() : nullptr; }

    // A plan spot as a 4.12 point; a missing one fails the test.
    sFixedVector PlanPoint(const std::string& name, int32_t* degrees = nullptr) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSpot, name);
        if (place == nullptr) {
            ADD_FAILURE() << "no plan place " << name;
            return {};
        }
        if (degrees != nullptr) *degrees = place->degrees;
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }
    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

    // Members, not static: the tests' tables of ends point at them.
    void KillPlayer() {
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
    }
    void BustPlayer() { PlayerTable().Get(0)->Bust(); }

    // Into the middle of the plan's water nearest the vehicle, under its
    // surface, and woken so that its physics finds the water.
    void Sink(const Vehicle& vehicle) const {
        const sFixedVector at = vehicle.GetPosition();
        double best = 1e18;
        sFixedVector into{};
        for (const sCityGroundRect& rect : mPlan.GroundRects()) {
            if (rect.kind != eCityGround::kWater) continue;
            const double x = (rect.area.minX + rect.area.maxX) / 2;
            const double y = (rect.area.minY + rect.area.maxY) / 2;
            const double dx = x - at.x / 4096.0;
            const double dy = y - at.y / 4096.0;
            if (dx * dx + dy * dy >= best) continue;
            best = dx * dx + dy * dy;
            into = {Fixed(x), Fixed(y), Fixed(-8.5)};
        }
        vehicle.SetPosition(into, 0, 0);
        vehicle.ApplyForce({0, 0, -kFixedOne}, into);
    }

    // A wait of the process on the member named callback fired through the
    // probe's injector.
    bool FireWait(const cScriptProcessBase& process, const char* callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (std::string(wait.callback) == callback) return mRunner.Fire(wait);
        }
        return false;
    }
    static int32_t CountWaits(const cScriptProcessBase& process, const char* callback) {
        int32_t n = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (std::string(wait.callback) == callback) ++n;
        }
        return n;
    }
    static bool HasWait(const cScriptProcessBase& process, const char* callback) {
        return CountWaits(process, callback) > 0;
    }

    // Frames until the job's root (or another process of the job) enters
    // the state, after the last Mark of it or from now with mark; false past
    // the limit or once the job is gone.
    bool RunUntilEntered(const std::string& state, int32_t limit, bool mark = true) {
        return RunUntilEnteredBy(Root(), state, limit, mark);
    }
    bool RunUntilEnteredBy(const cScriptProcessBase* process, const std::string& state, int32_t limit,
                           bool mark = true) {
        if (process == nullptr) {
            ADD_FAILURE() << "the job is not running, waiting for " << state;
            return false;
        }
        if (mark) Mark(*process);
        for (int32_t i = 0; i <= limit; ++i) {
            if (!IsJobRunning()) {
                ADD_FAILURE() << "the job ended waiting for " << state << ": report " << LastReportText();
                return false;
            }
            if (Entered(*process, state)) return true;
            if (i < limit) mRunner.RunFrames(1);
        }
        ADD_FAILURE() << state << " not entered in " << limit << " frames\n" << Listing();
        return false;
    }
    void Mark() {
        if (const cScriptProcessBase* root = Root()) Mark(*root);
    }
    void Mark(const cScriptProcessBase& process) {
        auto& marks = mMarks[&process];
        marks.clear();
        if (const sScriptProcessRecord* record = ScriptProbe().Record(process); record != nullptr) {
            for (const sScriptStateVisit& visit : record->visits) marks[visit.state] = visit.count;
        }
    }
    bool Entered(const std::string& state) const {
        const cScriptProcessBase* root = Root();
        return root != nullptr && Entered(*root, state);
    }
    bool Entered(const cScriptProcessBase& process, const std::string& state) const {
        return VisitsSinceMark(process, state) > 0;
    }
    // The process's entries into the state since its last Mark.
    uint32_t VisitsSinceMark(const cScriptProcessBase& process, const std::string& state) const {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return 0;
        const auto found = mMarks.find(&process);
        for (const sScriptStateVisit& visit : record->visits) {
            if (state != visit.state) continue;
            uint32_t before = 0;
            if (found != mMarks.end()) {
                const auto mark = found->second.find(state);
                if (mark != found->second.end()) before = mark->second;
            }
            return visit.count - before;
        }
        return 0;
    }
    // The probe's listing from the job's root on.
    std::string Listing() const {
        const std::string all = ScriptProbe().Report();
        const size_t at = all.find(mListingName);
        return at == std::string::npos ? all.substr(0, 4000) : all.substr(at, 4000);
    }

    // The report the job's end gave, once one comes within the limit.
    bool RunUntilReport(sProbeMissionEnd& end, int32_t limit) {
        const size_t before = ReportCount();
        for (int32_t i = 0; i < limit && ReportCount() == before; ++i) mRunner.RunFrames(1);
        if (ReportCount() == before) return false;
        end = ScriptProbe().MissionEnds().back();
        return true;
    }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    // The latest report as "(passed, kind, text)", "none" before any.
    static std::string LastReportText() {
        const auto ends = ScriptProbe().MissionEnds();
        if (ends.empty()) return "none";
        return "(" + std::to_string(ends.back().passed) + ", " + std::to_string(ends.back().kind) + ", " +
               std::to_string(ends.back().textId) + ")";
    }

    // The newest entry of the objective log is the text (shown texts queue
    // behind the one on screen, the log has them at once).
    static bool IsObjective(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        return text != nullptr && IsLogHead(std::u16string(reinterpret_cast<const char16_t*>(text)));
    }
    // The same with its numbers.
    static bool IsObjectiveFormatted(uint16_t id, std::initializer_list<int32_t> values) {
        const uint16_t* text = FormatText(id, std::span<const int32_t>(values.begin(), values.size()));
        return text != nullptr && IsLogHead(std::u16string(reinterpret_cast<const char16_t*>(text)));
    }
    static bool IsLogHead(const std::u16string& expected) {
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) return false;
        return expected == reinterpret_cast<const char16_t*>(head->Text()->GetString());
    }
    // The text anywhere in the objective log.
    static bool IsLogged(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        return text != nullptr && HUDText::Log().FindByText(text) != nullptr;
    }

    // The director idle again and the player back in play.
    void SettleAfterEnd() {
        for (int32_t i = 0; i < 900 && (IsJobRunning() || MissionDirector().IsMissionRunning() ||
                                        Player().IsWastedOrBusted() || !Player().IsValid() ||
                                        PlayerTable().Get(0)->IsRespawnSequenceRunning());
             ++i) {
            mRunner.RunFrames(1);
        }
        mRunner.RunFrames(2);
    }

    cHeadlessScriptRunner mRunner;
    cCityPlan mPlan;
    ModelRequest mModel;

private:
    Script& mModule;
    std::string mListingName;
    std::map<const cScriptProcessBase*, std::map<std::string, uint32_t>> mMarks;
};
