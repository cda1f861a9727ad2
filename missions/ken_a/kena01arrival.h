#pragma once
// KEN_A01's last two scenes: the hero walks in through Vevar's door and out
// again, and the safehouse tutorial, which explains loading, saving, the
// radar blip, the safehouse and its garage, opens and closes the garage
// door and leaves the safehouse the player's. Both are players embedded in
// the main process and fire its done handle once at their end.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/GarageCommands.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptSequences.h"

namespace kena01 {

inline constexpr const char* kKenzosScene = "CSS_KEN_A01_SCENE_02.seq";
inline constexpr const char* kSafehouseScene = "CSS_Ken_A01_Safehouse.seq";

// The safehouse S and Vevar's door D.
inline constexpr sFixedVector kSafehousePoint{1546772, 93634, 0};
inline constexpr sFixedVector kKenzosDoor{1333780, -244121, 0};
// Where a player on foot watches the safehouse scene from.
inline constexpr sFixedVector kSafehouseWatchPoint{1474560, 102686, 0};
// The world-object group the safehouse scene hides while it plays.
inline constexpr uint32_t kSafehouseObjectGroup = 13;
inline constexpr int32_t kSafehouseBlip = 116;

class cCutscene_AtKenzos : public cScriptSequence<cCutscene_AtKenzos, 1u, 10u> {
public:
    static constexpr uint16_t kBriefText = 1337;

    cCutscene_AtKenzos() = default;
    cCutscene_AtKenzos(const cCutscene_AtKenzos&) = delete;
    cCutscene_AtKenzos& operator=(const cCutscene_AtKenzos&) = delete;

    // --- states ---
    void Begin();
    void IntroSetup();
    void WalkOut();
    void SequenceEnd();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle doneHandle{*this};
    cDoorHandler door;
    // Set once the scene's end has begun: an end event after a skip
    // changes nothing.
    bool ending = false;
};

class cCutscene_AtSafehouse_Sequence : public cScriptSequence<cCutscene_AtSafehouse_Sequence, 2u, 10u> {
public:
    static constexpr int32_t kTextSound = 558;

    cCutscene_AtSafehouse_Sequence() = default;
    cCutscene_AtSafehouse_Sequence(const cCutscene_AtSafehouse_Sequence&) = delete;
    cCutscene_AtSafehouse_Sequence& operator=(const cCutscene_AtSafehouse_Sequence&) = delete;

    // --- states ---
    void Setup();
    void PlayTheSequence();

    // --- cues ---
    void Callback_TextLoad();
    void Callback_TextSave();
    void Callback_TextRadar();
    void Callback_TextSafehouse();
    void Callback_TextGarage();
    void Callback_TextGarage2();
    void Callback_TidyUp();
    void TidyUpEndOfSafehouse();

    int32_t slot = -1;
    Marker radarMarker;
    Garage garage;
    bool garageOpened = false;
    cHeldCallbackHandle doneHandle{*this};
    bool ended = false;
};

// The safehouse scene's object group off (its next state cleared) while
// its state is on; the scene's end puts it back.
void HideSafehouseObjects();

}  // namespace kena01
