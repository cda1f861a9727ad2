#include "tests/script/runtime/ScriptInjectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/Garages.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/Pickups.h"
#include "gui/hud/Counter.h"
#include "gui/hud/HudTexts.h"
#include "gui/map/Radar.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "script/library/Racer.h"
#include "script/runtime/BridgeWaitKinds.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/EntityWaitKinds.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudWaitKinds.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/PdaWaitKinds.h"
#include "script/runtime/PlayerWaitKinds.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/SequenceWaitKinds.h"
#include "script/runtime/ServiceWaitKinds.h"
#include "shell/MoviePlayer.h"
#include "shell/MovieWaitKind.h"

namespace {

// The timer is due once the script frame counter reaches its frame.
int32_t RunFramesUntilDue(const sScriptWait& wait) {
    return std::max(1, static_cast<int32_t>(static_cast<uint32_t>(wait.dueFrame) - ScriptFrameCounter()));
}

// Already in the dispatcher's ring: the next frame delivers it.
int32_t RunOneFrame(const sScriptWait&) { return 1; }

// A death goes through the kill path (with the kill broadcast), damage
// through the damage notification; the other words are posted as their
// engine sites post them. The player's death is posted only: his kill
// starts the wasted sequence, which no test of a wait runs through.
int32_t FireEntityEvent(const sScriptWait& wait) {
    auto* entity = wait.owner.Get<cEntity>();
    if (entity == nullptr || entity->Listener() == nullptr) return -1;
    const bool player = IsPlayerTypeId(entity->GetTypeId());
    switch (wait.word) {
        case kEntityEventDeath:
            if (player) break;
            return entity->Kill() ? 1 : -1;
        case kEntityEventDamaged: entity->OnDamaged({.amount = 1, .damageKind = kDamageFists}); return 1;
        default: break;
    }
    PostEvent(entity->Listener()->Event(wait.word));
    return 1;
}

// Moves the entity onto the target, or a unit beyond the distance; the
// next frame's trigger test posts the word, which the frame after delivers
// (the dispatch runs before the world's update).
int32_t MoveAgainstTarget(const sScriptWait& wait) {
    auto* entity = wait.owner.Get<cEntity>();
    const sDistanceTrigger* trigger = entity ? FindProximityTrigger(*entity, wait.word) : nullptr;
    if (trigger == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    sFixedVector target{trigger->x, trigger->y, 0};
    if (!trigger->pointFlag) target = trigger->other.Get<cEntity>()->GetPosition();
    const auto distance = static_cast<int32_t>(std::sqrt(static_cast<double>(trigger->distanceSquared) * kFixedOne));
    const int32_t away = trigger->kind == sDistanceTrigger::kNear ? 0 : distance + kFixedOne;
    entity->SetPosition({target.x + away, target.y, entity->GetPosition().z});
    return 2;
}

// Moves the entity to the area's centre or well beyond its edge, whichever
// makes the trigger's test turn as its kind waits for; delivered as the
// proximity triggers' words are. A trigger whose
// state already stands where its crossing leads cannot be fired by one
// move.
int32_t MoveAcrossArea(const sScriptWait& wait) {
    auto* entity = wait.owner.Get<cEntity>();
    const sAreaTrigger* trigger = entity ? FindAreaTrigger(*entity, wait.word) : nullptr;
    const auto* area = trigger ? trigger->primitive.Get<iPosition>() : nullptr;
    if (area == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    const bool firesOnEntry = (trigger->kind & (1 | 4 | 16)) != 0;
    if (firesOnEntry == (trigger->inside != 0)) return -1;
    sFixedVector centre{};
    area->GetPosition(centre);
    int32_t radius = 0;
    int32_t halfX = 0;
    int32_t halfY = 0;
    area->GetRadius(radius);
    area->GetHalfSizes(halfX, halfY);
    const bool toCentre = (trigger->kind & (1 | 4 | 32)) != 0;
    const int32_t away = toCentre ? 0 : std::max({radius, halfX, halfY}) + 4 * kFixedOne;
    entity->SetPosition({centre.x + away, centre.y, entity->GetPosition().z});
    return 2;
}

// Moves the player onto the point, or one unit beyond its square when he is
// inside; its owner's next update reports it.
int32_t MovePlayerToTriggerPoint(const sScriptWait& wait) {
    const auto* list = wait.owner.Get<ProximityTriggerList>();
    cPlayer* player = PlayerTable().Current();
    if (list == nullptr || player == nullptr) return -1;
    const int32_t index = list->FindPoint(wait.word);
    if (wait.outlook == eWaitOutlook::kCannotFire || index >= list->ActiveCount()) return -1;
    const ProximityTriggerList::sPoint& point = list->Points()[index];
    const int32_t away = point.inside != 0 ? list->HalfSize() + 4096 : 0;
    player->SetPosition({point.x + away, point.y, player->GetPosition().z});
    return 1;
}

// The engine paths of the vehicle words: a bomb fitted, a respray, a hit
// that sets off the alarm of a marked vehicle whose engine is off, and fire
// catching; the launch's hop, the range check's word and the arrest's stop
// are posted as their sites post them. Delivered at the next dispatch.
int32_t FireVehicleEvent(const sScriptWait& wait) {
    auto* vehicle = dynamic_cast<cVehicle*>(wait.owner.Get<cEntity>());
    if (vehicle == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    switch (wait.word) {
        case kVehicleEventBombFitted: PostBombFitted(*vehicle); return 1;
        case kVehicleEventResprayed: vehicle->Respray(); return 1;
        case kVehicleEventDamagedWhileMarked:
            if (!vehicle->IsMarked() || vehicle->IsEngineRunning()) return -1;
            vehicle->OnDamaged({.amount = 1, .damageKind = cVehicle::kDamageCollision});
            return 1;
        case kVehicleEventCaughtFire: vehicle->SetOnFire(nullptr); return 1;
        case kVehicleEventHopped:
        case kVehicleEventOutOfRange:
        case kVehicleEventArrestAttempt: PostVehicleEvent(*vehicle, static_cast<eVehicleEvent>(wait.word)); return 1;
        default: return -1;
    }
}

// A ped catches fire through its own path; the other ped words are posted
// as the ped's code posts them. Delivered at the next dispatch.
int32_t FirePedEvent(const sScriptWait& wait) {
    auto* ped = dynamic_cast<cPed*>(wait.owner.Get<cEntity>());
    if (ped == nullptr || ped->GetPedListener() == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    if (wait.word == kPedEventSetOnFire && !ped->IsOnFire()) {
        ped->SetOnFire(nullptr);
        return ped->IsOnFire() ? 1 : -1;
    }
    ped->PostPedEvent(wait.word);
    return 1;
}

// The player's death and arrest come through the engine's own paths (an
// arrest, health 0), a crime report through a crime the wanted record
// takes; a mini-game ends by its screen writing the result (pass) and
// ending, which the script hears at once; the other words are posted as
// the player's code posts them.
int32_t FirePlayerEvent(const sScriptWait& wait) {
    auto* player = dynamic_cast<cPlayer*>(wait.owner.Get<cEntity>());
    if (player == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    if (wait.word == kMiniGameWaitWord) {
        auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
        if (app == nullptr || app->Task() == nullptr) return -1;
        app->Finish(Gui::cPdaApp::kResultPass);
        return 1;
    }
    if (wait.word == kPlayerEventBusted) {
        if (player->IsRespawnSequenceRunning()) return -1;
        player->Bust();
        return 1;
    }
    if (wait.word == kPlayerEventCrimeReported) {
        constexpr int32_t kAssault = 4;
        player->Wanted().ReportCrime(kAssault, player->GetPosition());
        return 1;
    }
    player->PostPlayerEvent(wait.word);
    return 1;
}

// The player walks onto the pickup; it is taken at its next update.
int32_t CollectPickup(const sScriptWait& wait) {
    auto* pickup = dynamic_cast<cBasePickup*>(wait.owner.Get<cEntity>());
    cPlayer* player = PlayerTable().Get(0);
    if (pickup == nullptr || player == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    player->SetPosition(pickup->GetPosition());
    return 2;
}

// The player taps the help shown: the box calls its callback at once. A
// queued help waits for the one shown to go.
int32_t TapHelp(const sScriptWait& wait) {
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    if (wait.word != kHelpShownWord || !help.IsShowing()) return -1;
    help.Dismiss();
    return 0;
}

// A clock counter runs out when its count is set to its end; the counter's
// update calls the handle within the frame. A count follows the script's
// own word, which no injector writes.
int32_t ExpireHudCounter(const sScriptWait& wait) {
    if (wait.word == kMapDestinationWord) {
        if (wait.outlook == eWaitOutlook::kCannotFire) return -1;
        Radar().Route().CompleteTaxiRequest();
        return 0;
    }
    auto* counter = dynamic_cast<Gui::cCounter*>(wait.owner.Get<cProcess>());
    if (counter == nullptr || counter->ValueSource() == nullptr) return -1;
    switch (counter->Style()) {
        case Gui::cCounter::kStyleCountUp:
        case Gui::cCounter::kStyleCountUpHundredths: counter->SetValue(*counter->ValueSource()); return 1;
        case Gui::cCounter::kStyleCountDown:
        case Gui::cCounter::kStyleCountDownHundredths: counter->SetValue(0); return 1;
        default: return -1;
    }
}

constexpr int32_t kDaysPerWeek = 7;

// The alarm ends when the clock passes its end on the HUD: the clock is set
// there and the PDA's next clock update calls the handle.
int32_t EndAlarm() {
    Gui::cPda& pda = Pda();
    if (!pda.IsAlarmActive() && pda.AlarmStart() == pda.AlarmEnd()) return -1;
    cTimeCycle& clock = TimeCycle();
    // A window past midnight ends on the day after the alarm's.
    const bool nextDay = pda.AlarmEnd() < pda.AlarmStart();
    clock.SetDayOfWeek(nextDay ? (pda.AlarmDay() + 1) % kDaysPerWeek : pda.AlarmDay());
    clock.SetClock(pda.AlarmEnd(), true);
    return 1;
}

// Each as the PDA's screens and elements call it: the mail screen, the
// HUD's element, the marker, the heart monitor, the dragon dance, the crane
// app and the HUD's buttons; the two script words are posted.
int32_t FirePdaWait(const sScriptWait& wait) {
    if (wait.outlook == eWaitOutlook::kCannotFire) return -1;
    iPdaScriptFields& fields = PdaScriptFields();
    switch (wait.word) {
        case kPdaMailRead:
        case kPdaMailClosed: {
            EmailStore* store = FindEmailStore();
            if (store == nullptr) return -1;
            if (wait.word == kPdaMailRead) {
                store->FireReadCallback();
            } else {
                store->FireClosedCallback();
            }
            return 0;
        }
        case kPdaAlarmEnds: return EndAlarm();
        case kPdaMiniGameTap: FirePdaMiniGameTap(); return 0;
        case kPdaHudElementEvent: FireHudElementEvent(); return 0;
        case kPdaAtMarker: FirePdaMarkerCallback(); return 0;
        case kPdaEventA: PostEvent(fields.ScriptEventA()); return 1;
        case kPdaEventB: PostEvent(fields.ScriptEventB()); return 1;
        case kPdaPatientFlatlined: FireEvent(fields.ParamedicArrestStartedEvent(), kFireCall); return 0;
        case kPdaPatientRevived: FireEvent(fields.ParamedicArrestEndedEvent(), kFireCall); return 0;
        case kPdaDanceMove: Pda().FireDragonDanceCallback(); return 0;
        case kPdaCraneLeft: FireCraneTiltCallback(-1.0f); return 0;
        case kPdaCraneCentre: FireCraneTiltCallback(0.0f); return 0;
        case kPdaCraneRight: FireCraneTiltCallback(1.0f); return 0;
        case kPdaCraneMagnetOn: FireCraneMagnetCallback(true); return 0;
        case kPdaCraneMagnetOff: FireCraneMagnetCallback(false); return 0;
        case kPdaHudAction: FireHudActionCallback(); return 0;
        case kPdaHudQuit: FireHudQuitCallback(); return 0;
        case kPdaSonarTap: FireHudSonarTapCallback(); return 0;
        default: return -1;
    }
}

// The race's and the racers' words as the race posts them.
int32_t PostRaceEvent(const sScriptWait& wait) {
    auto* racer = dynamic_cast<cRacer*>(ScriptProbe().ProcessById(wait.ownerProcess));
    if (racer == nullptr || (wait.word >= kRaceStartWord && racer->race == nullptr)) return -1;
    PostEvent(RaceEventWord(*racer, wait.word));
    return 1;
}

// Every read on its way is waited for; the next update posts the event,
// which the frame's dispatch delivers (the vehicles update before it).
int32_t LoadModels(const sScriptWait&) {
    ResourceManager().Flush();
    return 2;
}

// The timer is made due now: its duration becomes a millisecond short of
// the time it has run, so the next process step fires it. One that has
// run less than two milliseconds gets one, due once the clock has moved on
// (the frame after at the latest, a frame lasting longer than that).
int32_t RingRealTimer(const sScriptWait& wait) {
    if (wait.outlook == eWaitOutlook::kCannotFire) return -1;
    cGame& game = Game();
    const uint32_t ran = RealTimeMilliseconds() - game.RealTimerStart();
    game.SetRealTimer(ran >= 2 ? ran - 1 : 1, game.RealTimerHandle());
    return ran >= 2 ? 1 : 2;
}

// A screen taking over ends the deal; the storage screen closes. Both call
// their handle at once.
int32_t EndTrade(const sScriptWait& wait) {
    if (wait.outlook == eWaitOutlook::kCannotFire) return -1;
    if (wait.word == kTradeDealWord) {
        TradeMgr().EndDeal();
    } else {
        TradeMgr().CloseStorage(false);
    }
    return 0;
}

// The opening's end: the pickup's next update opens the crate and calls
// the handle.
int32_t OpenContainer(const sScriptWait& wait) {
    auto* pickup = dynamic_cast<cBasePickup*>(wait.owner.Get<cEntity>());
    if (pickup == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    pickup->SetPickupState(cBasePickup::kContainerOpened);
    return 1;
}

// The door goes up a step a frame; the frame after it is up calls the
// handle.
int32_t OpenGarage(const sScriptWait& wait) {
    cGarageMgr* garages = GarageMgr();
    if (garages == nullptr || wait.word >= garages->Count() || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    sGarage& garage = garages->Garage(wait.word);
    OpenGarageDoor(garage);
    return (sGarage::kDoorOpenOffset - garage.doorOffset) / sGarage::kDoorStep + 2;
}

int32_t PostCollectiveEvent(const sScriptWait& wait) {
    auto* group = wait.owner.Get<cCollective>();
    if (group == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    if (wait.word == kCollectiveKilledWord) {
        group->PostMemberKilled();
    } else {
        group->PostMemberLeftBehind();
    }
    return 1;
}

// The frames a switch back to the HUD takes, its transition included, with
// the frame that then calls the vigilante computer's handle.
constexpr int32_t kBackToHudFrames = 40;

// The screens' answers: the race menu's choice (the one selected) or its
// cancel, both at once; the vigilante computer's close, whose handle comes
// once the PDA is back on the HUD.
int32_t AnswerFrontend(const sScriptWait& wait) {
    if (wait.outlook == eWaitOutlook::kCannotFire) return -1;
    switch (wait.word) {
        case kRaceSelectWord: return SelectRaceSelectEntry(RaceSelectMenu().selectedIndex) ? 0 : -1;
        case kRaceCancelWord: CancelRaceSelectMenu(); return 0;
        case kVigilanteWord:
            if (VigilanteComputer().callbackPending == 0) {
                CloseVigilanteComputer(sVigilanteComputer::kNoChoice);
                CurrentScreen().OpenApp(iCurrentScreen::kHudAppId);
            }
            return kBackToHudFrames;
        default: return -1;
    }
}

// The stash screen's or the evidence-drop game's answer. The task's handle
// (0) is handed on when a stash opens and fires with the task, whose wait
// the player's kind lists.
int32_t AnswerStash(const sScriptWait& wait) {
    if (wait.word == 0 || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    DumpsterStash::FireHandle(wait.word);
    return 0;
}

// The frame's movie check: with no movie playing it calls the handle.
int32_t EndMovie(const sScriptWait&) {
    if (IsMoviePlaying()) StopMovie();
    MovieCheck();
    return 0;
}

void SetInjector(const char* kind, tWaitInjector injector) {
    cScriptProbe& probe = ScriptProbe();
    probe.SetInjector(probe.FindWaitKind(kind), injector);
}

}  // namespace

void RegisterScriptInjectors() {
    // The kinds that higher layers register, here at once so that each has
    // its key.
    ScriptProbe().RegisterWaitKind(RaceEventWaitKind());
    ScriptProbe().RegisterWaitKind(MovieWaitKind());
    SetInjector("frame timer", RunFramesUntilDue);
    SetInjector("posted event", RunOneFrame);
    SetInjector("entity event", FireEntityEvent);
    SetInjector("proximity trigger", MoveAgainstTarget);
    SetInjector("area trigger", MoveAcrossArea);
    SetInjector("trigger list", MovePlayerToTriggerPoint);
    SetInjector("vehicle event", FireVehicleEvent);
    SetInjector("ped event", FirePedEvent);
    SetInjector("dive finished", FirePedEvent);
    SetInjector("player event", FirePlayerEvent);
    SetInjector("pickup event", CollectPickup);
    SetInjector("sequence event", InjectSequenceEvent);
    SetInjector("help box callback", TapHelp);
    SetInjector("HUD element", ExpireHudCounter);
    SetInjector("PDA", FirePdaWait);
    SetInjector("race event", PostRaceEvent);
    SetInjector("models loaded", LoadModels);
    SetInjector("real-time timer", RingRealTimer);
    SetInjector("trade", EndTrade);
    SetInjector("pickup container", OpenContainer);
    SetInjector("garage door", OpenGarage);
    SetInjector("collective event", PostCollectiveEvent);
    SetInjector("front-end bridge", AnswerFrontend);
    SetInjector("dumpster stash", AnswerStash);
    SetInjector("movie", EndMovie);
}
