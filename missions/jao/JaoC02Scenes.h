#pragma once
// JAO_C02's intro: the triads' car drives up the yard's south road under
// the shared bookend, the scene plays, one triad walks over to meet the
// player and the two turn to each other; at the end the player has his
// control back and the car and the triad stay in the world. The two road
// areas the car comes by keep their path nodes off until the mission's
// clean-up.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoC02Common.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoc02 {

inline constexpr const char* kIntroScene = "CSS_Jao_C02_Intro.seq";
inline constexpr sFixedVector kIntroFirstAreaCentre = At(-267.25, -927.5);
inline constexpr sFixedVector kIntroFirstAreaHalf = At(7.75, 67.5);
inline constexpr sFixedVector kIntroSecondAreaCentre = At(-232.25, -852.5);
inline constexpr sFixedVector kIntroSecondAreaHalf = At(27.25, 7.5);
inline constexpr sFixedVector kIntroClearCentre = At(-267.25, -840.0);
inline constexpr sFixedVector kIntroClearHalf = At(7.75, 20.0);
inline constexpr sFixedVector kIntroCarDestination = At(-267.93, -826.87);
inline constexpr sFixedVector kIntroMeetingPoint = At(-260.67, -823.64);

class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 1u, 10u> {
public:
    cCutscene_Intro() = default;
    ~cCutscene_Intro() override;
    cCutscene_Intro(const cCutscene_Intro&) = delete;
    cCutscene_Intro& operator=(const cCutscene_Intro&) = delete;

    int32_t slot = kRefusedSlot;
    Vehicle car;
    Ped ped;
    Area firstArea;
    Area secondArea;
    cHeldCallbackHandle done{*this};

    void Start(const Vehicle& triadsCar, const Ped& meeter, const sCallbackHandle& doneHandle);
    void PrepareAreas();

    void CarryOnIntro();
    void MeetVivir();
    void TurnPeds();
    void SequenceEnd();
    // The mission ends while the scene is staged or plays: the scene stops
    // and what it holds of the player and the bookend goes back.
    void Abandon();

private:
    void LetGo();

    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

}  // namespace jaoc02
