// The script handle of the player: cash, armour and the wanted level, the
// control lock's polarity, the death-or-arrest state word, the scripted
// scene, the player's events with their priority, the mini-game commands
// by a table (app, required state, one-shot, parameters, extras), refused
// tasks leaving nothing behind, and the probe's player waits with the
// arrest and the mini-game's end injected through the engine.

#include "script/runtime/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/CheatEntry.h"
#include "engine/core/EventDispatcher.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "gui/map/Radar.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/Pda.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/peds/PlayerInputDoubles.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"
#include "tests/gui/pda/AppTaskTestSupport.h"
#include "tests/script/runtime/ScriptInjectors.h"
#include "tests/script/runtime/WaitRows.h"

namespace {

// The app id of the table's scratch card row; the tests that need a real screen or a plain refusal
// use this game.
constexpr int32_t kScratchCard = 60;
// The winch is the one game whose own command gives a task that is not one-shot, which is why the
// generic command is tried with it.
constexpr int32_t kWinching = 77;

// Adds a bound player handle, a clean mission control state and a task heap check to the app task
// world. A test may leave a task on the player: TearDown aborts it before it compares the heap. It
// must not leave a task that calls into one of its own locals, since those end before TearDown
// runs.
class ScriptPlayerTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        BindScriptPlayerHandles();
        ResetMissionControlState();
        // Taken last, so whatever the base set-up and the binding allocate belongs to the baseline
        // and the check in TearDown sees the test's own blocks.
        mTaskBytes = AITaskPool().UsedBytes();
    }
    void TearDown() override {
        // Has to come before the comparison: a task still on the player holds its block and would
        // count as a leak.
        mPlayer->GetTaskList()->AbortAll();
        EXPECT_EQ(AITaskPool().UsedBytes(), mTaskBytes) << "no task block left behind";
        // The bound handle holds a script reference on the player, so it is dropped while the base
        // fixture's world still stands.
        ResetScriptPlayerHandles();
        ResetMissionControlState();
        AppTaskWorldTest::TearDown();
    }

    // Returns the global handle by reference, so calling it adds no script reference and the
    // counts in the first test stay exact.
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    // Looks at the pending root first, because a task just given sits there until the tasks run,
    // and then at the running root. Gives null when there is no root task and also when the root
    // is of another type, so a null answer means "no mini-game", not "no task".
    const cGenericPlayerMiniGameTask* PrimaryGame() const {
        const cTaskManager& tasks = *mPlayer->GetTaskList();
        const iAITask* root = tasks.PendingRoot(0) != nullptr ? tasks.PendingRoot(0) : tasks.RunningRoot(0);
        return dynamic_cast<const cGenericPlayerMiniGameTask*>(root);
    }
    // Creates the requested app first and then puts the test's own screen in its place. The PDA is
    // handed a pointer to a screen the test owns, so the test must take it off again before the
    // screen goes out of scope.
    static void Show(Gui::cPdaApp& screen) {
        Pda().CreateAppNow();
        Pda().SetCurrentApp(&screen);
    }

    uint32_t mTaskBytes = 0;
    cTouchControlsDouble mTouchControls;
    // Declared after the double on purpose: members are destroyed in reverse order, so the
    // registration ends while the object it refers to still exists.
    cSeamRegistration<iTouchControls> mTouchControlsSeam{mTouchControls};
};

TEST_F(ScriptPlayerTest, TheGlobalHandlesFollowTheGameAndKeepTheirReferences) {
    EXPECT_TRUE(IsScriptPlayerHandleBound(0));
    EXPECT_FALSE(IsScriptPlayerHandleBound(1)) << "the second handle stays empty";
    EXPECT_FALSE(GetScriptPlayer(7).IsValid()) << "another index reaches the empty handle";
    EXPECT_EQ(Player().GetPlayer(), mPlayer);
    // This count already includes the global handle's own reference, hence one less than it after
    // the reset further down.
    const uint32_t refs = mPlayer->ScriptRefs();
    {
        const ScriptPlayer copy(Player());
        EXPECT_EQ(mPlayer->ScriptRefs(), refs + 1) << "a script's copy holds its own reference";
        EXPECT_EQ(copy.GetMoney(), 0);
    }
    EXPECT_EQ(mPlayer->ScriptRefs(), refs);
    // Drops handle 0 in the middle of the test; it is bound again at the end so that TearDown
    // starts from the same state as after any other test.
    ResetScriptPlayerHandles();
    EXPECT_FALSE(IsScriptPlayerHandleBound(0));
    EXPECT_EQ(mPlayer->ScriptRefs(), refs - 1);
    BindScriptPlayerHandles();
}

// The result is held between 0 and 99999999: 500 less 900 gives 0, and 99999990 plus 50 stops at
// 99999999. INT32_MIN is in the table because its magnitude, 2147483648, does not fit an int32_t,
// so a plain negation would overflow.
TEST_F(ScriptPlayerTest, MoneyAddsAboveNothingAndOtherwiseSubtractsTheMagnitude) {
    struct sCase {
        int32_t start, amount, cash;
    };
    const sCase cases[] = {
        {500, 0, 500}, {500, 250, 750}, {500, -200, 300}, {500, -900, 0},
        {99999990, 50, 99999999}, {10, INT32_MIN, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.amount);
        // Takes away exactly what the last row left, so each row begins at its own start amount.
        mPlayer->SubtractMoney(mPlayer->Cash());
        mPlayer->AddMoney(c.start);
        EXPECT_TRUE(Player().AddMoney(c.amount));
        EXPECT_EQ(Player().GetMoney(), c.cash);
    }
}

TEST_F(ScriptPlayerTest, SyncDisplayedMoneyStopsTheRollAtTheRealCash) {
    mPlayer->SubtractMoney(mPlayer->Cash());
    mPlayer->SetShownCash(0);
    mPlayer->AddMoney(1234);
    // The shown figure must still lag behind here, or the sync below would have nothing to do and
    // the test would prove nothing.
    ASSERT_NE(mPlayer->ShownCash(), mPlayer->Cash());
    EXPECT_TRUE(Player().SyncDisplayedMoney());
    EXPECT_EQ(mPlayer->ShownCash(), 1234);
    EXPECT_FALSE(ScriptPlayer().SyncDisplayedMoney());
}

TEST_F(ScriptPlayerTest, ArmourKeepsAtMost127AndAPositiveValuePostsTheArmourWord) {
    Subscribe(kPlayerEventArmourChanged);
    EXPECT_TRUE(Player().SetArmour(200));
    EXPECT_EQ(Player().GetArmour(), 127);
    // A posted word reaches its subscribers at the dispatch and not before, so the recorded calls
    // are read after it.
    DispatchEvents();
    EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{kPlayerEventArmourChanged});
    // Empties the record, so that a call seen below can come from the second setting alone.
    mHandler->calls.clear();
    EXPECT_TRUE(Player().SetArmour(0));
    EXPECT_EQ(Player().GetArmour(), 0);
    DispatchEvents();
    EXPECT_TRUE(mHandler->calls.empty()) << "no armour, no word";
}

// Walks one record through four settings that build on each other: limit 2, then level 4 lifts the
// limit to 4, then level 2 with the second argument true leaves 4 standing, then limit 3 pulls the
// level down to 3. The order of the steps matters.
TEST_F(ScriptPlayerTest, AWantedLevelAboveTheMaximumRaisesItFirstAndOnlyUpwardsKeepsAHigherLevel) {
    cWanted& wanted = mPlayer->Wanted();
    ASSERT_TRUE(Player().SetMaxWantedLevel(2));
    ASSERT_TRUE(Player().SetWantedLevel(4, false, false, false));
    EXPECT_EQ(wanted.Limit(), 4) << "raised to the level first";
    EXPECT_EQ(Player().GetWantedLevel(), 4);
    ASSERT_TRUE(Player().SetWantedLevel(2, true, false, false));
    EXPECT_EQ(Player().GetWantedLevel(), 4) << "only upwards";
    ASSERT_TRUE(Player().SetMaxWantedLevel(3));
    EXPECT_EQ(Player().GetWantedLevel(), 3) << "the maximum lowers a higher level";
    EXPECT_FALSE(Player().IsWantedEvading());
}

// Pins the polarity, which runs against the command's name: 0 as first argument takes control away
// and 1 gives it. The second argument shows up separately in ControlFlag2.
TEST_F(ScriptPlayerTest, NonZeroGivesControlAndZeroTakesItAway) {
    ASSERT_TRUE(Player().SetControlLock(0, 1));
    EXPECT_FALSE(Player().HasControl());
    EXPECT_EQ(mPlayer->ControlFlag2(), 1);
    ASSERT_TRUE(Player().SetControlLock(1, 1));
    EXPECT_TRUE(Player().HasControl());
    EXPECT_NE(mPlayer->GetTaskList()->PendingRoot(0), nullptr) << "the default task comes back with control";
}

// A bystander and an officer, to ask whether they would react to the player.
class cOnlooker final : public cPed {
public:
    // The type is what makes the two onlookers answer differently below: 1 for the bystander,
    // kPoliceType for the officer.
    explicit cOnlooker(int32_t type) : cPed(0, 0) { SetPedType(type, 0); }
    void Render(const cBaseCam&) override {}
};

// The missions' "ignored by peds": the two low bits of the player's second
// ped flag word, which the peds read before they react; its other bits
// stay as they were.
TEST_F(ScriptPlayerTest, TheControlStateSwitchesDecideWhetherPedsReactToThePlayer) {
    cOnlooker bystander(1);
    cOnlooker officer(cPed::kPoliceType);
    // A true switch clears its bit and a false one sets it, a for bit 0 and b for bit 1, so false
    // and true give 1. The bystander reacts as soon as bit 0 is set. The officer needs both bits:
    // with 2 alone he still does nothing, and he reacts at 3.
    const struct {
        bool a, b;
        uint16_t bits;
        bool bystanderReacts, officerReacts;
    } cases[] = {
        {true, true, 0, false, false},
        {false, true, 1, true, false},
        {true, false, 2, false, false},
        {false, false, 3, true, true},
    };
    // Sampled once before the loop, so a stray change made by any row shows up in that row and in
    // those after it.
    const uint16_t others = mPlayer->PedFlags2() & ~uint16_t{3};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        ASSERT_TRUE(Player().SetControlState(c.a, c.b));
        EXPECT_EQ(mPlayer->PedFlags2() & 3, c.bits);
        EXPECT_EQ(mPlayer->PedFlags2() & ~uint16_t{3}, others) << "only the two low bits change";
        EXPECT_EQ(bystander.CanFightBack(mPlayer), c.bystanderReacts);
        EXPECT_EQ(officer.CanFightBack(mPlayer), c.officerReacts);
    }
}

// An arrest leaves the player alive, so both queries turn true at once, before the dispatch; the
// dispatch is needed just for the subscriber's call.
TEST_F(ScriptPlayerTest, TheStateWordTurnsNonNegativeWithAnArrestThroughTheEngine) {
    EXPECT_FALSE(Player().IsWastedOrBusted());
    Subscribe(kPlayerEventBusted);
    mPlayer->Bust();
    EXPECT_TRUE(Player().IsWastedOrBusted());
    EXPECT_TRUE(Player().IsWastedOrBustedAndAlive());
    DispatchEvents();
    EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{kPlayerEventBusted});
}

// A subscriber to this word cannot tell death from arrest by the word itself. It has to ask
// IsWastedOrBustedAndAlive, which is false here and true after an arrest.
TEST_F(ScriptPlayerTest, ADeathPostsTheBustedWordToo) {
    Subscribe(kPlayerEventBusted);
    ASSERT_TRUE(mPlayer->Kill());
    EXPECT_TRUE(Player().IsWastedOrBusted());
    EXPECT_FALSE(Player().IsWastedOrBustedAndAlive());
    DispatchEvents();
    EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{kPlayerEventBusted});
}

TEST_F(ScriptPlayerTest, TheSceneRemembersTheWeaponSlotOnceAndRestoresItWhenOff) {
    ASSERT_TRUE(Player().GiveWeapon(3, 50, true));
    const int32_t armed = Player().GetCurrentWeaponSlot();
    // kCurrentSlot names whichever slot is selected, so it would be no fixed slot to compare the
    // remembered one with.
    ASSERT_NE(armed, Ped::kCurrentSlot);
    ASSERT_TRUE(Player().SetCutsceneMode(true));
    EXPECT_EQ(mPlayer->RememberedWeaponSlot(), armed);
    // The masks for on and off differ in one bit: 0x21DF is 0x21DB plus 0x04. Switching the scene
    // off must therefore leave bit 2 clear as well, though nothing here asks for it to be set
    // while the scene is on.
    EXPECT_EQ(mPlayer->ProofFlags() & 0x21DB, 0x21DB);
    EXPECT_EQ(mTouchControls.shown[10], 0) << "the scene hides the pause control";
    EXPECT_TRUE(IsWorldSceneFlagSet());
    // The scene may be switched on twice. If the second call stored the slot afresh, it would
    // store whatever the first call had left selected, and the weapon the player held before would
    // be lost to the restore.
    ASSERT_TRUE(Player().SetCutsceneMode(true));
    EXPECT_EQ(mPlayer->RememberedWeaponSlot(), armed) << "the second call keeps the first slot";

    ASSERT_TRUE(Player().SetCutsceneMode(false));
    EXPECT_EQ(mPlayer->RememberedWeaponSlot(), cPlayer::kNoRememberedSlot) << "forgotten";
    EXPECT_EQ(Player().GetCurrentWeaponSlot(), armed) << "selected again";
    EXPECT_EQ(mPlayer->ProofFlags() & 0x21DF, 0);
    EXPECT_EQ(mTouchControls.shown[10], 1);
    EXPECT_FALSE(IsWorldSceneFlagSet());
    // The player's own scene is already off at this point, so the world flag reads set through the
    // mission controller's flag alone; the two sources are independent.
    SetMissionSceneFlag(true);
    EXPECT_TRUE(IsWorldSceneFlagSet()) << "kept while the mission controller holds its own";
}

// Unlike cOnlooker it is made alive, which the fire, health and flag checks need.
class cSceneBystander : public cPed {
public:
    cSceneBystander() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// The area is 30 units around the point. The two near cars lie 2 and 6 units off and the peds 2 to
// 6 units the other way; the far car at 200 units is the control. Cars below 35 health are raised
// to it, and what happens to a burning ped depends on whether a script holds it.
TEST_F(ScriptPlayerTest, TheSceneClearMendsCarsAndPutsOutScriptPedsButKillsBurningAmbientOnes) {
    const sFixedVector here{Units(20.0), Units(20.0), 0};
    // Hands the new entity to mOwned before moving it, so the fixture knows it even if a later
    // assertion ends the test early.
    auto place = [&](cEntity* entity, double dx) {
        mOwned.push_back(entity);
        entity->SetPosition({here.x + Units(dx), here.y, 0});
        return entity;
    };
    auto* wreck = static_cast<cHotwireCar*>(place(new cHotwireCar, 2));
    auto* sound = static_cast<cHotwireCar*>(place(new cHotwireCar, 6));
    auto* held = static_cast<cSceneBystander*>(place(new cSceneBystander, -2));
    auto* burning = static_cast<cSceneBystander*>(place(new cSceneBystander, -4));
    auto* standing = static_cast<cSceneBystander*>(place(new cSceneBystander, -6));
    auto* far = static_cast<cHotwireCar*>(place(new cHotwireCar, 200));
    wreck->SetHealth(10);
    sound->SetHealth(80);
    far->SetHealth(10);
    // Nothing is called on this handle. Its existence is what makes the ped a script's ped, so it
    // has to live past the clearing; without it this ped would die like the burning one.
    const Ped heldHandle(held);
    held->SetOnFire(nullptr);
    burning->SetOnFire(nullptr);
    // Both must really be alight first, or finding them not on fire afterwards would say nothing
    // about the clearing.
    ASSERT_TRUE(held->IsOnFire());
    ASSERT_TRUE(burning->IsOnFire());

    ScriptPlayer::ClearAreaForScene(here, Units(30.0));
    EXPECT_EQ(wreck->GetHealth(), 35) << "at least 35";
    EXPECT_EQ(sound->GetHealth(), 80) << "a sounder car keeps its health";
    EXPECT_EQ(far->GetHealth(), 10) << "outside the area";
    EXPECT_FALSE(held->IsOnFire());
    EXPECT_GT(held->GetHealth(), 0) << "a script's ped is only put out";
    EXPECT_FALSE(burning->IsOnFire());
    EXPECT_EQ(burning->GetHealth(), 0) << "a burning ambient ped dies";
    EXPECT_GT(standing->GetHealth(), 0);
    // The peds' tasks count in the same task heap as the player's, so they are ended here to let
    // TearDown's comparison come out even.
    for (cSceneBystander* ped : {held, burning, standing}) ped->GetTaskList()->AbortAll();
}

TEST_F(ScriptPlayerTest, TheSceneClearHandlesAtMostFiftyEntities) {
    const sFixedVector here{Units(40.0), Units(40.0), 0};
    std::vector<cHotwireCar*> cars;
    // Ten cars more than the limit, laid out in rows of ten one unit apart. The last, index 59
    // with a limit of fifty, stands at 9 and 5, about 10.3 units from the centre, so all of them
    // are inside the radius of 20 and distance cannot explain a car left out.
    for (int32_t i = 0; i < ScriptPlayer::kSceneClearLimit + 10; ++i) {
        auto* car = new cHotwireCar;
        ASSERT_NE(car, nullptr) << i;
        mOwned.push_back(car);
        car->SetPosition({here.x + Units(i % 10), here.y + Units(i / 10), 0});
        car->SetHealth(10);
        cars.push_back(car);
    }
    ScriptPlayer::ClearAreaForScene(here, Units(20.0));
    int32_t mended = 0;
    // A car passed over keeps its 10, so exactly 35 marks one that was handled. Which cars are
    // chosen is left open; the count alone is fixed.
    for (const cHotwireCar* car : cars) mended += car->GetHealth() == 35 ? 1 : 0;
    EXPECT_EQ(mended, ScriptPlayer::kSceneClearLimit) << "the rest are left alone";
}

TEST_F(ScriptPlayerTest, ThePlayersEventsSubscribeTheirWordsAndTheWantedPairCarriesPriorityOne) {
    using tSubscribe = bool (ScriptPlayer::*)(const sCallbackHandle&) const;
    // flags is what the subscriber's node must carry: 1 for resumed and lapsed, 0 for the others.
    struct sCase {
        const char* name;
        tSubscribe command;
        uint8_t word;
        uint32_t flags;
    };
    const sCase cases[] = {
        {"level changed", &ScriptPlayer::OnWantedLevelChanged, kPlayerEventWantedLevelChanged, 0},
        {"suspended", &ScriptPlayer::OnWantedSuspended, kPlayerEventEvading, 0},
        {"resumed", &ScriptPlayer::OnWantedResumed, kPlayerEventWantedReactivated, 1},
        {"lapsed", &ScriptPlayer::OnWantedLapsed, kPlayerEventWantedCleared, 1},
        {"busted", &ScriptPlayer::OnBusted, kPlayerEventBusted, 0},
        {"weapon", &ScriptPlayer::OnWeaponGiven, kPlayerEventWeaponReceived, 0},
        {"refused", &ScriptPlayer::OnWeaponPickupRefused, kPlayerEventWeaponOffered, 0},
        {"fly kick", &ScriptPlayer::OnFlyKick, kPlayerEventBodyContact413, 0},
        {"roundhouse", &ScriptPlayer::OnRoundhouse, kPlayerEventBodyContact407, 0},
        {"punch", &ScriptPlayer::OnPunch, kPlayerEventBodyContact, 0},
        {"hot-wired", &ScriptPlayer::OnHotwireSucceeded, kPlayerEventHotwireSucceeded, 0},
        {"stunt jump", &ScriptPlayer::OnStuntJump, kPlayerEventStuntJump, 0},
        {"crime reported", &ScriptPlayer::OnCrimeReported, kPlayerEventCrimeReported, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The handle is made with the event word as its own index, so the node found under that
        // word can be checked for both the right event and an index passed through unchanged.
        ASSERT_TRUE((Player().*c.command)(mHandler->Handle(c.word)));
        const sCallbackNode* node = FirstSubscriber(Listener().PlayerEvent(c.word));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->flags, c.flags);
        EXPECT_EQ(node->index, c.word);
    }
    EXPECT_FALSE((ScriptPlayer().*cases[0].command)(mHandler->Handle(1))) << "empty handle";
}

// Two cheats before a single dispatch still give two calls: the posts are not merged, and the
// subscription survives the first of them.
TEST_F(ScriptPlayerTest, EveryCheatEnteredPostsTheCheatWord) {
    ASSERT_TRUE(Player().OnCheatUsed(mHandler->Handle(kPlayerEventCheatUsed)));
    CheatApply(CheatEntry(), 0, "sunny");
    CheatApply(CheatEntry(), 0, "armour");
    DispatchEvents();
    EXPECT_EQ(mHandler->calls, (std::vector<uint32_t>{kPlayerEventCheatUsed, kPlayerEventCheatUsed}));
    // Leaves the shared cheat entry empty for whatever runs next.
    CheatClear(CheatEntry());
}

// Goes from mode 0 to mode 1 and updates twice in mode 1 before dispatching. One recorded call
// means the switch posted the word and staying in the mode did not. Mode 3 is then entered the
// same way and posts nothing.
TEST_F(ScriptPlayerTest, TheRadarPostsItsWordWhenItsFlashSwitchesIntoTheAlert) {
    ASSERT_TRUE(Player().OnRadarEvent(mHandler->Handle(kPlayerEventRadar)));
    Gui::cRadar& radar = Radar();
    radar.SetFlashMode(0, 20);
    radar.UpdateFlash();
    // A mode set here is taken up by the next update, which is why each setting is followed by one
    // before anything is checked.
    radar.SetFlashMode(1, 20);
    radar.UpdateFlash();
    ASSERT_EQ(radar.FlashMode(), 1);
    radar.UpdateFlash();
    DispatchEvents();
    EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{kPlayerEventRadar}) << "once, at the switch";
    mHandler->calls.clear();
    radar.SetFlashMode(3, 20);
    radar.UpdateFlash();
    DispatchEvents();
    EXPECT_TRUE(mHandler->calls.empty()) << "another flash is no alert";
    // The radar is shared, so it goes back to mode 0.
    radar.SetFlashMode(0, 20);
    radar.UpdateFlash();
}

// Every mini-game command with what its task must carry.
struct sGameCase {
    const char* name;
    // Holds the whole call with its arguments, so commands of different signatures fit one table
    // and the refused-task test can run the same rows.
    std::function<bool(const ScriptPlayer&, const sCallbackHandle&)> start;
    int32_t app;
    // The state the task asks of the player before it opens its app; starting the command does not
    // check it.
    int32_t requiredState;
    bool oneShot;
    // Slots a row does not name are zero, so the comparison also proves that the command left the
    // unused parameters at 0.
    std::array<int32_t, 4> params;
};

// Most rows with several parameters use a different number for each, so a swapped pair would fail.
// The dumpster's second argument, 90, is a heading and not a parameter, which is why its row lists
// 14 alone.
std::vector<sGameCase> GameCases() {
    using P = const ScriptPlayer&;
    using H = const sCallbackHandle&;
    return {
        {"bomb disposal", [](P p, H h) { return p.StartBombDisposalGame(h); }, 64, 2, true, {}},
        {"molotov", [](P p, H h) { return p.StartMolotovGame(h, 5); }, 61, 1, true, {5}},
        {"scratch card", [](P p, H h) { return p.StartScratchCardGame(h, 1, 2, 3, 4); }, 60, 1, true, {1, 2, 3, 4}},
        {"van cutting", [](P p, H h) { return p.StartVanCuttingGame(h, 6); }, 71, 1, true, {6}},
        {"police van", [](P p, H h) { return p.StartPoliceVanGame(h, 7); }, 75, 1, true, {7}},
        {"van slash", [](P p, H h) { return p.StartVanSlashGame(h, 4, 3, 2, 1); }, 73, 0, true, {4, 3, 2, 1}},
        {"tattoo", [](P p, H h) { return p.StartTattooGame(h, 8, 9, 10); }, 72, 1, true, {8, 9, 10}},
        {"lock smash", [](P p, H h) { return p.StartLockSmashGame(h); }, 76, 1, true, {}},
        {"restart engine", [](P p, H h) { return p.StartRestartEngineGame(h); }, 82, 2, true, {}},
        {"winch", [](P p, H h) { return p.StartWinchGame(h, 11); }, 77, 0, false, {11}},
        {"rifle", [](P p, H h) { return p.StartRifleAssemblyGame(h); }, 78, 1, true, {}},
        {"bomb planting", [](P p, H h) { return p.StartBombPlantingGame(h, 1, 1, 2, 3); }, 80, 0, true, {1, 1, 2, 3}},
        {"safe cracking", [](P p, H h) { return p.StartSafeCrackingGame(h); }, 79, 0, true, {}},
        {"car bomb", [](P p, H h) { return p.StartCarBombGame(h); }, 83, 2, true, {}},
        {"bug planting", [](P p, H h) { return p.StartBugPlantingGame(h); }, 84, 1, true, {}},
        {"engine sabotage", [](P p, H h) { return p.StartEngineSabotageGame(h); }, 86, 2, true, {}},
        {"deed", [](P p, H h) { return p.StartDeedGame(h); }, 87, 1, true, {}},
        {"sinking car", [](P p, H h) { return p.StartSinkingCarGame(h); }, 85, 1, true, {}},
        {"body search", [](P p, H h) { return p.StartBodySearchGame(h, 12, 13); }, 67, 1, true, {12, 13}},
        {"lo-tech gate", [](P p, H h) { return p.StartLotechGateSmashGame(h); }, 68, 1, true, {}},
        {"lift gate", [](P p, H h) { return p.StartLiftGateSmashGame(h); }, 69, 1, true, {}},
        {"dumpster", [](P p, H h) { return p.StartDumpsterStashGame(h, 14, 90); }, 65, 1, true, {14}},
        {"quick trading", [](P p, H h) { return p.StartQuickTradingGame(h, 15, 16); }, 66, 0, true, {15, 16}},
    };
}

TEST_F(ScriptPlayerTest, EachMiniGameCommandGivesItsTaskWithStateOneShotParametersAndExtras) {
    const std::vector<sGameCase> cases = GameCases();
    EXPECT_EQ(cases.size(), 23u);
    for (const sGameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each row: the dumpster row switches the input off, and its check means
        // something only if the input was on before.
        Pda().SetInputEnabled(true);
        ASSERT_TRUE(c.start(Player(), mHandler->Handle(3)));
        // Read without running the tasks, so this is the task as the command built it, still
        // pending.
        const cGenericPlayerMiniGameTask* task = PrimaryGame();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetAppId(), c.app);
        EXPECT_EQ(task->RequiredState(), c.requiredState);
        EXPECT_EQ(task->IsOneShot(), c.oneShot);
        EXPECT_TRUE(task->HasCallback());
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(task->Param(i), c.params[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(task->StaysInApp(), c.app == 80) << "only the bomb planting stays on its screen";
        EXPECT_EQ(task->ReturnsToHud(), c.app != 85) << "only the sinking car's abort keeps the PDA";
        EXPECT_EQ(task->IdlesFacing(), c.app == 65);
        if (c.app == 65) {
            // A heading has 182 units to the degree, so 90 degrees become 16380, which fits an
            // int16_t.
            EXPECT_EQ(task->IdleHeading(), static_cast<int16_t>(90 * 182));
            EXPECT_FALSE(Pda().IsInputEnabled()) << "the stash switches the touch input off first";
        }
        // Clears the player for the next row, so that PrimaryGame cannot return the task of the
        // row before.
        mPlayer->GetTaskList()->AbortAll();
    }
}

// Runs all rows against a task list that refuses everything. A command has built its task by the
// time the list turns it down, so it must free the block itself; the byte count taken just before
// the call would show one it forgot.
TEST_F(ScriptPlayerTest, ARefusedGameLeavesNothingAllocatedAndOpensNoApp) {
    for (const sGameCase& c : GameCases()) {
        SCOPED_TRACE(c.name);
        ShowNoApp();
        mPlayer->GetTaskList()->SetAcceptsAnyTask(false);
        const uint32_t used = AITaskPool().UsedBytes();
        EXPECT_FALSE(c.start(Player(), mHandler->Handle(3)));
        EXPECT_EQ(AITaskPool().UsedBytes(), used) << "the refused task went back to the task heap";
        EXPECT_EQ(PrimaryGame(), nullptr);
        EXPECT_EQ(Pda().RequestedAppId(), -1);
        // Accepting is switched back on inside the loop, so an ordinary task list is restored
        // after each row.
        mPlayer->GetTaskList()->SetAcceptsAnyTask(true);
    }
    mPlayer->GetTaskList()->SetAcceptsAnyTask(false);
    // The generic command has its own row here because the table covers just the named ones.
    EXPECT_FALSE(Player().StartMiniGameTask(kScratchCard, mHandler->Handle(1)));
    mPlayer->GetTaskList()->SetAcceptsAnyTask(true);
    EXPECT_FALSE(ScriptPlayer().StartScratchCardGame(mHandler->Handle(3), 1, 2, 3, 4)) << "empty handle";
    EXPECT_TRUE(mHandler->calls.empty()) << "a refused game tells nobody";
}

// Starting succeeds even on foot, because the required state, 2 in the table, is looked at when
// the task runs and not by the command. A script therefore cannot take a true answer as proof that
// the game will open.
TEST_F(ScriptPlayerTest, TheRestartEngineGameOnFootFailsItsStateCheck) {
    ASSERT_TRUE(Player().StartRestartEngineGame(mHandler->Handle(4)));
    RunTasks();
    RunTasks();
    EXPECT_EQ(PrimaryGame(), nullptr) << "the task ended without its app";
    EXPECT_NE(Pda().RequestedAppId(), 82);
}

// The same app behaves differently by the way it is started: StartWinchGame gives a repeating
// task, the generic command a one-shot one. App 62 is turned down by the command itself, with the
// task list willing.
TEST_F(ScriptPlayerTest, TheGenericTaskFiresOnceWhateverTheAppSays) {
    EXPECT_FALSE(Player().StartMiniGameTask(62, mHandler->Handle(1))) << "hot-wiring is no script game";
    ASSERT_TRUE(Player().StartMiniGameTask(kWinching, mHandler->Handle(9)));
    const cGenericPlayerMiniGameTask* task = PrimaryGame();
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->IsOneShot()) << "once even for the winch";
    EXPECT_EQ(task->RequiredState(), 0);
}

// Waits for the player's arrest and for a mini-game's end.
class cPlayerWaiter : public cScriptProcess<cPlayerWaiter, 4> {
public:
    void Busted() { ++busted; }
    void Crime() { ++crimes; }
    // Reads the result at the moment the handle fires, from whatever app the PDA shows. A result
    // of -1 means that app was no mini-game, so a task that closed its screen before calling would
    // be noticed.
    void GameOver() {
        ++games;
        // The game's screen is still the PDA's when its task ends.
        const auto* app = dynamic_cast<const Gui::cMiniGameApp*>(Pda().GetCurrentApp());
        result = app ? app->GetResult() : -1;
    }
    int32_t busted = 0;
    int32_t crimes = 0;
    int32_t games = 0;
    // The start value equals the "no game screen" answer, so it has to be read together with the
    // games counter.
    int32_t result = -1;
};

// The crime-reported wait fires through a crime the wanted record takes,
// once per crime, and a level that merely decays away posts nothing.
TEST_F(ScriptPlayerTest, ACrimeReportedWaitFiresOncePerCrimeAndNotWhenTheLevelDecays) {
    // The probe knows no way to fire a wait until the injectors are registered, so this precedes
    // any question about injecting.
    RegisterScriptInjectors();
    cPlayerWaiter waiter;
    ASSERT_TRUE(Player().OnCrimeReported(waiter.MakeCallback(MVK_SCRIPT_FN(cPlayerWaiter::Crime))));
    const std::string name = ScriptProbe().EntityName(*mPlayer);
    EXPECT_EQ(WaitRows(waiter), std::vector<std::string>{"player event | " + name + ": crime reported | can fire"});
    const std::vector<sScriptWait> waits = ScriptProbe().ListWaits(waiter);
    ASSERT_EQ(waits.size(), 1u);
    ASSERT_TRUE(ScriptProbe().IsInjectable(waits[0]));
    // Taken before the injection, to show that it went through a crime the record counted and did
    // not merely post the word.
    const int32_t points = static_cast<int32_t>(mPlayer->Wanted().Points());
    // The injection commits the crime but does not call the process; that waits for the dispatch
    // below.
    EXPECT_EQ(ScriptProbe().Inject(waits[0]), 1);
    EXPECT_GT(static_cast<int32_t>(mPlayer->Wanted().Points()), points) << "a crime the record took";
    DispatchEvents();
    EXPECT_EQ(waiter.crimes, 1);

    // The subscription stays: two crimes, then a level set, each post once.
    ASSERT_TRUE(Player().ReportCrime(4));
    ASSERT_TRUE(Player().ReportCrime(4));
    ASSERT_TRUE(Player().ReportCrime(cWanted::kCrimeKinds)) << "a kind the record ignores";
    DispatchEvents();
    EXPECT_EQ(waiter.crimes, 3);
    ASSERT_TRUE(Player().SetWantedLevel(1, false, false, false));
    DispatchEvents();
    EXPECT_EQ(waiter.crimes, 4);

    // Unseen, the one star decays away and the record is suspended.
    cWanted& wanted = mPlayer->Wanted();
    // Puts the points at the lower edge of the one-star band, so that the decay needs few frames
    // to lose the star.
    wanted.DropToBandBottom();
    // The limit of 32 frames keeps a level that never decays from hanging the test; the check
    // after the loop then reports it.
    for (int32_t frame = 0; frame < 8 * 4 && wanted.GetLevel() != 0; ++frame) RunFrame();
    EXPECT_EQ(wanted.GetLevel(), 0);
    EXPECT_EQ(wanted.State(), cWanted::kStateSuspended);
    DispatchEvents();
    EXPECT_EQ(waiter.crimes, 4) << "a decay reports no crime";
    // With the third argument true the record is put back to plain unwanted instead of staying
    // suspended.
    wanted.SetLevel(0, false, true);
}

TEST_F(ScriptPlayerTest, TheProbeListsThePlayersWaitsAndAnArrestThroughTheEngineReachesTheProcess) {
    RegisterScriptInjectors();
    cPlayerWaiter waiter;
    ASSERT_TRUE(Player().OnBusted(waiter.MakeCallback(MVK_SCRIPT_FN(cPlayerWaiter::Busted))));
    ASSERT_TRUE(Player().StartScratchCardGame(waiter.MakeCallback(MVK_SCRIPT_FN(cPlayerWaiter::GameOver)), 1, 2,
                                              3, 4));
    cScriptProbe& probe = ScriptProbe();
    const std::string name = probe.EntityName(*mPlayer);
    EXPECT_EQ(WaitRows(waiter), (std::vector<std::string>{
                                    "player event | " + name + ": busted | cannot fire",
                                    "player event | " + name + ": waits for app 60 | can fire",
                                }));
    // The outlook and the injectability are separate answers: an arrest is listed as unable to
    // fire, since it does not bring the script on, yet the probe can still cause one. The
    // mini-game's wait is skipped here.
    for (const sScriptWait& wait : probe.ListWaits(waiter)) {
        if (wait.word != kPlayerEventBusted) continue;
        EXPECT_EQ(wait.outlook, eWaitOutlook::kNoWayForward) << "an arrest is no way forward";
        EXPECT_TRUE(probe.IsInjectable(wait));
        EXPECT_EQ(probe.Inject(wait), 1);
    }
    EXPECT_TRUE(Player().IsWastedOrBusted());
    DispatchEvents();
    EXPECT_EQ(waiter.busted, 1);
    // The game's task still holds a callback into waiter, a local that ends before TearDown's own
    // abort would run.
    mPlayer->GetTaskList()->AbortAll();
}

// Follows a game from start to end: the first task round requests the app, Show puts the test's
// screen up, the next round joins task and screen, and after the screen finishes a few more rounds
// let the task end and fire the handle.
TEST_F(ScriptPlayerTest, AFinishedMiniGameFiresItsHandleWithTheAppsResultReadable) {
    RegisterScriptInjectors();
    cPlayerWaiter waiter;
    Gui::cMiniGameApp screen(kScratchCard);
    ASSERT_TRUE(Player().StartScratchCardGame(waiter.MakeCallback(MVK_SCRIPT_FN(cPlayerWaiter::GameOver)), 1, 2,
                                              3, 4));
    RunTasks();
    EXPECT_EQ(Pda().RequestedAppId(), kScratchCard);
    Show(screen);
    RunTasks();
    EXPECT_EQ(screen.Param(3), 4) << "the screen reads the task's parameters";
    // Quit is reported first and pass second, so the later checks would read pass if a second
    // result could replace the first.
    screen.Finish(Gui::cPdaApp::kResultQuit);
    screen.Finish(Gui::cPdaApp::kResultPass);
    ASSERT_NE(PrimaryGame(), nullptr);
    EXPECT_EQ(PrimaryGame()->Result(), cGenericPlayerMiniGameTask::kResultQuit) << "the first result stands";
    EXPECT_TRUE(mPlayer->IsMiniGameQuit());
    // Allows up to four rounds, because the handle fires some time after the result is set and the
    // exact round is no rule.
    for (int32_t frame = 0; frame < 4 && waiter.games == 0; ++frame) RunTasks();
    EXPECT_EQ(waiter.games, 1);
    EXPECT_EQ(waiter.result, cGenericPlayerMiniGameTask::kResultQuit) << "readable when the handle fires";
    // The screen is a local, so the PDA must let go of it before the test returns.
    ShowNoApp();
}

// The screen is neither shown by the PDA nor tied to a task, so it has no parameters to read and a
// parameter reads 0.
TEST_F(ScriptPlayerTest, AStandInScreenPassesAtItsFirstUpdate) {
    Gui::cMiniGameApp screen(kScratchCard);
    EXPECT_FALSE(screen.IsFinished());
    screen.Update();
    EXPECT_TRUE(screen.IsFinished());
    EXPECT_EQ(screen.GetResult(), Gui::cPdaApp::kResultPass);
    EXPECT_EQ(screen.Param(0), 0) << "no task";
}

// The player's flag-word bits and his two hostility bits, by the bit each
// setting command writes, and the population percents of his spawner.
TEST_F(ScriptPlayerTest, TheSettingCommandsWriteThePlayersBits) {
    const ScriptPlayer& p = Player();
    struct sBit {
        const char* name;
        std::function<bool(bool)> set;
        std::function<bool()> read;
    };
    // The last two rows read the opposite way from the others: switching them on clears the bit.
    // Each passes false for the other switch, so the two bits are tried one at a time.
    const sBit bits[] = {
        {"flag word bit 8", [&](bool on) { return p.SetPlayerFlagA(on); },
         [&] { return mPlayer->HasFlag(1u << 8); }},
        {"flag word bit 15", [&](bool on) { return p.SetCannotExitVehicle(on); },
         [&] { return mPlayer->HasFlag(1u << 15); }},
        {"flag word bit 16", [&](bool on) { return p.SetPlayerFlagB(on); },
         [&] { return mPlayer->HasFlag(1u << 16); }},
        {"ignored by peds: behaviour bit 0 clear", [&](bool on) { return p.SetControlState(on, false); },
         [&] { return (mPlayer->PedFlags2() & 1) == 0; }},
        {"ignored by the police: behaviour bit 1 clear", [&](bool on) { return p.SetControlState(false, on); },
         [&] { return (mPlayer->PedFlags2() & 2) == 0; }},
    };
    for (const sBit& bit : bits) {
        // On comes first and off second, so each setter is seen to write both values and not just
        // to set its bit.
        for (const bool on : {true, false}) {
            EXPECT_TRUE(bit.set(on)) << bit.name;
            EXPECT_EQ(bit.read(), on) << bit.name;
        }
    }

    sPopulationSpawner& spawner = mPlayer->Spawner();
    EXPECT_TRUE(SetPlayerByteE(0, 25));
    EXPECT_EQ(spawner.pedDensityPercent, 25) << "the percent ahead of the category pairs";
    EXPECT_TRUE(SetPlayerByteF(0, 50));
    EXPECT_EQ(spawner.vehicleDensityPercent, 50);
    EXPECT_TRUE(SetPlayerByteG(0, 0));
    EXPECT_EQ(spawner.policePercent, 0);
    // One value goes to both halves of pair 10, peds and vehicles alike.
    EXPECT_TRUE(SetPlayerBytePair(0, 70));
    EXPECT_EQ(spawner.categoryPercents[10].ped, 70) << "pair 10";
    EXPECT_EQ(spawner.categoryPercents[10].vehicle, 70);
    // Puts the four percents back to 100. The list can hold these functions together because they
    // share one signature.
    for (const auto set : {SetPlayerByteE, SetPlayerByteF, SetPlayerByteG, SetPlayerBytePair}) set(0, 100);
}

TEST_F(ScriptPlayerTest, StoredSettingsAndEmptyHandles) {
    const ScriptPlayer& p = Player();
    // A value above 100 is accepted and cut to 100, not refused.
    EXPECT_TRUE(p.SetPercentParam(250));
    EXPECT_EQ(mPlayer->ScriptSettings().percent, 100);
    EXPECT_TRUE(p.SetCanEnterVehicles(false));
    EXPECT_EQ(mPlayer->ScriptSettings().canEnterVehicles, 0);
    EXPECT_TRUE(p.SetOnFootWeaponFlag(true));
    EXPECT_EQ(mPlayer->OnFootState().weapon17Lock, 1);
    // Flag B has to be on first, otherwise its being clear after control is given would prove
    // nothing.
    EXPECT_TRUE(p.SetPlayerFlagB(true));
    EXPECT_TRUE(mPlayer->HasFlag(cPlayer::kFlagControls16));
    EXPECT_TRUE(p.SetControlLock(1, 0));
    EXPECT_FALSE(mPlayer->HasFlag(cPlayer::kFlagControls16)) << "giving control clears flag B";
    EXPECT_FALSE(p.SetPlayerByte(4, 1));
    EXPECT_FALSE(p.GetDetonatorVehicle().IsValid());
    EXPECT_TRUE(p.SetBonusFlag(true));
    EXPECT_TRUE(mPlayer->HasBonusFlag());

    // A buddy's ped takes the bonus mark through its own handle.
    auto* buddy = new cSceneBystander;
    mOwned.push_back(buddy);
    {
        // The scope ends the handle, and with it its hold on the buddy, before the checks on empty
        // handles begin.
        const Ped buddyHandle(buddy);
        EXPECT_TRUE(ScriptPlayer::SetBonusFlag(buddyHandle, true));
        EXPECT_TRUE(buddy->HasBonusFlag());
        EXPECT_TRUE(ScriptPlayer::SetBonusFlag(buddyHandle, false));
        EXPECT_FALSE(buddy->HasBonusFlag());
    }
    EXPECT_FALSE(ScriptPlayer::SetBonusFlag(Ped(), true)) << "empty handle";

    // Shows what an unbound handle answers: 0 for the money, false for commands and yes-or-no
    // queries, and -1 for the zone reset. The last check confirms that the refused scene did not
    // touch the world flag either.
    const ScriptPlayer empty;
    EXPECT_EQ(empty.GetMoney(), 0);
    EXPECT_FALSE(empty.AddMoney(5));
    EXPECT_FALSE(empty.SetArmour(5));
    EXPECT_FALSE(empty.SetCutsceneMode(true));
    EXPECT_FALSE(empty.IsWastedOrBusted());
    EXPECT_FALSE(empty.HasControl());
    EXPECT_EQ(empty.ResetZoneToStart(), -1);
    EXPECT_FALSE(IsWorldSceneFlagSet());
}

// The commands the ambient scripts and odd jobs added: each on a live ped,
// car or the player changes its engine field, read back through the
// engine, or answers its query; on an empty handle it answers false and
// touches nothing.
TEST_F(ScriptPlayerTest, TheJobsCommandsChangeTheirEngineFieldAndNothingOnAnEmptyHandle) {
    // Eight records make 0 to 7 valid handling models, so 5 is taken in the table and 8 is refused
    // afterwards. The object stays in scope for the whole test because the records are read
    // throughout.
    const vehicle_record_bytes::cLoadedVehicleRecords records(std::vector<vehicle_record_bytes::sRecordFields>(8));
    auto* pedObject = new cSceneBystander;
    auto* carObject = new cHotwireCar;
    mOwned.push_back(pedObject);
    mOwned.push_back(carObject);
    carObject->SetAlive();
    const Ped ped(pedObject);
    const Vehicle car(carObject);
    const ScriptPlayer& player = Player();
    // These three lines prepare values the table needs: default palettes 3 and 4 to return to, an
    // AI flag 5 that can be cleared, and a fresh sighting for the offence query.
    pedObject->SetPalettes(3, 4, true);
    pedObject->SetAIFlag(5);
    mPlayer->Wanted().MarkSeen(false);

    // changed is null for a query: its answer is the reading.
    struct sCase {
        const char* name;
        // With live false the command runs on an empty handle made on the spot, with live true on
        // the real one, so one entry covers both.
        std::function<bool(bool live)> command;
        std::function<bool()> changed;
    };
    const sCase cases[] = {
        {"Ped::SetPalettes", [&](bool live) { return (live ? ped : Ped()).SetPalettes(7, 9); },
         [&] {
             const bool set = pedObject->UpperSprite().palette == 7 && pedObject->UpperSprite().palette2 == 7 &&
                              pedObject->LowerSprite().palette == 7 && pedObject->LowerSprite().palette2 == 9;
             // The reading is also taken before the real command has run, and must then stop here.
             // Going on would restore the palettes, which is also why this reading can come out
             // true just once.
             if (!set) return false;
             pedObject->RestorePalettes();
             EXPECT_EQ(pedObject->UpperSprite().palette, 3) << "the defaults stay";
             EXPECT_EQ(pedObject->LowerSprite().palette2, 4) << "the defaults stay";
             return true;
         }},
        {"Ped::SetBleeding", [&](bool live) { return (live ? ped : Ped()).SetBleeding(true); },
         [&] { return pedObject->IsBleeding(); }},
        {"Ped::SetFlagBit20", [&](bool live) { return (live ? ped : Ped()).SetFlagBit20(false); },
         [&] { return !pedObject->IsDismemberable(); }},
        {"Ped::SetFlagBit17", [&](bool live) { return (live ? ped : Ped()).SetFlagBit17(false); },
         [&] { return !pedObject->GetScriptFlag17(); }},
        {"Ped::SetFlagBit29", [&](bool live) { return (live ? ped : Ped()).SetFlagBit29(false); },
         [&] { return !pedObject->FollowsGround(); }},
        {"Ped::SetStatusFlag", [&](bool live) { return (live ? ped : Ped()).SetStatusFlag(true); },
         [&] { return pedObject->GetScriptStatusFlag() == 1; }},
        {"Ped::SetParam874", [&](bool live) { return (live ? ped : Ped()).SetParam874(42); },
         [&] { return pedObject->GetScriptParam() == 42; }},
        {"Ped::SetFlag840Bit3", [&](bool live) { return (live ? ped : Ped()).SetFlag840Bit3(true); },
         [&] { return pedObject->HasStateBit3(); }},
        {"Ped::ClearAIFlag", [&](bool live) { return (live ? ped : Ped()).ClearAIFlag(5); },
         [&] { return !pedObject->TestAIFlag(5); }},
        {"Ped::IsParam855Clear (standing)", [&](bool live) { return (live ? ped : Ped()).IsParam855Clear(); },
         nullptr},
        {"Vehicle::CallSlot123", [&](bool live) { return (live ? car : Vehicle()).CallSlot123(5); },
         [&] { return carObject->GetHandlingModel() == 5; }},
        {"Vehicle::SetHazardLights", [&](bool live) { return (live ? car : Vehicle()).SetHazardLights(true); },
         [&] { return carObject->HasHazardLights(); }},
        {"ScriptPlayer::OnCrimeReported",
         [&](bool live) { return (live ? player : ScriptPlayer()).OnCrimeReported(mHandler->Handle(1)); },
         [&] { return FirstSubscriber(Listener().PlayerEvent(kPlayerEventCrimeReported)) != nullptr; }},
        {"ScriptPlayer::HasFreshOffence (seen now)",
         [&](bool live) { return (live ? player : ScriptPlayer()).HasFreshOffence(); }, nullptr},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.command(false)) << "empty handle";
        // Does double duty: the empty handle changed nothing, and the field did not already hold
        // the wanted value, so the reading after the live call is owed to that call.
        EXPECT_TRUE(!c.changed || !c.changed()) << "nothing touched";
        EXPECT_TRUE(c.command(true));
        EXPECT_TRUE(!c.changed || c.changed());
    }

    // The values the fields cannot take change nothing.
    EXPECT_FALSE(ped.SetParam874(256));
    EXPECT_FALSE(ped.SetPalettes(-1, 2));
    EXPECT_FALSE(ped.ClearAIFlag(cPed::kAIFlagCount));
    EXPECT_FALSE(car.CallSlot123(8)) << "no record";
    EXPECT_EQ(pedObject->GetScriptParam(), 42);
    EXPECT_EQ(carObject->GetHandlingModel(), 5);
    pedObject->SetSpeedIndex(2);
    EXPECT_FALSE(ped.IsParam855Clear()) << "walking";
    // The table drove these switches one way; here they go the other, so that a setter ignoring
    // its argument would be caught.
    EXPECT_TRUE(ped.SetFlagBit20(true));
    EXPECT_TRUE(pedObject->IsDismemberable());
    EXPECT_TRUE(ped.SetFlagBit17(true));
    EXPECT_TRUE(pedObject->GetScriptFlag17());
    EXPECT_TRUE(ped.SetFlagBit29(true));
    EXPECT_TRUE(pedObject->FollowsGround());
    EXPECT_TRUE(ped.SetStatusFlag(false));
    EXPECT_EQ(pedObject->GetScriptStatusFlag(), 0);
    EXPECT_TRUE(car.SetHazardLights(false));
    EXPECT_FALSE(carObject->HasHazardLights());
}

// The limits are inclusive: a sighting 4 frames old still counts and one 5 frames old does not,
// one star counts and two do not. A suspended record never qualifies, even when the player has
// just been seen.
TEST_F(ScriptPlayerTest, AFreshOffenceIsASightingWithinFourFramesOfAtMostOneUnpaidLevelNotSuspended) {
    cWanted& wanted = mPlayer->Wanted();
    struct sCase {
        const char* name;
        int32_t level;
        int32_t framesSinceSighting;
        bool fresh;
    };
    const sCase cases[] = {
        {"unwanted, seen now", 0, 0, true},
        {"one star, seen 4 frames ago", 1, 4, true},
        {"one star, seen 5 frames ago", 1, 5, false},
        {"two stars, seen now", 2, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record fully before the row sets its level, so neither the stars nor the
        // state of the previous row carries over.
        wanted.SetLevel(0, false, true);
        wanted.SetLevel(c.level, false, false);
        // The sighting comes after the level is set, and the frames run after it are then exactly
        // its age.
        wanted.MarkSeen(false);
        for (int32_t frame = 0; frame < c.framesSinceSighting; ++frame) RunFrame();
        EXPECT_EQ(Player().HasFreshOffence(), c.fresh);
    }
    wanted.SetLevel(1, false, false);
    // Going from one star to none with the third argument false leaves the record suspended, where
    // true would have cleared it. This is how the last case gets a level of 0 that still must not
    // count.
    wanted.SetLevel(0, false, false);
    ASSERT_EQ(wanted.State(), cWanted::kStateSuspended);
    wanted.MarkSeen(false);
    EXPECT_FALSE(Player().HasFreshOffence()) << "suspended";
    wanted.SetLevel(0, false, true);
}

}  // namespace
