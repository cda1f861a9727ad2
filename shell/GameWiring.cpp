/*
 * Connects the interfaces of the lower layers with the objects that answer them, then registers
 * the game's script modules. WireGameLayers does it in one pass: the seams first, then the module
 * table, and last the movie's wait kind for the script probe. Most answers are small adapters made
 * by Answer; the PDA and the director's adapter are registered by hand because one object serves
 * several interfaces. The adapters defined here forward to the shell's movie functions and to the
 * mission restarter, and keep no state themselves.
 */
#include "shell/GameWiring.h"

#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameInput.h"
#include "engine/core/HudCounters.h"
#include "engine/core/HudRequests.h"
#include "engine/core/MailDelivery.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/RadarRequests.h"
#include "engine/core/ScreenLayer.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/ServicesRequests.h"
#include "engine/foundation/FontVariant.h"
#include "engine/foundation/GestureRecogniser.h"
#include "engine/foundation/PadReset.h"
#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/ControlSettings.h"
#include "engine/peds/PlayerInput.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GestureTrail.h"
#include "engine/renderer/ModelCache.h"
#include "gui/controls/ControlsInput.h"
#include "gui/controls/Pads.h"
#include "gui/controls/PlatformInput.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/Settings.h"
#include "gui/hud/Counter.h"
#include "gui/hud/HudAnswers.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/HudTexts.h"
#include "gui/map/GpsRouteAnswers.h"
#include "gui/map/MapWorldPlaces.h"
#include "gui/map/Radar.h"
#include "gui/minigames/MiniGameApps.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/minigames/SequenceMovieText.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/ambient/EnvSetupHandler.h"
#include "missions/ambient/MiniGameDummy.h"
#include "missions/bik_b/bikb01.h"
#include "missions/bik_b/bikb02.h"
#include "missions/bik_b/bikb03.h"
#include "missions/bik_b/bikb04.h"
#include "missions/hes/hesa01.h"
#include "missions/hes/hesa02.h"
#include "missions/hes/hesa03.h"
#include "missions/hes/hesa04.h"
#include "missions/hes/hesb01.h"
#include "missions/hes/hesb02.h"
#include "missions/hes/hesb03.h"
#include "missions/hes/hesb04.h"
#include "missions/hes/hesb05.h"
#include "missions/hes/hesc01.h"
#include "missions/hes/hesc01b.h"
#include "missions/jao/JaoA01.h"
#include "missions/jao/JaoA02.h"
#include "missions/races/CheckpointCourses.h"
#include "missions/races/RaceDistricts.h"
#include "missions/time_trials/TimeTrials.h"
#include "missions/jao/JaoA03.h"
#include "missions/jao/JaoA04.h"
#include "missions/jao/JaoA05.h"
#include "missions/jao/JaoB01.h"
#include "missions/jao/JaoB02.h"
#include "missions/jao/JaoB03.h"
#include "missions/jao/JaoB04.h"
#include "missions/jao/JaoB05.h"
#include "missions/jao/JaoB07.h"
#include "missions/jao/JaoB06.h"
#include "missions/jao/JaoC02.h"
#include "missions/jao/JaoC02B.h"
#include "missions/kor_xin/KORB01.h"
#include "missions/kor_xin/KORB02.h"
#include "missions/kor_xin/KORB04.h"
#include "missions/kor_xin/XIN01.h"
#include "missions/kor_xin/XIN02.h"
#include "missions/mob/MOBB02.h"
#include "missions/kor_xin/KORB03.h"
#include "missions/mob/MOBB01.h"
#include "missions/mob/MOBB04.h"
#include "missions/mob/MOBB03.h"
#include "missions/zho/ZhoA01.h"
#include "missions/zho/ZhoA03.h"
#include "missions/zho/ZhoB02.h"
#include "missions/zho/ZhoB01.h"
#include "missions/zho/ZhoB03.h"
#include "missions/zho/ZhoC01.h"
#include "missions/zho/ZhoA02.h"
#include "missions/zho/ZhoB04.h"
#include "missions/zho/ZhoA04.h"
#include "missions/ken_a/kena01.h"
#include "missions/ken_a/kena02.h"
#include "missions/ken_a/kena03.h"
#include "missions/ken_a/kena04.h"
#include "missions/ken_a/kena05.h"
#include "missions/ken_a/kena06.h"
#include "missions/ken_a/kena07.h"
#include "missions/ken_a/kena08.h"
#include "missions/ken_a/kena09.h"
#include "missions/ken_a/kena10.h"
#include "missions/ken_a/kena11.h"
#include "missions/ken_a/kena12.h"
#include "missions/ken_b/kenb01.h"
#include "missions/ken_b/kenb02.h"
#include "missions/main/EndGame.h"
#include "missions/main/MainScript.h"
#include "missions/main/MapWorldLists.h"
#include "missions/main/MissionAnswers.h"
#include "missions/main/MissionCommandAnswers.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/SafehouseSale.h"
#include "missions/main/ZoneSetup.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "missions/odd_jobs/FireFighterJob.h"
#include "missions/odd_jobs/PackageRun.h"
#include "missions/odd_jobs/ParamedicJob.h"
#include "missions/odd_jobs/TaxiJob.h"
#include "missions/odd_jobs/VigilanteJob.h"
#include "missions/odd_jobs/WarehouseRaid.h"
#include "missions/rampages/Rampage.h"
#include "missions/rampages/ScratchCards.h"
#include "missions/rampages/TattooParlour.h"
#include "missions/rampages/CarYard.h"
#include "missions/random_chars/RndCh01.h"
#include "missions/random_chars/RndCh02.h"
#include "missions/random_chars/RndCh06.h"
#include "missions/random_chars/RndCh07.h"
#include "missions/random_chars/RndCh08.h"
#include "missions/random_chars/RndCh03.h"
#include "missions/random_chars/RndCh04.h"
#include "missions/random_chars/RndCh05.h"
#include "missions/rampages/ShootingRange.h"
#include "missions/rampages/TankField.h"
#include "missions/rampages/TurretRampage.h"
#include "missions/rampages/HoboTron.h"
#include "shell/MoviePlayer.h"
#include "shell/MovieWaitKind.h"
#include "shell/PadInput.h"
#include "shell/PlatformEvents.h"
#include "shell/ServicesBridge.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/HudPanels.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/MolotovStations.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/ScriptGpsRoute.h"
#include "script/runtime/ScriptMailbox.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSeams.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/SequenceScreen.h"
#include "script/runtime/ShellMovie.h"

namespace {

// The answer to one interface: an adapter made once, holding nothing of its
// own, over the higher layer's state.
template <class tInterface, class tAnswer>
void Answer() {
    // Built on the first call for this pair of types and kept until the program ends, so the
    // reference given to Register stays valid. A second call registers the same object again. The
    // answer class needs a constructor without arguments.
    static tAnswer answer;
    cSeam<tInterface>::Register(answer);
}

// The cut-scene screen's subtitles on the shell's movie view.
class cSequenceMovieTextAnswers final : public iSequenceMovieText {
public:
    // The leading :: is needed: without it the name would find this method itself, which would
    // then call itself without end. The same holds for the other forwarders that share their name
    // with a shell function.
    bool IsMoviePlaying() override { return ::IsMoviePlaying(); }
    // The two flags change places on the way: the interface passes isSubtitle and then display,
    // the shell's function takes display first. Both are bool, so the compiler would not notice a
    // mix-up. A hidden subtitle, true and false here, is passed on as false and true.
    void QueueMovieText(const uint16_t* text, int32_t length, bool isSubtitle, bool display) override {
        ::QueueMovieText(text, length, display, isSubtitle);
    }
    // The name is passed on as a bare pointer; no copy is made at this level.
    void SetMovieTextFont(const char* name, int32_t size) override { ::SetMovieTextFont(name, size); }
    // The shell's function has another name here, so no :: is needed to get past the method.
    void SetMovieAspectFit(bool aspect) override { SetMovieScaling(aspect); }
};

// Scripts' movies on the shell's player; the callback is its movie-finished
// one, which the frame step fires.
class cShellMovieAnswers final : public iShellMovie {
public:
    // Four neighbouring arguments are int32_t and two are bool, so swapped ones would still
    // compile; keep the order the same as in the shell's function.
    void PlayMovie(const char* name, int32_t x, int32_t y, int32_t width, int32_t height, bool skippable, bool loops,
                   float volume) override {
        ::PlayMovie(name, x, y, width, height, skippable, loops, volume);
    }
    // Separate from PlayMovie: the adapter does not tie a callback to a certain movie, it just
    // hands the latest handle to the shell.
    void SetCallback(const sCallbackHandle& handle) override { SetMovieDoneCallback(handle); }
};

// A molotov bench taken withdraws the main script's pending restart offer.
class cMolotovRestartOfferAnswer final : public iMolotovRestartOffer {
public:
    // The restarter is fetched at the time of the call and not kept, so wiring the game does not
    // touch it.
    void Withdraw() override { MissionRestarter().Cancel(); }
};

}  // namespace

// A new interface needs its line in the first part and a new module its line in the second. The
// adapters are built here, at the first call, and not during static initialisation.
void WireGameLayers() {
    // The PDA answers these five interfaces itself and is registered directly. Answer would not do
    // here: it would construct an object of its own instead of using the one that Pda() returns.
    cSeam<iCurrentScreen>::Register(Pda());
    cSeam<iPdaSettings>::Register(Pda());
    cSeam<iNewMailNotices>::Register(Pda());
    cSeam<iScreenLayer>::Register(Pda());
    cSeam<iPdaScriptFields>::Register(Pda());
    // The interface comes first and the answering class second. Each pair gets its own adapter
    // object, so two adapters that need common data must find it in the layer behind them.
    Answer<iHudOverlay, Gui::cHudOverlayAnswers>();
    Answer<iHudScreen, Gui::cHudScreenAnswers>();
    Answer<iHudCounters, Gui::cHudCounterAnswers>();
    Answer<iControlSettings, cControlSettingsAnswers>();
    Answer<iGameRadar, cGameRadarAnswers>();
    Answer<iMailDelivery, cMailDeliveryAnswers>();
    Answer<iScriptMailbox, cScriptMailboxAnswers>();
    Answer<iMolotovStations, cMolotovStationAnswers>();
    // Defined above in this file, as it joins two sides: the molotov bench asks, and the mission
    // restarter's pending offer is cancelled.
    Answer<iMolotovRestartOffer, cMolotovRestartOfferAnswer>();
    Answer<iSequenceScreen, Gui::cSequenceScreenAnswers>();
    // This adapter and the next one both end in the shell's free movie functions. Whatever the two
    // have in common lies there, as neither object has a field.
    Answer<iSequenceMovieText, cSequenceMovieTextAnswers>();
    Answer<iShellMovie, cShellMovieAnswers>();
    // These five are answered by classes named for their script role, without the Answers ending
    // that many others carry; search by the interface to find the pair.
    Answer<iWorldReports, cScriptBroadcaster>();
    Answer<iScriptHost, cScriptHost>();
    Answer<iHelpBox, cScriptHelpBox>();
    Answer<iScreenMessages, cScriptScreenMessages>();
    Answer<iMissionControl, cScriptMissionControl>();
    // One adapter answers for the director's three faces.
    static cDirectorAnswers sDirector;
    // Registered by hand so that the three interfaces reach the same object. Three Answer calls
    // would make three separate adapters, because the static inside Answer belongs to each pair of
    // types.
    cSeam<iMissionState>::Register(sDirector);
    cSeam<iMissionRecordTable>::Register(sDirector);
    cSeam<iMissionEndReports>::Register(sDirector);
    Answer<iMissionGiveBack, cMissionGiveBackAnswers>();
    Answer<iMapMissions, cMapMissionsAnswers>();
    Answer<iWeaponSelectAsks, cWeaponSelectAnswers>();
    Answer<iProgressHelp, cProgressHelpAnswer>();
    Answer<iScriptMail, cScriptMailAnswers>();
    Answer<iOwnedSafehouses, cOwnedSafehousesAnswer>();
    Answer<iKeptPlayerCar, cKeptPlayerCarAnswers>();
    Answer<iAmbientQuitAsks, cAmbientQuitAnswers>();
    Answer<iMarketTip, cMarketTipAnswer>();
    Answer<iDealerSites, cDealerSitesAnswer>();
    // Input is split into six interfaces from here to iFrameInput, each with its own adapter.
    // Replacing one of them leaves the other five as they are.
    Answer<iPadInput, cControlsPadInput>();
    Answer<iControllerInput, cControlsControllerInput>();
    Answer<iKeyInput, cControlsKeyInput>();
    Answer<iTouchInput, cControlsTouchInput>();
    Answer<iTouchControls, cControlsTouchControls>();
    Answer<iFrameInput, cControlsFrameInput>();
    Answer<iUnusedModels, cInstalledModelCache>();
    // The sequences and the sectors each answer for their own heap pointers, through two separate
    // interfaces.
    Answer<iSequenceHeapPointers, cSequenceHeapPointers>();
    Answer<iSectorHeapPointers, cSectorHeapPointers>();
    Answer<iFontVariant, cFontVariantFlag>();
    Answer<iPadReset, cMainPadReset>();
    Answer<iStrokeFinger, cTouchStateFinger>();
    Answer<iGestureTrailDrawing, cGestureTrail>();
    Answer<iServicesRequests, cServicesBridge>();
    Answer<iKeyboardPad, cKeyboardPadMode>();
    Answer<iPlatformEventSink, cPlatformEventForwarder>();
    Answer<iMissionRequests, cMissionRequestsAnswers>();
    Answer<iMissionHelp, cMissionHelpAnswers>();
    Answer<iMainScriptWorld, cMainScriptWorldAnswers>();
    Answer<iGangHate, cGangHateAnswers>();
    Answer<iMissionGarages, cMissionGaragesAnswers>();
    Answer<iScriptGpsRoute, Gui::cScriptGpsRouteAnswers>();
    Answer<iHudPanels, Gui::cHudPanelsAnswers>();
    Answer<iMiniGameResults, Gui::cMiniGameResultsAnswers>();
    Answer<iMapWorldPlaces, cMapWorldPlacesAnswers>();
    Answer<iHudTextBoxes, cHudTextBoxAnswers>();
    Answer<iHudBars, Gui::cHudBarAnswers>();
    Answer<iMapDestinationRequest, cMapDestinationRequestAnswers>();
    // The last of the interfaces. As they are all registered before the first module, a module's
    // Register function can already ask through any seam wired above.
    Answer<iDumpsterStashOpening, cDumpsterStashOpeningAnswer>();
    // The built modules take their rows of the module table over before the
    // game starts anything from it.
    RegisterMainScriptModule();
    // These calls run again whenever WireGameLayers does, unlike the construction of the adapters,
    // which happens once. A Register function added to the list must therefore bear being
    // repeated.
    RegisterZoneSetupModule();
    RegisterEndGameModule();
    RegisterSafehouseSaleModule();
    RegisterTaxiModule();
    RegisterParamedicModule();
    RegisterChineseDeliveryModule();
    // Many mission modules live in a namespace of their own and are called with it; others, such
    // as the KenA, KenB and BikB ones, are called without one.
    jaoa01::RegisterJaoA01Module();
    hesa01::RegisterHesA01Module();
    hesa02::RegisterHesA02Module();
    hesa03::RegisterHesA03Module();
    hesa04::RegisterHesA04Module();
    hesb01::RegisterHesB01Module();
    hesb02::RegisterHesB02Module();
    hesb03::RegisterHesB03Module();
    hesb04::RegisterHesB04Module();
    hesb05::RegisterHesB05Module();
    hesc01::RegisterHesC01Module();
    // Shares the hesc01 namespace with the module above; there is no separate one for the B part.
    hesc01::RegisterHesC01BModule();
    // The KenA modules are not listed in number order and are spread over two places: 12, 11 and
    // 10 here, 01 to 09 further down. Search by name before adding a line, to avoid a double
    // entry.
    RegisterKenA12Module();
    RegisterKenA11Module();
    RegisterKenA10Module();
    RegisterVigilanteModule();
    RegisterRampageModule();
    RegisterScratchCardsModule();
    RegisterTattooParlourModule();
    RegisterCarYardModule();
    RegisterTankFieldModule();
    RegisterTurretRampageModule();
    RegisterHoboTronModule();
    RegisterShootingRangeModule();
    RegisterWarehouseRaidModule();
    RegisterEnvSetupModule();
    RegisterMiniGameDummyModule();
    RegisterPackageRunModule();
    RegisterKenB02Module();
    RegisterFireFighterModule();
    RegisterKenB01Module();
    RegisterBikB01Module();
    RegisterKenA05Module();
    RegisterKenA06Module();
    RegisterKenA04Module();
    // KEN_A01, the new game's first mission.
    RegisterKenA01Module();
    RegisterKenA02Module();
    RegisterKenA03Module();
    RegisterKenA08Module();
    RegisterKenA09Module();
    RegisterKenA07Module();
    RegisterBikB02Module();
    RegisterBikB03Module();
    RegisterBikB04Module();
    // JAO_A02, the street race.
    jaoa02::RegisterJaoA02Module();
    jaoa03::RegisterJaoA03Module();
    jaoa04::RegisterJaoA04Module();
    jaoa05::RegisterJaoA05Module();
    jaob01::RegisterJaoB01Module();
    jaob02::RegisterJaoB02Module();
    jaob03::RegisterJaoB03Module();
    jaob04::RegisterJaoB04Module();
    jaob05::RegisterJaoB05Module();
    jaob07::RegisterJaoB07Module();
    jaob06::RegisterJaoB06Module();
    jaoc02::RegisterJaoC02Module();
    // As with HesC01B, the B module is found in the namespace of the plain one.
    jaoc02::RegisterJaoC02BModule();
    korb01::RegisterKorB01Module();
    korb02::RegisterKorB02Module();
    korb04::RegisterKorB04Module();
    xin01::RegisterXin01Module();
    // The races come in two kinds of name: three modules for the centre, the north and the east,
    // then seven numbered mxb modules.
    racescentre::RegisterRacesCentreModule();
    racesnorth::RegisterRacesNorthModule();
    raceseast::RegisterRacesEastModule();
    // The mxb numbers have gaps: 02 to 05, 07, 08 and 11 are registered here.
    mxb02::RegisterMxb02Module();
    mxb03::RegisterMxb03Module();
    mxb04::RegisterMxb04Module();
    mxb05::RegisterMxb05Module();
    mxb07::RegisterMxb07Module();
    mxb08::RegisterMxb08Module();
    mxb11::RegisterMxb11Module();
    // Each of the five time trials has its own module and namespace, so a further trial needs a
    // line of its own.
    timetrial01::RegisterTimeTrial01Module();
    timetrial02::RegisterTimeTrial02Module();
    timetrial03::RegisterTimeTrial03Module();
    timetrial04::RegisterTimeTrial04Module();
    timetrial05::RegisterTimeTrial05Module();
    // Apart from Xin01 further up, just as KorB03 below is apart from the other KorB modules.
    xin02::RegisterXin02Module();
    korb03::RegisterKorB03Module();
    mobb01::RegisterMobB01Module();
    mobb04::RegisterMobB04Module();
    mobb03::RegisterMobB03Module();
    zhoa01::RegisterZhoA01Module();
    zhoa03::RegisterZhoA03Module();
    zhob02::RegisterZhoB02Module();
    zhob01::RegisterZhoB01Module();
    zhob03::RegisterZhoB03Module();
    zhoc01::RegisterZhoC01Module();
    zhoa02::RegisterZhoA02Module();
    zhob04::RegisterZhoB04Module();
    zhoa04::RegisterZhoA04Module();
    rndch01::RegisterRndCh01Module();
    rndch02::RegisterRndCh02Module();
    // A MobB module in the middle of the RndCh ones; the other three MobB modules are registered
    // further up.
    mobb02::RegisterMobB02Module();
    rndch06::RegisterRndCh06Module();
    rndch07::RegisterRndCh07Module();
    rndch08::RegisterRndCh08Module();
    rndch03::RegisterRndCh03Module();
    rndch04::RegisterRndCh04Module();
    rndch05::RegisterRndCh05Module();
    // The shell keeps the movie's callback: the probe learns of it here.
    ScriptProbe().RegisterWaitKind(MovieWaitKind());
}
