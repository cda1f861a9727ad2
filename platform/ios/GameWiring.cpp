/*
 * Connects interfaces to the objects that answer for them, one cSeam registration per interface.
 * It draws on headers from the engine, gui, missions, script and platform folders, so code that
 * asks through an interface need not name the class behind it. Most answerers are function-local
 * statics, which outlive the call; the PDA comes from Pda() instead. Near the end the built script
 * modules register themselves through plain functions, not seams.
 */
#include "platform/ios/GameWiring.h"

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
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/main/EndGame.h"
#include "missions/main/MainScript.h"
#include "missions/main/MapWorldLists.h"
#include "missions/main/MissionAnswers.h"
#include "missions/main/MissionCommandAnswers.h"
#include "missions/main/SafehouseSale.h"
#include "missions/main/ZoneSetup.h"
#include "platform/ios/PadInput.h"
#include "platform/ios/PlatformEvents.h"
#include "platform/ios/ServicesBridge.h"
#include "script/runtime/HudPanels.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/MolotovStations.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/ScriptGpsRoute.h"
#include "script/runtime/ScriptMailbox.h"
#include "script/runtime/ScriptSeams.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/SequenceScreen.h"

// Registrations stand in groups: objects first, then the seams they answer. A new seam needs both
// an object that lives until exit and its own Register call. A second call of this function would
// construct nothing anew, since the statics persist, but would run every registration again.
void WireGameLayers() {
    // One PDA answers for five interfaces: the current screen, its settings, new-mail notices, the
    // screen layer and the script fields. Whatever Pda() returns must therefore implement them
    // all.
    cSeam<iCurrentScreen>::Register(Pda());
    cSeam<iPdaSettings>::Register(Pda());
    cSeam<iNewMailNotices>::Register(Pda());
    cSeam<iScreenLayer>::Register(Pda());
    cSeam<iPdaScriptFields>::Register(Pda());
    // A local static is constructed once and keeps its address until the program exits. An
    // automatic object here would be gone when the function returns, while the seams are there to
    // be used afterwards.
    static Gui::cHudOverlayAnswers hudOverlay;
    cSeam<iHudOverlay>::Register(hudOverlay);
    static Gui::cHudScreenAnswers hudScreen;
    cSeam<iHudScreen>::Register(hudScreen);
    static Gui::cHudCounterAnswers hudCounters;
    cSeam<iHudCounters>::Register(hudCounters);
    static cControlSettingsAnswers controlSettings;
    cSeam<iControlSettings>::Register(controlSettings);
    static cGameRadarAnswers gameRadar;
    cSeam<iGameRadar>::Register(gameRadar);
    static cMailDeliveryAnswers mailDelivery;
    cSeam<iMailDelivery>::Register(mailDelivery);
    static cScriptMailboxAnswers scriptMailbox;
    cSeam<iScriptMailbox>::Register(scriptMailbox);
    static cMolotovStationAnswers molotovStations;
    cSeam<iMolotovStations>::Register(molotovStations);
    static Gui::cSequenceScreenAnswers sequenceScreen;
    cSeam<iSequenceScreen>::Register(sequenceScreen);
    static cScriptBroadcaster scriptBroadcaster;
    // The template argument names the interface that callers ask for, which need not resemble the
    // class: cScriptBroadcaster answers iWorldReports. To find who answers a call, search for the
    // interface's name here.
    cSeam<iWorldReports>::Register(scriptBroadcaster);
    static cScriptHost scriptHost;
    cSeam<iScriptHost>::Register(scriptHost);
    static cScriptHelpBox scriptHelpBox;
    cSeam<iHelpBox>::Register(scriptHelpBox);
    static cScriptScreenMessages scriptScreenMessages;
    cSeam<iScreenMessages>::Register(scriptScreenMessages);
    static cScriptMissionControl scriptMissionControl;
    cSeam<iMissionControl>::Register(scriptMissionControl);
    // Nine objects serve the eleven registrations that follow: sDirector takes three and the
    // others one each.
    static cDirectorAnswers sDirector;
    static cMapMissionsAnswers sMapMissions;
    static cWeaponSelectAnswers sWeaponSelect;
    static cProgressHelpAnswer sProgressHelp;
    static cScriptMailAnswers sScriptMail;
    static cOwnedSafehousesAnswer sOwnedSafehouses;
    static cKeptPlayerCarAnswers sKeptPlayerCar;
    static cMarketTipAnswer sMarketTip;
    static cDealerSitesAnswer sDealerSites;
    // Mission state, the record table and end reports go to the same object, so any state it holds
    // is common to the three. Giving one of them an object of its own would part it from that
    // state.
    cSeam<iMissionState>::Register(sDirector);
    cSeam<iMissionRecordTable>::Register(sDirector);
    cSeam<iMissionEndReports>::Register(sDirector);
    cSeam<iMapMissions>::Register(sMapMissions);
    cSeam<iWeaponSelectAsks>::Register(sWeaponSelect);
    cSeam<iProgressHelp>::Register(sProgressHelp);
    cSeam<iScriptMail>::Register(sScriptMail);
    cSeam<iOwnedSafehouses>::Register(sOwnedSafehouses);
    cSeam<iKeptPlayerCar>::Register(sKeptPlayerCar);
    cSeam<iMarketTip>::Register(sMarketTip);
    cSeam<iDealerSites>::Register(sDealerSites);
    // The adapters hold nothing: the controls keep their own state.
    static cControlsPadInput padInput;
    static cControlsControllerInput controllerInput;
    static cControlsKeyInput keyInput;
    static cControlsTouchInput touchInput;
    static cControlsTouchControls touchControls;
    static cControlsFrameInput frameInput;
    // Pad, controller, keys, touch, touch controls and frame input each have their own seam, so
    // one source of input can be given another answerer without touching the rest.
    cSeam<iPadInput>::Register(padInput);
    cSeam<iControllerInput>::Register(controllerInput);
    cSeam<iKeyInput>::Register(keyInput);
    cSeam<iTouchInput>::Register(touchInput);
    cSeam<iTouchControls>::Register(touchControls);
    cSeam<iFrameInput>::Register(frameInput);
    // Stateless adapters over the higher layers' own singletons.
    static cInstalledModelCache models;
    static cSequenceHeapPointers sequences;
    static cSectorHeapPointers sectors;
    static cFontVariantFlag fontVariant;
    static cMainPadReset pads;
    static cTouchStateFinger strokeFinger;
    static cGestureTrail gestureTrail;
    static cServicesBridge services;
    static cKeyboardPadMode keyboardPad;
    static cPlatformEventForwarder platformEvents;
    // Ten seams for the ten objects above, in the same order, so a missing pair shows when the two
    // lists are read side by side.
    cSeam<iUnusedModels>::Register(models);
    cSeam<iSequenceHeapPointers>::Register(sequences);
    cSeam<iSectorHeapPointers>::Register(sectors);
    cSeam<iFontVariant>::Register(fontVariant);
    cSeam<iPadReset>::Register(pads);
    cSeam<iStrokeFinger>::Register(strokeFinger);
    cSeam<iGestureTrailDrawing>::Register(gestureTrail);
    // The services bridge and the platform event forwarder are the shell's own classes; they are
    // wired in the same way as the game's adapters.
    cSeam<iServicesRequests>::Register(services);
    cSeam<iKeyboardPad>::Register(keyboardPad);
    cSeam<iPlatformEventSink>::Register(platformEvents);
    // Five answerers for missions and the main script's world, one seam each. Unlike sDirector,
    // none of them is registered twice.
    static cMissionRequestsAnswers missionRequests;
    static cMissionHelpAnswers missionHelp;
    static cMainScriptWorldAnswers mainScriptWorld;
    static cGangHateAnswers gangHate;
    static cMissionGaragesAnswers missionGarages;
    cSeam<iMissionRequests>::Register(missionRequests);
    cSeam<iMissionHelp>::Register(missionHelp);
    cSeam<iMainScriptWorld>::Register(mainScriptWorld);
    cSeam<iGangHate>::Register(gangHate);
    cSeam<iMissionGarages>::Register(missionGarages);
    // From here each object stands directly before its registration, for the script's GPS route,
    // the HUD panels, mini-game results and the map's world places.
    static Gui::cScriptGpsRouteAnswers scriptGpsRoute;
    cSeam<iScriptGpsRoute>::Register(scriptGpsRoute);
    static Gui::cHudPanelsAnswers hudPanels;
    cSeam<iHudPanels>::Register(hudPanels);
    static Gui::cMiniGameResultsAnswers miniGameResults;
    cSeam<iMiniGameResults>::Register(miniGameResults);
    static cMapWorldPlacesAnswers sMapWorldPlaces;
    cSeam<iMapWorldPlaces>::Register(sMapWorldPlaces);
    // The built modules take their rows of the module table over before the
    // game starts anything from it.
    RegisterMainScriptModule();
    // These are free functions with no object to keep alive here. A further built module needs its
    // own call beside them, ahead of anything that starts a module from the table.
    RegisterZoneSetupModule();
    RegisterEndGameModule();
    RegisterSafehouseSaleModule();
    // The HUD's texts, bars and the map's request, as the scripts ask.
    static cHudTextBoxAnswers hudTextBoxes;
    // The bar answers come from the Gui namespace while the other two classes are global; the
    // seams take them alike.
    static Gui::cHudBarAnswers hudBars;
    static cMapDestinationRequestAnswers destinationRequest;
    cSeam<iHudTextBoxes>::Register(hudTextBoxes);
    cSeam<iHudBars>::Register(hudBars);
    cSeam<iMapDestinationRequest>::Register(destinationRequest);
}
