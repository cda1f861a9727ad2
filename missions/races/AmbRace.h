#pragma once
// The street-race controller that the three district modules run: the
// race-selection screen with the district's courses, the field of three
// opponents and the player, the drive to the grid, the grid scene, the
// race with its recoveries of the player's car, the results with money,
// medal and best time, and the one end report. The district module fills
// in the course through four hooks (RaceDistricts.h).

#include <array>
#include <cstdint>

#include "missions/races/AmbRaceQuit.h"
#include "missions/races/PlayerRacer.h"
#include "missions/races/RaceCourses.h"
#include "missions/races/RaceGridCutscene.h"
#include "missions/races/RacerMonitor.h"
#include "script/library/NpcRacer.h"
#include "script/library/Racer.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"

namespace races {

inline constexpr int32_t kOpponents = 3;
inline constexpr const char* kTextTable = "AMBRACE";

// The outcome kinds and their end reports.
enum eOutcome : int32_t {
    kOutcomeWastedOrBusted = 0,
    kOutcomeRacerAttacked = 1,
    kOutcomeDroppedOut = 2,
    kOutcomeNoVehicle = 3,
    kOutcomeRuleBroken = 4,
    kOutcomeQuit = 5,
};
struct sEndReport {
    bool passed = false;
    uint32_t kind = 0;
    uint32_t textId = 0;
};
sEndReport OutcomeReport(int32_t outcome);
inline constexpr sEndReport kFinishedReport{false, 2, 0};
inline constexpr sEndReport kCancelledReport{false, 1, 0};

// Money and medal by the player's place (0 first); places past the table
// get the last entry.
int32_t PrizeForPlace(int32_t place);
int32_t MedalForPlace(int32_t place);
// The frames a race may run before it is called off.
inline constexpr uint32_t kRaceFrameLimit = 54000;
// The five digits a race time shows: minutes mod 10, tens and units of
// seconds, tens and units of hundredths.
std::array<int32_t, 5> RaceTimeDigits(int32_t frames);

class cAmbRace : public cScriptProcess<cAmbRace, 10u> {
public:
    cAmbRace() = default;
    cAmbRace(const cAmbRace&) = delete;
    cAmbRace& operator=(const cAmbRace&) = delete;

    // Once, by the district module's main process.
    void Start(uint32_t missionId, const sCallbackHandle& setupStartPos, const sCallbackHandle& launchMenu,
               const sCallbackHandle& setupTrack, const sCallbackHandle& cleanUp);
    // SetupTrack's part that every course shares: its lists, grid, laps,
    // finish heading, activity, name, level value and area.
    void ApplyCourse(const sCourse& chosen);
    void OnEnterState() override;

    void Start_FadedOut();
    void MENU();
    void MENU_TimeToLoadWorld();
    void MENU_SelectButton();
    void MENU_CancelButton();
    void LOAD();
    void LOAD_CheckAppClosed();
    void LOAD_ResourcesLoaded();
    void GOTOSTART();
    void GOTOSTART_PlayerExitsVehicle();
    void GOTOSTART_PlayerEntersVehicle();
    void GOTOSTART_AtGrid();
    void GOTOSTART_RacerDamaged();
    void GOTOSTART_CleanUp();
    void GRIDSCENE();
    void GRIDSCENE_Setup();
    void GRIDSCENE_Done();
    void DORACE();
    void DORACE_Update();
    void DORACE_Respray();
    void DORACE_PlayerExits();
    void GLOBAL_PlayerFinishes();
    void GLOBAL_RacerDropsOut();
    void NOCAR();
    void NOCAR_CountDown();
    void NOCAR_EntersVehicle();
    void NOCAR_Rank();
    void NOCAR_CleanUp();
    void INWATER();
    void INWATER_FadedOut();
    void FLIPCAR();
    void FLIPCAR_FadedOut();
    void RECOVER_Rank();
    void RECOVER_Done();
    void RECOVER_CleanUp();
    void RESULTS();
    void RESULTS_FlashUpdate();
    void RESULTS_DisplayResults();
    void RESULTS_Choice();
    void RESULTS_QuitButton();
    void RESULTS_CleanUp();
    void QUIT();
    void QUIT_FadeOut();
    void QUIT_Delay();
    void QUIT_Done();
    void CANCEL();
    void CANCEL_CheckAppClosed();
    void WASTED();
    void ABANDONED();
    void ABANDONED_Quit();
    void GLOBAL_PlayerWastedOrBusted();
    void GLOBAL_AmbientQuit();

    // Outcome kind and the way to ABANDONED.
    void Abandon(int32_t kind);

    cPlayerRacer player;
    std::array<cNpcRacer, kOpponents> opponents;
    std::array<cRacerMonitor, kOpponents> monitors;
    sRace race;
    cHeldCallbackHandle setupStartPos{*this};
    cHeldCallbackHandle launchMenu{*this};
    cHeldCallbackHandle setupTrack{*this};
    cHeldCallbackHandle cleanUp{*this};
    int32_t activity = 0;
    int32_t courseIndex = 0;
    int32_t raceLevel = 30;
    uint16_t nameText = 0;
    uint8_t fixedFinish = 0;
    cRaceGridCutscene gridScene;
    cAmbRaceQuit quitPrompt;
    Marker gridMarker;
    Area courseArea;
    ModelRequest opponentModel;
    uint8_t newRecord = 0;
    uint8_t flashOn = 0;
    uint8_t continuePrompt = 0;
    uint8_t improved = 0;
    int32_t noVehicleCountdown = 0;
    int32_t storedBest = 0;
    int32_t outcome = 0;
    // The course chosen: the values sRace does not hold (the grid, the
    // preserved-car place).
    const sCourse* course = nullptr;
    uint32_t missionId = 0;

private:
    void SwitchAmbient(bool on);
    void GiveBackTheView();
    void ClearTexts();
    void RemoveResultTexts();
    void RaceReset(bool deleteRacers);
    void End(const sEndReport& report);
    void WatchRaceEnds();
    void FadeOutInto(const sCallbackHandle& next);
    sFixedVector PlayerGridSlot() const;

    static constexpr uint32_t kResultTexts = 32;
    std::array<ScriptTextRef, kResultTexts> mResultTexts{};
    uint32_t mResultTextCount = 0;
    uint8_t mEnded = 0;
};

}  // namespace races
