// A test mission waiting on each wait kind the game has, in the headless
// game: the probe lists the wait, does not call the mission hung while the
// wait can come, and the kind's injector makes it fire (a handle kept by a
// process fires through its holder instead).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Garages.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Collective.h"
#include "engine/peds/CollectiveListener.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Pickups.h"
#include "gui/hud/HudTexts.h"
#include "gui/pda/Pda.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/library/Racer.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/PdaScriptState.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/TradeCommands.h"
#include "shell/MoviePlayer.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

// The numbers and kind names used below must agree with the sample data and with the probe's own
// names. The tests look waits up by text, so a changed name shows up as a missing row.
constexpr int32_t kCivilian = 1;
constexpr int32_t kCarModel = 0;
constexpr uint32_t kRestartedMission = 945;

// Player 0's entity, dereferenced without a check. The set-ups call it after StartGame, and use
// its position to place things at a known distance from the player.
cEntity& PlayerEntity() { return *PlayerTable().Get(0); }

// Waits a few frames, then fires the handle its owner filled.
class cHolder : public cScriptProcess<cHolder, 2> {
public:
    // The owner assigns this after calling Begin. That order works because the handle is fired
    // three frames later, not while the state is being entered.
    cHeldCallbackHandle done{*this};
    void Begin() { SetState(MVK_SCRIPT_FN(cHolder::State_Wait)); }
    // This timer is the holder's only wait, and the one the test looks for under the default
    // holderKind, "frame timer". Firing it runs Callback_Done, which passes the call on to the
    // owner's handle.
    void State_Wait() { WaitFrames(3, MakeCallback(MVK_SCRIPT_FN(cHolder::Callback_Done))); }
    void Callback_Done() { done.Fire(); }
};

// Plays a cut-scene of the sample data with its end event on its owner's
// handle.
class cKindScene : public cScriptSequence<cKindScene, 1, 2> {
public:
    // The ASSERT below returns from Play alone, not from the set-up that called it. If the
    // sequence does not load, the failure is recorded and no callback is set.
    void Play(const sCallbackHandle& end) {
        const int32_t slot = LoadSequence("CSS_Hospital01.seq", 0);
        ASSERT_GE(slot, 0);
        // Event 27 is the number the "sequence end" row searches for in its subject, so the two
        // must change together.
        SetSequenceCallback(slot, 27, end);
        PlaySequence(slot, -1, 0, false, false, true, false);
    }
};

// The mission of every case: its one state sets up the case's wait on
// Callback_Fired; whatever the set-up makes lives as long as the mission.
class cKindWaiter : public cScriptProcess<cKindWaiter, 10> {
public:
    using tSetUp = void (*)(cKindWaiter&);
    // Static because the module starts the mission through Begin, which takes no arguments. The
    // test stores the case's function here before StartModule, and State_Wait calls it.
    static inline tSetUp setUp = nullptr;
    // Static, so the test can read the count without a pointer to the mission. Begin sets it back
    // to zero, so every case counts from its own start.
    static inline int32_t fired = 0;

    // The body runs before the members are destroyed, so the race, scene and holder still exist
    // here. Each handle is checked first because a case fills only some of them, and the event may
    // already have ended the entity.
    ~cKindWaiter() override {
        if (vehicle.IsValid()) vehicle.Delete(0);
        if (ped.IsValid()) ped.Delete(0);
        if (prop.IsValid()) prop.Delete(0);
        if (pickup.IsValid()) pickup.Remove();
        // The next three settings, made by the movie, alarm and dance cases, are held outside the
        // mission. Destroying its members would not undo them, and they would reach into the next
        // case.
        SetMovieDoneCallback({});
        SetScriptClockShown(false);
        Pda().ClearDragonDanceCallback();
    }

    void Begin() {
        fired = 0;
        // Entered after the count is cleared, so a callback that fires too early during the set-up
        // is still counted and caught by the test's check for zero.
        SetState(MVK_SCRIPT_FN(cKindWaiter::State_Wait));
    }
    void State_Wait() { setUp(*this); }
    // Empty on purpose: entering it is what matters, since leaving State_Wait is what sets off the
    // cleanup handle.
    void State_Next() {}
    void Callback_Fired() { ++fired; }
    // A state change: the cleanup runs.
    void Callback_Leave() { SetState(MVK_SCRIPT_FN(cKindWaiter::State_Next)); }
    sCallbackHandle Fired() { return MakeCallback(MVK_SCRIPT_FN(cKindWaiter::Callback_Fired)); }
    // The trigger list's update, once a frame.
    void Tick() {
        // Each call books the next one, so once started the update goes on while the mission
        // lives. It also gives the mission a frame timer wait beside its trigger list, which is
        // why the test picks its row by kind.
        triggers.Update();
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKindWaiter::Tick)));
    }

    Vehicle vehicle;
    Ped ped;
    Entity prop;
    Pickup pickup;
    ModelRequest model;
    HudCounter counter;
    // The counter is given this field's address, so the value has to live in the mission. A local
    // in the set-up would be gone as soon as the set-up returned.
    int32_t counterEnd = 0;
    Location area;
    ProximityTriggerList triggers;
    Collective group;
    // The racer goes first: it leaves its race.
    std::unique_ptr<sRace> race;
    // Members are destroyed in reverse order of declaration. Keeping the racer below the race is
    // what makes it go first, so the two lines must not be swapped.
    std::unique_ptr<cRacer> racer;
    std::unique_ptr<cHolder> holder;
    std::unique_ptr<cKindScene> scene;
};

cScriptModule<cKindWaiter, &cKindWaiter::Begin> gKindModule("CKindWaiter");

// Waits for a vehicle model to stream in, or for two seconds of the wall
// clock, and then enters its last state.
class cSlowWaiter : public cScriptProcess<cSlowWaiter, 4> {
public:
    // Both statics are set by a test before it starts the module: realTimer picks the kind of
    // wait, and modelIndex names the model when the wait is for a load.
    static inline bool realTimer = false;
    static inline int32_t modelIndex = 0;

    void Begin() { SetState(MVK_SCRIPT_FN(cSlowWaiter::State_Wait)); }
    void State_Wait() {
        // One handle serves both branches, so either wait ends in Callback_Done and then in
        // State_Done, the state both tests run towards.
        const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cSlowWaiter::Callback_Done));
        if (realTimer) {
            StartRealTimer();
            SetRealTimer(2000, done);
            return;
        }
        ASSERT_TRUE(mModel.Request(modelIndex));
        // The test must choose a model that is not resident yet. With a loaded one there would be
        // no streaming to wait for, and the case would prove nothing.
        ASSERT_FALSE(mModel.IsLoaded()) << "still on its way";
        OnModelsLoaded(done);
    }
    void Callback_Done() { SetState(MVK_SCRIPT_FN(cSlowWaiter::State_Done)); }
    // Does nothing, but RunUntil looks for this state by the text "cSlowWaiter::State_Done".
    // Renaming it means changing that text in both tests.
    void State_Done() {}

private:
    // A member rather than a local of State_Wait, so the request is held while the model streams
    // in over later frames.
    ModelRequest mModel;
};

cScriptModule<cSlowWaiter, &cSlowWaiter::Begin> gSlowModule("CSlowWaiter");

// A prop that lives in the world until it is killed.
class cTargetProp final : public cEntity {
public:
    static constexpr uint8_t kPropList = 3;
    // Marked alive at construction, so the death, proximity and area cases start with a living
    // entity to watch.
    cTargetProp() : cEntity(kPropList, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// Flush stands between the request and the creation so that the model is in when the vehicle is
// made. A failed ASSERT leaves only this helper: the calling set-up carries on and registers its
// callback on whatever vehicle it has.
void MakeCar(cKindWaiter& w) {
    ASSERT_TRUE(w.model.Request(kCarModel));
    ResourceManager().Flush();
    w.vehicle = creation::CreateVehicle(w.model, 0, -1, 0);
    ASSERT_TRUE(w.vehicle.IsValid());
}

void MakePed(cKindWaiter& w) {
    w.ped = creation::CreatePedDefault(kCivilian, 0);
    ASSERT_TRUE(w.ped.IsValid());
}

// One row of the table below. name only labels failures, while kind and subject find the wait in
// the probe's list.
struct sCase {
    const char* name;
    // Must equal one of the probe's kind names exactly. It is both looked up with FindWaitKind and
    // compared as text by the coverage test.
    const char* kind;
    // Picks the row among the kind's; empty for the first.
    const char* subject;
    cKindWaiter::tSetUp setUp;
    // Frames run between the set-up and the look at the waits.
    int32_t settle = 0;
    // For a handle kept by another process: the kind of the holder's wait
    // that gets it on.
    const char* holderKind = "frame timer";
};

// All rows run in this order in one game, each with a fresh mission. The lambdas become plain
// function pointers, so they can capture nothing: whatever must outlast the set-up goes into the
// mission's fields.
const sCase kCases[] = {
    {"frame timer", "frame timer", "", [](cKindWaiter& w) { WaitFrames(5, w.Fired()); }},
    {"posted event", "posted event", "",
     [](cKindWaiter& w) {
         // Subscribed before the post, so the event already has its listener when it is delivered.
         // The wait looked for is the posted event still on its way.
         OnPdaEventA(w.Fired());
         PostEvent(PdaEventA());
     }},
    {"entity death", "entity event", "killed",
     [](cKindWaiter& w) {
         // The prop is made with a plain new and handed to the mission's field. The mission's
         // destructor deletes it if it is still valid.
         w.prop = Entity(new cTargetProp());
         w.prop.SetPosition(PlayerEntity().GetPosition());
         w.prop.OnDeath(w.Fired());
     }},
    {"held handle", "held handle", "",
     [](cKindWaiter& w) {
         w.holder = std::make_unique<cHolder>();
         w.holder->Begin();
         w.holder->done = w.Fired();
     }},
    {"trip skip tapped", "held handle", "",
     [](cKindWaiter& w) {
         // TripSkip keeps the handle, so the row is a "held handle". The test gets it moving
         // through TripSkip's own help box wait, and the 20 frames give that help line time to
         // come up.
         TripSkip().SetSkipCallback(w.Fired());
         TripSkip().Activate(true);
     },
     20, "help box callback"},
    {"cleanup", "cleanup", "",
     [](cKindWaiter& w) {
         // The cleanup handle runs on a change of state, so it needs something to bring one. The
         // two-frame timer does that through Callback_Leave.
         w.SetCleanupHandle(w.Fired());
         WaitFrames(2, w.MakeCallback(MVK_SCRIPT_FN(cKindWaiter::Callback_Leave)));
     }},
    {"trigger list", "trigger list", "enters",
     [](cKindWaiter& w) {
         const sFixedVector at = PlayerEntity().GetPosition();
         // The point lies 60 units from the player along x, well beyond the 4 units given to the
         // list. The enter handle therefore cannot run before the injector acts.
         const std::array<sFixedVector, 1> points{{{at.x + 60 * kFixedOne, at.y, at.z}}};
         ASSERT_TRUE(w.triggers.Setup(points, 4 * kFixedOne, 0));
         w.triggers.SetEnterHandle(w.Fired());
         // Its owner updates it every frame.
         w.Tick();
     }},
    {"proximity trigger", "proximity trigger", "",
     [](cKindWaiter& w) {
         w.prop = Entity(new cTargetProp());
         const sFixedVector at = PlayerEntity().GetPosition();
         w.prop.SetPosition(at);
         // The prop stands 40 units from the point and the range is 3, so 37 units are left and
         // the trigger stays quiet until it is injected.
         w.prop.OnNearPoint({at.x - 40 * kFixedOne, at.y, 0}, 3 * kFixedOne, w.Fired());
     }},
    {"area trigger", "area trigger", "",
     [](cKindWaiter& w) {
         w.prop = Entity(new cTargetProp());
         const sFixedVector at = PlayerEntity().GetPosition();
         w.prop.SetPosition(at);
         // A circle of radius 5 centred 40 units away leaves the prop 35 units outside its edge,
         // so the case starts with the area not yet entered.
         w.area.SetPrimitive(sAreaPrimitive::MakeCircle(at.x + 40 * kFixedOne, at.y, 5 * kFixedOne));
         w.prop.OnEnterArea(w.area, w.Fired());
     }},
    {"vehicle: bomb fitted", "vehicle event", "bomb fitted",
     [](cKindWaiter& w) {
         MakeCar(w);
         w.vehicle.OnBombFitted(w.Fired());
     }},
    {"vehicle: resprayed", "vehicle event", "resprayed",
     [](cKindWaiter& w) {
         MakeCar(w);
         w.vehicle.OnResprayed(w.Fired());
     }},
    {"vehicle: caught fire", "vehicle event", "caught fire",
     [](cKindWaiter& w) {
         MakeCar(w);
         w.vehicle.OnCatchFire(w.Fired());
     }},
    {"vehicle: stunt", "vehicle event", "stunt",
     [](cKindWaiter& w) {
         MakeCar(w);
         w.vehicle.OnStunt(w.Fired());
     }},
    {"vehicle: damaged while marked", "vehicle event", "damaged while marked",
     [](cKindWaiter& w) {
         MakeCar(w);
         // The vehicle is marked first, since the probe lists this wait as "damaged while marked".
         ASSERT_TRUE(w.vehicle.SetAlarm(1));
         w.vehicle.OnAlarm(w.Fired());
     }},
    {"vehicle: too far", "vehicle event", "too far from the player",
     [](cKindWaiter& w) {
         MakeCar(w);
         w.vehicle.OnTooFarFromPlayer(w.Fired());
     }},
    {"vehicle: arrest stop", "vehicle event", "arrest stop",
     [](cKindWaiter& w) {
         MakeCar(w);
         w.vehicle.OnArrestStop(w.Fired());
     }},
    {"ped: threatened", "ped event", "threatened",
     [](cKindWaiter& w) {
         MakePed(w);
         w.ped.OnThreatened(w.Fired());
     }},
    {"ped: caught fire", "ped event", "caught fire",
     [](cKindWaiter& w) {
         MakePed(w);
         w.ped.OnCaughtFire(w.Fired());
     }},
    {"ped: dive finished", "dive finished", "",
     [](cKindWaiter& w) {
         MakePed(w);
         // The dive has to be under way before its end can be waited for, so a refused dive stops
         // the set-up here.
         ASSERT_TRUE(w.ped.Dive({kFixedOne, 0, 0}, 0, Entity()));
         w.ped.OnDiveFinished(w.Fired());
     }},
    {"player: punch", "player event", "punch", [](cKindWaiter& w) { GetScriptPlayer(0).OnPunch(w.Fired()); }},
    {"pickup collected", "pickup event", "",
     [](cKindWaiter& w) {
         const sFixedVector at = PlayerEntity().GetPosition();
         // Placed 20 units from the player so that it is not collected during the set-up, which
         // would break the test's check that nothing has fired yet.
         w.pickup = creation::CreatePickup(kPickupMoney, {at.x + 20 * kFixedOne, at.y, at.z}, 100, 0, 0);
         ASSERT_TRUE(w.pickup.IsValid());
         w.pickup.OnCollected(w.Fired());
     }},
    {"sequence end", "sequence event", "event 27",
     [](cKindWaiter& w) {
         w.scene = std::make_unique<cKindScene>();
         w.scene->Play(w.Fired());
     }},
    {"help tapped", "help box callback", "",
     [](cKindWaiter& w) {
         // Takes a persistent callback, unlike most rows, which use Fired. The 20 settling frames
         // let the line come up before the waits are listed.
         ShowHelpTextWithCallback(1, 300, true, true, 0, 0,
                                  MakePersistentCallback(&w, MVK_SCRIPT_FN(cKindWaiter::Callback_Fired)));
     },
     20},
    {"mission help tapped", "help box callback", "",
     [](cKindWaiter& w) {
         ShowMissionHelpWithCallback(1, true, 300,
                                     MakePersistentCallback(&w, MVK_SCRIPT_FN(cKindWaiter::Callback_Fired)));
     },
     20},
    {"counter runs out", "HUD element", "expires",
     [](cKindWaiter& w) {
         // Set before Create, which receives the address: the counter starts from 300 and not from
         // the field's initial zero, which would leave nothing to run out.
         w.counterEnd = 300;
         w.counter.Create(10, 10, 2, 0, &w.counterEnd, nullptr, 0);
         w.counter.OnExpired(w.Fired());
     }},
    {"map destination", "HUD element", "destination",
     [](cKindWaiter& w) { RequestGpsTaxiDestination(w.Fired()); }},
    {"mail read", "PDA", "mail: read", [](cKindWaiter& w) { SetEmailReadCallback(w.Fired()); }},
    {"mail closed", "PDA", "mail: closed", [](cKindWaiter& w) { SetEmailClosedCallback(w.Fired()); }},
    {"alarm ends", "PDA", "alarm",
     [](cKindWaiter& w) {
         // The alarm is set relative to the current time of day, from 100 to 200 ahead of it, so
         // the case does not depend on when in the game it runs.
         const int32_t now = GetTimeOfDay();
         SetScriptClockShown(true);
         SetPdaAlarm(now + 100, now + 200, w.Fired());
     }},
    {"mini-game tap", "PDA", "tap hits",
     [](cKindWaiter& w) {
         // The task gets an empty handle of its own, so only the tap handle set on the next line
         // can raise the count. Two frames pass before the waits are listed.
         GetScriptPlayer(0).StartMiniGameTask(60, {});
         SetPdaMiniGameTapHandle(w.Fired());
     },
     2},
    {"HUD element event", "PDA", "HUD element", [](cKindWaiter& w) { OnHudElementEvent(w.Fired()); }},
    {"at the marker", "PDA", "marker", [](cKindWaiter& w) { SetPdaMarkerCallback(w.Fired()); }},
    {"PDA event B", "PDA", "event B", [](cKindWaiter& w) { OnPdaEventB(w.Fired()); }},
    {"patient flatlined", "PDA", "flatlined",
     [](cKindWaiter& w) {
         // The mode is set before the callback, as in the revive, dance and sonar rows, so the
         // display that reports the event is chosen when the handle goes in.
         SetParamedicHudMode();
         OnPatientFlatlined(w.Fired());
     }},
    {"patient revived", "PDA", "revived",
     [](cKindWaiter& w) {
         SetParamedicHudMode();
         OnPatientRevived(w.Fired());
     }},
    {"dance move", "PDA", "dragon dance",
     [](cKindWaiter& w) {
         SetDanceHudMode();
         Pda().SetDragonDanceCallback(w.Fired());
     }},
    {"crane tilted", "PDA", "tilted left",
     [](cKindWaiter& w) {
         OpenCraneApp();
         SetCraneLeftCallback(w.Fired());
     }},
    {"crane magnet", "PDA", "magnet off",
     [](cKindWaiter& w) {
         OpenCraneApp();
         SetCraneMagnetOffCallback(w.Fired());
     }},
    {"HUD action", "PDA", "action pressed", [](cKindWaiter& w) { SetHudActionCallback(w.Fired()); }},
    {"HUD quit", "PDA", "quit pressed", [](cKindWaiter& w) { SetHudQuitCallback(w.Fired()); }},
    {"sonar tapped", "PDA", "sonar",
     [](cKindWaiter& w) {
         SetHudSonarMode();
         SetHudSonarTapCallback(w.Fired());
     },
     5},
    {"racer checkpoint", "race event", "checkpoint",
     [](cKindWaiter& w) {
         // The checkpoint event belongs to the racer itself, so no race is needed here. The next
         // row needs both, because the start event belongs to the race.
         w.racer = std::make_unique<cRacer>();
         SubscribeEvent(w.racer->onCheckpoint, w.Fired());
     }},
    {"race start", "race event", "start",
     [](cKindWaiter& w) {
         MakePed(w);
         w.race = std::make_unique<sRace>();
         w.racer = std::make_unique<cRacer>();
         ASSERT_TRUE(w.racer->Join(*w.race, w.ped));
         SubscribeEvent(w.race->onRaceStart, w.Fired());
     }},
    {"models loaded", "models loaded", "",
     [](cKindWaiter& w) {
         // MakeCar flushes after this same request. Here that step is left out, because the load
         // itself is what the mission waits for.
         ASSERT_TRUE(w.model.Request(kCarModel));
         OnModelsLoaded(w.Fired());
     }},
    {"real-time timer", "real-time timer", "",
     [](cKindWaiter& w) {
         StartRealTimer();
         SetRealTimer(2000, w.Fired());
     }},
    {"storage closes", "trade", "storage", [](cKindWaiter& w) { OpenStashScreen(w.Fired(), 0, false); }},
    {"deal ends", "trade", "deal", [](cKindWaiter& w) { StartDealerTrade(w.Fired(), 1, 0, 0, 0, 0); }},
    {"container opened", "pickup container", "",
     [](cKindWaiter& w) {
         const sFixedVector at = PlayerEntity().GetPosition();
         w.pickup = creation::CreatePickup(kPickupMoney, {at.x + 20 * kFixedOne, at.y, at.z}, 100, 0, 0);
         ASSERT_TRUE(w.pickup.IsValid());
         // The container is added to an existing pickup and the handle goes on last. Each step
         // relies on the one before, so each is asserted.
         ASSERT_TRUE(w.pickup.CreateContainer(0));
         ASSERT_TRUE(w.pickup.OnStashOpened(w.Fired()));
     }},
    {"garage door up", "garage door", "",
     [](cKindWaiter& w) {
         ASSERT_NE(GarageMgr(), nullptr);
         // Guards the use of garage 0 two lines down: with an empty list that index would be out
         // of range.
         ASSERT_GT(GarageMgr()->Count(), 0u);
         // As the garage commands will hand it over.
         GarageMgr()->Garage(0).openedCallback = w.Fired();
     }},
    {"group member killed", "collective event", "killed",
     [](cKindWaiter& w) {
         MakePed(w);
         ASSERT_TRUE(w.group.Create());
         ASSERT_TRUE(w.group.AddMember(w.ped));
         SubscribeEvent(w.group.GetCollective()->GetOrCreateListener().MemberKilled(), w.Fired());
     }},
    {"race menu", "front-end bridge", "race chosen",
     [](cKindWaiter& w) {
         // The menu is emptied and given one entry before it opens. Both callbacks are Fired, so
         // either outcome counts, and the subject "race chosen" tells the two waits apart.
         ResetRaceSelectMenu(0, 0);
         AddRaceSelectEntry(1, 1, 1, nullptr, 0);
         OpenRaceSelectMenu(0, w.Fired(), w.Fired());
     }},
    {"vigilante computer", "front-end bridge", "vigilante",
     [](cKindWaiter& w) { OpenVigilanteComputer(w.Fired()); }},
    {"stash answer", "dumpster stash", "handle 1",
     [](cKindWaiter& w) {
         // Handle number 1 matches the subject "handle 1". It is set before the app opens, so the
         // screen finds it in place.
         DumpsterStash::SetHandle(1, w.Fired());
         CurrentScreen().OpenApp(sDumpsterStashRecord::kStashAppId);
     }},
    {"movie finished", "movie", "", [](cKindWaiter& w) { SetMovieDoneCallback(w.Fired()); }},
};

class ScriptWaitKindsGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(7, error)) << error;
        // Straight in the mission slot: the director stays out of it.
        MissionDirector().SetMissionActive(true);
    }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // names of the holders the probe did not know.
    void TearDown() override { EXPECT_EQ(mRunner.UnknownHolders(), std::vector<std::string>{}); }

    // The case's row among the mission process's waits.
    static const sScriptWait* Row(const std::vector<sScriptWait>& waits, const sCase& c) {
        const uint32_t kind = ScriptProbe().FindWaitKind(c.kind);
        // An empty subject is found at position 0 of any string, so such a case takes the first
        // row of its kind. The pointer returned points into the caller's vector, which must stay
        // alive and unchanged while it is used.
        const auto found = std::ranges::find_if(waits, [&](const sScriptWait& wait) {
            return wait.kind == kind && wait.subject.find(c.subject) != std::string::npos;
        });
        return found != waits.end() ? &*found : nullptr;
    }

    // The next case starts on the HUD, as the game runs.
    void BackToHud() {
        iCurrentScreen& screen = CurrentScreen();
        constexpr int32_t kHud = iCurrentScreen::kHudAppId;
        for (int32_t frame = 0; frame < 200; ++frame) {
            // Being on the HUD is not enough while a switch is running or pending, since that
            // switch could still take the screen away in the next case.
            const bool settled = !screen.IsAppSwitching() && !screen.IsSwitchPending();
            if (settled && screen.GetCurrentAppId() == kHud) return;
            // A screen asked for by the case may come up after the HUD was.
            if (screen.GetNextAppId() != kHud) screen.OpenApp(kHud);
            mRunner.RunFrames(1);
        }
        // Reached after 200 frames without a settled HUD. The failure is not fatal, so the
        // remaining cases still run.
        ADD_FAILURE() << "the HUD did not come back";
    }

    cHeadlessScriptRunner mRunner;
    OverlayDescriptor mDescriptor{0, OverlayManager::kMissionSlot, 0, &gKindModule};
};

TEST_F(ScriptWaitKindsGameTest, EveryKindOfTheGameHasACaseBelow) {
    cScriptProbe& probe = ScriptProbe();
    for (uint32_t kind = 0; kind < probe.WaitKindCount(); ++kind) {
        const std::string_view name = probe.WaitKindName(kind);
        // A kind added to the probe without a row in the table fails here, and the message gives
        // its name.
        EXPECT_TRUE(std::ranges::any_of(kCases, [name](const sCase& c) { return name == c.kind; })) << name;
    }
}

TEST_F(ScriptWaitKindsGameTest, AMissionWaitingOnEachKindIsListedNotHungAndFiredThroughTheInjector) {
    cScriptProbe& probe = ScriptProbe();
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Must come before StartModule, because the mission's first state calls this function.
        cKindWaiter::setUp = c.setUp;
        ASSERT_TRUE(mRunner.StartModule(mDescriptor));
        if (c.settle > 0) mRunner.RunFrames(c.settle);
        // The reference is good only until StopModule, so all listing and firing happens before
        // that call.
        const cScriptProcessBase& mission = *gKindModule.MainProcess();
        const std::vector<sScriptWait> waits = probe.ListWaits(mission);
        const sScriptWait* row = Row(waits, c);
        ASSERT_NE(row, nullptr) << probe.Report();
        const sScriptWait wait = *row;
        SCOPED_TRACE(probe.Describe(wait));
        const cScriptProbe::sHangReport hang = probe.CheckMission();
        EXPECT_FALSE(hang.hung) << hang.text;
        // Catches a set-up, or the settling frames, setting off the callback unaided. The later
        // check would then pass without the injector having done anything.
        EXPECT_EQ(cKindWaiter::fired, 0) << "before its event";
        if (wait.outlook == eWaitOutlook::kThroughHolder) {
            // A kept handle fires when its holder gets on: through the
            // holder's own wait.
            EXPECT_FALSE(probe.IsInjectable(wait));
            ASSERT_NE(wait.holder, nullptr);
            const std::vector<sScriptWait> held = probe.ListWaits(*wait.holder);
            const uint32_t kind = probe.FindWaitKind(c.holderKind);
            const auto onward = std::ranges::find_if(held, [kind](const sScriptWait& w) { return w.kind == kind; });
            ASSERT_NE(onward, held.end()) << probe.Report();
            EXPECT_TRUE(mRunner.Fire(*onward));
        } else {
            EXPECT_EQ(wait.outlook, eWaitOutlook::kCanFire);
            ASSERT_TRUE(probe.IsInjectable(wait));
            EXPECT_TRUE(mRunner.Fire(wait));
        }
        // Asks for at least one call, not exactly one, so an event that reports more than once
        // still passes.
        EXPECT_GT(cKindWaiter::fired, 0);
        // The mission goes first, taking its entities and callbacks with it, and only then is the
        // HUD brought back. A live mission could otherwise still act on the screen.
        mRunner.StopModule();
        BackToHud();
    }
}

// The restarter's offer line waits for the player's tap, which the help
// box's injector gives: the mission is launched again.
TEST_F(ScriptWaitKindsGameTest, TheRestartOfferIsAHelpLineThatItsInjectorTaps) {
    // The offer is made once no mission runs.
    MissionDirector().SetMissionActive(false);
    cMissionRestarter& restarter = MissionRestarter();
    restarter.Offer(kRestartedMission, PlayerEntity().GetPosition(), nullptr);
    // Waits up to 60 frames for both the restarter and the help text to report the line, since a
    // tap needs a line that is really showing. The ASSERT after the loop catches an offer that
    // never came.
    for (int32_t frame = 0; frame < 60 && !(restarter.IsHelpShown() && TheHelpText().IsShowing()); ++frame) {
        mRunner.RunFrames(1);
    }
    ASSERT_TRUE(restarter.IsHelpShown());
    cScriptProbe& probe = ScriptProbe();
    const uint32_t kind = probe.FindWaitKind("help box callback");
    // The restarter is listed directly, as a process with waits of its own; no mission module is
    // started in this test.
    const std::vector<sScriptWait> waits = probe.ListWaits(restarter);
    const auto tap = std::ranges::find_if(waits, [kind](const sScriptWait& wait) { return wait.kind == kind; });
    ASSERT_NE(tap, waits.end()) << probe.Report();
    EXPECT_STREQ(tap->callback, "cMissionRestarter::ReLaunchMission");
    EXPECT_EQ(tap->outlook, eWaitOutlook::kCanFire);
    ASSERT_TRUE(mRunner.Fire(*tap));
    EXPECT_FALSE(restarter.IsHelpShown()) << "the line went with the tap";
}

// A state waiting for a model on its way waits for the load; the model
// comes in some frames later.
TEST_F(ScriptWaitKindsGameTest, AMissionWaitingForAModelToStreamIsNotHungUntilItComes) {
    // A model of the table that is not in yet.
    cSlowWaiter::realTimer = false;
    // Stands for "none found": the loop runs while it is negative, and the ASSERT after it stops
    // the test if none of the 64 indexes would do.
    cSlowWaiter::modelIndex = -1;
    for (int32_t index = 0; index < 64 && cSlowWaiter::modelIndex < 0; ++index) {
        ModelRequest probe;
        // The order matters: models that are resident or pending are ruled out before Request is
        // called, so the search asks only for ones that would really have to stream.
        if (!VehicleInfoManager().IsModelResident(index) && !VehicleInfoManager().IsModelPending(index) &&
            probe.Request(index) && !probe.IsLoaded()) {
            cSlowWaiter::modelIndex = index;
        }
    }
    ASSERT_GE(cSlowWaiter::modelIndex, 0);
    OverlayDescriptor slow{0, OverlayManager::kMissionSlot, 0, &gSlowModule};
    ASSERT_TRUE(mRunner.StartModule(slow));
    const std::vector<sScriptWait> waits = ScriptProbe().ListWaits(*gSlowModule.MainProcess());
    // The state sets up a single wait, so exactly one is expected. Being fatal, the check also
    // protects the use of waits[0] below.
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_STREQ(ScriptProbe().WaitKindName(waits[0].kind), "models loaded");
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cSlowWaiter::State_Done", 30);
    EXPECT_EQ(run.stop, cHeadlessScriptRunner::eStop::kStateEntered) << run.report;
    // Ending on the first frame would mean the model was already there, and the streaming wait
    // would not have been tried at all.
    EXPECT_GT(run.frames, 1) << "the load takes frames";
    mRunner.StopModule();
}

// Two seconds of the wall clock are 61 frames of the test's clock: not hung
// on any of them.
TEST_F(ScriptWaitKindsGameTest, AMissionWaitingForTheRealTimeTimerIsNotHungUntilItRings) {
    cSlowWaiter::realTimer = true;
    OverlayDescriptor slow{0, OverlayManager::kMissionSlot, 0, &gSlowModule};
    ASSERT_TRUE(mRunner.StartModule(slow));
    // The limit of 70 leaves nine frames beyond the expected 61, so a timer that never rings ends
    // the run with another stop reason and its report.
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cSlowWaiter::State_Done", 70);
    // The flag is static and outlives this test, so it is put back before the results are checked.
    cSlowWaiter::realTimer = false;
    EXPECT_EQ(run.stop, cHeadlessScriptRunner::eStop::kStateEntered) << run.report;
    // The lower bound shows that the timer did not ring early: reaching the last state is not
    // enough if the two seconds were cut short.
    EXPECT_GT(run.frames, 59);
    mRunner.StopModule();
}

}  // namespace
