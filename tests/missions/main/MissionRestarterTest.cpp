// The restart offer and the trip skip stepped frame by frame over the HUD's
// help box, the faders and the mission director: the offer that keeps while
// the player stands by and lapses 330 frames after he left, the tap on the
// offer's own help line that fades out, moves the player and relaunches the
// mission (with or without its title), the offer withdrawn by another
// launch, and the trip skip remembered across launches of one mission with
// its prompt, its tap and its lapse.

#include "missions/main/MissionRestarter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/ScreenFade.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/HudTexts.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

using hud_text_test::Text;

constexpr int32_t kUnit = 4096;
constexpr uint32_t kAct = 941;
constexpr uint32_t kContact = 931;
constexpr uint32_t kOtherContact = 935;
constexpr uint32_t kCaption = 1371;

class cTestModule final : public Script {
public:
    constexpr explicit cTestModule(const char* name) : Script(name) {}
    bool Start() override { return true; }
};

constinit cTestModule gModule("CTESTRESTART");
OverlayDescriptor gMission{0, OverlayManager::kMissionSlot, 0, &gModule};

sFixedVector Units(int32_t x, int32_t y) { return {x * kUnit, y * kUnit, 0}; }

// Contact 931 waits at (100, 0), contact 935 at (-100, 0); 970 and 971 are
// the two parts of one story mission at 935; 945 and 946 are stories of
// 931; 836 (the rampage), 855 to 857 (the races) and 832 are odd jobs.
void BuildTable(cMissionDirector& director) {
    director.AddContactEntry(kContact, Units(100, 0), 90, Units(100, 1), 180, Units(100, 2), 270, kNoMissionId);
    director.AddContactEntry(kOtherContact, Units(-100, 0), 45, Units(-100, 1), 0, Units(-100, 2), 0, kNoMissionId);
    for (const uint32_t id : {836u, 855u, 856u, 857u, 832u}) director.RegisterOddJob(id, &gMission, kCaption);
    for (const uint32_t id : {945u, 946u, 970u, 971u}) {
        director.RegisterStoryMission(kAct, id >= 970 ? kOtherContact : kContact, id, &gMission, kCaption);
    }
    director.AddPrerequisite(971, 970);
}

// The mission script's side of a trip skip: its callback counts.
class cSkipReceiver final : public cScriptProcess<cSkipReceiver, 2> {
public:
    void OnSkip() { ++skips; }
    int32_t skips = 0;
};

class MissionRestarterTest : public HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        for (int32_t font = 3; font <= 5; ++font) ASSERT_TRUE(LoadFont(font, "font.bin", 0, 0, 0));
        mHeap.MakeHeap(std::span<std::byte>(mHeapMemory.data(), mHeapMemory.size()));
        SetScriptTextHeap(&mHeap);
        LoadTexts({{357, u"RETRY "},
                   {358, u"SKIP TRIP"},
                   {836, u"RAMPAGE"},
                   {832, u"JOB"},
                   {855, u"RACE A"},
                   {856, u"RACE B"},
                   {857, u"RACE C"},
                   {945, u"FIRST"},
                   {946, u"SECOND"},
                   {970, u"PART ONE"},
                   {971, u"PART TWO"}});
        HUDText::Init();
        ResetDispatcher();
        SetScriptFrameCounter(0);
        CreatePositionPool();
        ResetPositionList();
        for (int32_t which = 0; which < 2; ++which) mPlayer->ScreenFade(which).SetLevel(0);
        mPlayer->SetPosition(Units(0, -50));
        BindScriptPlayerHandles();
        ReplayMgr().SetReplayMode(false);
        SetLaunchParam(0);
        SetMainScriptHold(false);
        RegisterBuiltInWaitKinds(ScriptProbe());
        Director().SetTableBuilder(BuildTable);
        Director().SetupContacts(false);
        Director().Titler().SetTitle(0);
    }
    void TearDown() override {
        MissionRestarter().Cancel();
        TripSkip().Activate(false);
        TripSkip().SetSkipCallback(sCallbackHandle());
        DestroyContextHelp();
        Director().OnMissionEnd(false, 5, 0);
        StopOverlay(&gMission);
        GetOverlayManager().ReapStopped();
        Director().SetTableBuilder(nullptr);
        Director().Reset();
        Director().ToggleEnvironmentOverlay(false);
        GetOverlayManager().ReapStopped();
        ResetScriptPlayerHandles();
        ReleaseDispatcher();
        ClearFrameCounters();
        HUDText::ResetAll();
        HudTextTest::TearDown();
        RestoreScriptTextHeap();
        mHeap.Detach();
        ProcessLists().ClearProcessLists();
    }

    static cMissionDirector& Director() { return MissionDirector(); }

    // One game frame: the faders, the scripts' waits, the main script's
    // director step, the reaping and the HUD's texts.
    void Frame() {
        mPlayer->ScreenFade(0).Step();
        mPlayer->ScreenFade(1).Step();
        AdvanceScriptFrameCounter();
        DispatchEvents();
        Director().Update();
        GetOverlayManager().ReapStopped();
        UpdateHudText(false);
    }
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame();
    }
    void Launch(uint32_t id) {
        StartMission(id);
        GetOverlayManager().ReapStopped();
        Director().Update();
        ASSERT_TRUE(Director().IsMissionRunning()) << id;
    }

    // The help box's shown text, or "" when it shows none.
    static std::u16string ShownHelp() {
        const auto* current = TheHelpText().Current();
        if (current == nullptr || current->timer == Gui::HudTextEntry<Gui::HELP_TEXT_PARAMS>::kFinishNow) return u"";
        return Text(current->text.get());
    }
    // The probe's rows of the help box that wait for the process.
    static std::vector<sScriptWait> HelpWaits(const cScriptProcessBase& process) {
        const uint32_t kind = ScriptProbe().FindWaitKind("help box callback");
        std::vector<sScriptWait> out;
        for (sScriptWait& row : ScriptProbe().ListWaits(process)) {
            if (row.kind == kind) out.push_back(std::move(row));
        }
        return out;
    }
    // The tap, as the player gives it: through the shown help's dismissal.
    void Tap() {
        ASSERT_TRUE(TheHelpText().IsShowing());
        TheHelpText().Dismiss();
    }
    // Shown and tapped, then the fade, the move and the launch.
    void TapAndRelaunch() {
        Frames(40);
        Tap();
        Frames(15 + 1 + 10 + 2);
    }
    static bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y; }

    alignas(32) std::array<std::byte, 32768> mHeapMemory{};
    cMemoryManager mHeap;
};

TEST_F(MissionRestarterTest, StandingStillKeepsTheOfferAndLeavingTwentyUnitsStartsTheCountdown) {
    Director().OfferRestart(970, Units(-100, 0));
    cMissionRestarter& restarter = MissionRestarter();
    Frames(2);
    ASSERT_TRUE(restarter.IsHelpShown());
    EXPECT_TRUE(restarter.HasArea());
    Frames(1000);
    EXPECT_TRUE(restarter.IsOffered()) << "the player stood still";
    EXPECT_EQ(restarter.Countdown(), 330u);
    EXPECT_EQ(ShownHelp(), u"RETRY PART ONE");
    // A step within the circle keeps it; leaving it starts the count.
    mPlayer->SetPosition(Units(15, -50));
    Frames(100);
    EXPECT_EQ(restarter.Countdown(), 330u);
    mPlayer->SetPosition(Units(30, -50));
    Frames(329);
    EXPECT_TRUE(restarter.IsOffered());
    EXPECT_FALSE(restarter.HasArea());
    // Back inside the old circle: it is never set again.
    mPlayer->SetPosition(Units(0, -50));
    Frames(1);
    EXPECT_FALSE(restarter.IsOffered()) << "lapsed 330 frames after leaving";
    EXPECT_EQ(restarter.Countdown(), 0u);
    Frames(2);
    EXPECT_EQ(ShownHelp(), u"") << "its line went with it";
}

TEST_F(MissionRestarterTest, FailingTheSecondPartOffersTheFirstAndItsTapRelaunchesItFromTheRestartPoint) {
    ASSERT_NO_FATAL_FAILURE(Launch(971));
    EndMission(false, 0, 0);
    cMissionRestarter& restarter = MissionRestarter();
    ASSERT_TRUE(restarter.IsOffered());
    EXPECT_EQ(restarter.MissionId(), 970u);
    Frames(40);
    EXPECT_EQ(ShownHelp(), u"RETRY PART ONE") << "the line names 970";
    // The tap is a wait of the restarter, held by the help box.
    const std::vector<sScriptWait> waits = HelpWaits(restarter);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_STREQ(waits[0].callback, "cMissionRestarter::ReLaunchMission");
    EXPECT_EQ(waits[0].outlook, eWaitOutlook::kCanFire);
    ASSERT_NO_FATAL_FAILURE(Tap());
    Frames(1);
    EXPECT_TRUE(Director().IsBusy()) << "the world is held for the relaunch";
    EXPECT_TRUE(IsFading(GetPlayer(0), true, false));
    Frames(16);
    EXPECT_TRUE(Same(mPlayer->GetPosition(), Units(-100, 0))) << "moved to the restart point while faded";
    EXPECT_FALSE(Director().IsMissionRunning() && Director().ActiveRecord().missionId == 970u);
    Frames(12);
    ASSERT_TRUE(Director().IsMissionRunning());
    EXPECT_EQ(Director().ActiveRecord().missionId, 970u);
    EXPECT_FALSE(restarter.IsOffered());
    EXPECT_EQ(Director().Titler().TitleId(), 970) << "its title is on its way";
    const sScriptProcessRecord* record = ScriptProbe().Record(restarter);
    ASSERT_NE(record, nullptr);
    std::vector<std::string> states;
    for (const sScriptStateVisit& visit : record->visits) states.emplace_back(visit.state);
    EXPECT_NE(std::find(states.begin(), states.end(), "cMissionRestarter::AwaitMessage"), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "cMissionRestarter::DoTimer"), states.end());
}

TEST_F(MissionRestarterTest, TheRampageAndTheRacesRelaunchWithoutATitle) {
    struct sCase {
        uint32_t id;
        int32_t title;
    };
    const sCase cases[] = {{836, 0}, {855, 0}, {856, 0}, {857, 0}, {832, 832}, {945, 945}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.id);
        Director().Titler().SetTitle(0);
        Director().OfferRestart(c.id, Units(10, 10));
        ASSERT_NO_FATAL_FAILURE(TapAndRelaunch());
        ASSERT_TRUE(Director().IsMissionRunning());
        EXPECT_EQ(Director().ActiveRecord().missionId, c.id);
        EXPECT_EQ(Director().Titler().TitleId(), c.title);
        Director().OnMissionEnd(true, 5, 0);
        Frames(3);
        for (int32_t which = 0; which < 2; ++which) mPlayer->ScreenFade(which).SetLevel(0);
    }
}

TEST_F(MissionRestarterTest, AnotherLaunchRemovesTheOfferAndItsLineAtOnce) {
    Director().OfferRestart(970, Units(-100, 0));
    Frames(40);
    ASSERT_EQ(ShownHelp(), u"RETRY PART ONE");
    ASSERT_NO_FATAL_FAILURE(Launch(946));
    EXPECT_FALSE(MissionRestarter().IsOffered());
    EXPECT_EQ(ShownHelp(), u"") << "on its way out";
    Frames(30);
    EXPECT_TRUE(HelpWaits(MissionRestarter()).empty()) << "no tap left to wait for once the box closed";
}

TEST_F(MissionRestarterTest, ATapWhileTheScreenFadesIsIgnoredAndTheOfferRunsOn) {
    Director().OfferRestart(945, Units(100, 0));
    Frames(40);
    FadeOutNow(GetPlayer(0), 30, false, true);
    Frames(1);
    ASSERT_NO_FATAL_FAILURE(Tap());
    Frames(3);
    EXPECT_TRUE(MissionRestarter().IsOffered());
    EXPECT_FALSE(Director().IsBusy());
    EXPECT_EQ(Director().PendingId(), kNoMissionId);
}

// A tap while the player is wasted or busted withdraws the offer: no fade,
// no hold on the world, nothing relaunched.
TEST_F(MissionRestarterTest, ATapWhileThePlayerIsWastedOrBustedWithdrawsTheOffer) {
    Director().OfferRestart(945, Units(100, 0));
    Frames(40);
    ASSERT_EQ(ShownHelp(), u"RETRY FIRST");
    mPlayer->RespawnSequence().timer = 0;
    ASSERT_TRUE(GetScriptPlayer(0).IsWastedOrBusted());
    ASSERT_NO_FATAL_FAILURE(Tap());
    EXPECT_FALSE(MissionRestarter().IsOffered());
    EXPECT_FALSE(Director().IsBusy());
    Frames(30);
    mPlayer->RespawnSequence().timer = sRespawnSequence::kIdle;
    EXPECT_FALSE(IsFading(GetPlayer(0), true, false));
    EXPECT_FALSE(Director().IsMissionRunning());
    EXPECT_EQ(Director().PendingId(), kNoMissionId);
    EXPECT_TRUE(Same(mPlayer->GetPosition(), Units(0, -50))) << "left where he was";
    EXPECT_EQ(ShownHelp(), u"");
}

TEST_F(MissionRestarterTest, AnOfferMadeOverAStandingOneTakesTheOldLineAway) {
    Director().OfferRestart(945, Units(100, 0));
    Frames(40);
    ASSERT_EQ(ShownHelp(), u"RETRY FIRST");
    Director().OfferRestart(946, Units(100, 0));
    Frames(40);
    EXPECT_EQ(ShownHelp(), u"RETRY SECOND");
    EXPECT_EQ(TheHelpText().QueuedCount(), 0) << "nothing else waiting in the box";
    ASSERT_NO_FATAL_FAILURE(TapAndRelaunch());
    ASSERT_TRUE(Director().IsMissionRunning());
    EXPECT_EQ(Director().ActiveRecord().missionId, 946u);
}

TEST_F(MissionRestarterTest, TheLineIsPutUpOnceAndAgainOnlyWhenTheHelpBoxLostIt) {
    auto briefLines = [] {
        uint32_t count = 0;
        for (const MessageLog::sNode* node = GetBriefLog().Root(); node != nullptr; node = MessageLog::Next(node, true)) {
            ++count;
        }
        return count;
    };
    Director().OfferRestart(945, Units(100, 0));
    Frames(40);
    ASSERT_EQ(ShownHelp(), u"RETRY FIRST");
    const uint32_t logged = briefLines();
    Frames(200);
    EXPECT_EQ(briefLines(), logged) << "not copied into the brief every frame";
    EXPECT_EQ(ShownHelp(), u"RETRY FIRST") << "it stays without being renewed";
    // Another help empties the box: the offer puts its line back.
    ClearAllHelp();
    Frames(40);
    EXPECT_EQ(ShownHelp(), u"RETRY FIRST");
    EXPECT_TRUE(MissionRestarter().IsOffered());
}

TEST_F(MissionRestarterTest, NoOfferInReplayMode) {
    ReplayMgr().SetReplayMode(true);
    Director().OfferRestart(945, Units(100, 0));
    EXPECT_FALSE(MissionRestarter().IsOffered());
    ReplayMgr().SetReplayMode(false);
}

TEST_F(MissionRestarterTest, TheSkipIsAvailableAgainOnlyForTheSameMission) {
    cTripSkip& skip = TripSkip();
    ASSERT_NO_FATAL_FAILURE(Launch(945));
    EXPECT_EQ(skip.MissionId(), 945u);
    EXPECT_EQ(skip.SkipState(), -1);
    ASSERT_TRUE(skip.AddSkipPoint(Units(5, 5), 90));
    skip.SetSkipState(0);
    EndMission(false, 0, 0);
    MissionRestarter().Cancel();
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Launch(945));
    EXPECT_TRUE(skip.IsSkipAvailable());
    EXPECT_EQ(skip.SkipPointCount(), 1u) << "the points are kept";
    EndMission(false, 0, 0);
    MissionRestarter().Cancel();
    Frames(3);
    // The two-part mission's second half leaves the memory alone.
    ASSERT_NO_FATAL_FAILURE(Launch(971));
    EXPECT_EQ(skip.MissionId(), 945u);
    EndMission(false, 0, 0);
    MissionRestarter().Cancel();
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Launch(946));
    EXPECT_EQ(skip.MissionId(), 946u);
    EXPECT_FALSE(skip.IsSkipAvailable());
    EXPECT_EQ(skip.SkipState(), -1);
    EXPECT_EQ(skip.SkipPointCount(), 0u);
    // A mission that never used the skip has none the second time.
    EndMission(false, 0, 0);
    MissionRestarter().Cancel();
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Launch(946));
    EXPECT_FALSE(skip.IsSkipAvailable());
}

TEST_F(MissionRestarterTest, ASkipPointIsRefusedFourthOrWhenAStoredPointHasItsPlaceAndHeading) {
    cTripSkip& skip = TripSkip();
    skip.OnMissionLaunched(945);
    skip.OnMissionLaunched(946);
    ASSERT_EQ(skip.SkipPointCount(), 0u);
    const sFixedVector a = Units(5, 5);
    const sFixedVector raised{a.x, a.y, kUnit};
    struct sCase {
        sFixedVector point;
        int32_t heading;
        bool added;
    };
    const sCase cases[] = {
        {a, 90, true},
        {a, 90, false},  // the same point again
        {a, 180, true},  // another heading is another point
        {raised, 90, true},
        {Units(7, 7), 0, false},  // a fourth
    };
    for (const sCase& c : cases) EXPECT_EQ(skip.AddSkipPoint(c.point, c.heading), c.added) << c.heading;
    EXPECT_EQ(skip.SkipPointCount(), 3u);

    // Another mission starts from no points; the older ones left in the
    // slots beyond the count are not compared.
    skip.OnMissionLaunched(947);
    EXPECT_TRUE(skip.AddSkipPoint(a, 90));
    EXPECT_TRUE(skip.AddSkipPoint(a, 180)) << "slot 1's old point is not a stored one";
    EXPECT_FALSE(skip.AddSkipPoint(a, 180));
    EXPECT_EQ(skip.SkipPointCount(), 2u);
    skip.OnMissionLaunched(0);
}

TEST_F(MissionRestarterTest, ThePromptsTapRunsTheMissionsCallbackAndThePromptLapsesAfter150Frames) {
    cTripSkip& skip = TripSkip();
    cSkipReceiver receiver;
    skip.SetSkipCallback(receiver.MakeCallback(MVK_SCRIPT_FN(cSkipReceiver::OnSkip)));
    // The world's first refresh comes first: it takes any prompt down.
    Frame();
    skip.Activate(true);
    EXPECT_TRUE(skip.IsPromptShown());
    Frames(40);
    EXPECT_EQ(ShownHelp(), u"SKIP TRIP");
    const std::vector<sScriptWait> waits = HelpWaits(skip);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_STREQ(waits[0].callback, "cTripSkip::DoSkip");
    ASSERT_NO_FATAL_FAILURE(Tap());
    EXPECT_EQ(receiver.skips, 1);
    EXPECT_FALSE(skip.IsPromptShown());
    EXPECT_FALSE(skip.IsSkipAvailable());

    // Untapped, it goes after 150 frames.
    skip.Activate(true);
    Frames(149);
    EXPECT_TRUE(skip.IsPromptShown());
    Frames(1);
    EXPECT_FALSE(skip.IsPromptShown());
    EXPECT_EQ(receiver.skips, 1);

    // Without a callback the tap only clears the prompt.
    skip.SetSkipCallback(sCallbackHandle());
    skip.Activate(true);
    Frames(40);
    ASSERT_NO_FATAL_FAILURE(Tap());
    EXPECT_FALSE(skip.IsPromptShown());
    EXPECT_EQ(receiver.skips, 1);
    // Switched off, it drops the prompt and the availability.
    skip.Activate(true);
    skip.Activate(false);
    EXPECT_FALSE(skip.IsPromptShown());
    Frames(2);
    EXPECT_EQ(ShownHelp(), u"");
}

}  // namespace
