#pragma once
// JAO_C02's second module's two scenes. The walk-in takes the player
// through the warehouse's west door under a camera from above while the
// screen is still dark from the first module, and switches the interior
// in; it plays no file. Bao's escape at the exit switches the interior back
// out as the player steps into the street, and its file's cues put Bao and
// his guard into their car and drive it off along the chase route.

#include <cstdint>

#include "missions/jao/JaoC02Common.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoc02 {

inline constexpr const char* kBaoScene = "CSS_Jao_C02_Bao.seq";
inline constexpr int32_t kWalkInFrames = 75;
inline constexpr int32_t kWalkInAloneFrames = 45;
inline constexpr sFixedVector kWalkInStart = At(-321.65, -589.67);
inline constexpr sFixedVector kWalkInEnd = At(-314.68, -589.36);
// Where the player meets Bao's escape, and where he walks out to.
inline constexpr sFixedVector kExitPoint = At(-252.5, -568.0);
inline constexpr sFixedVector kOutOfTheDoor = At(-249.86, -552.71);

class cCutscene_Midtro : public cScriptSequence<cCutscene_Midtro, 1u, 10u> {
public:
    cCutscene_Midtro() = default;
    cCutscene_Midtro(const cCutscene_Midtro&) = delete;
    cCutscene_Midtro& operator=(const cCutscene_Midtro&) = delete;

    Area walkInArea;
    cHeldCallbackHandle triadsReport{*this};
    cHeldCallbackHandle doneReport{*this};

    // triads fires at once when any triad lived through the yard.
    void Start(const sCallbackHandle& triads, const sCallbackHandle& done);
    void SequenceEnd();
    // The mission ends during the walk: what it holds of the player goes
    // back, without its done report.
    void Abandon();

private:
    uint8_t mWalking = 0;
};

class cCutscene_Outro : public cScriptSequence<cCutscene_Outro, 1u, 10u> {
public:
    cCutscene_Outro() = default;
    ~cCutscene_Outro() override;
    cCutscene_Outro(const cCutscene_Outro&) = delete;
    cCutscene_Outro& operator=(const cCutscene_Outro&) = delete;

    int32_t slot = kRefusedSlot;
    uint8_t skipped = 0;
    Vehicle car;
    Ped bao;
    Ped guard;
    int32_t routeIndex = 0;
    cHeldCallbackHandle triadsReport{*this};
    cHeldCallbackHandle doneReport{*this};

    // car, bao and guard are set before.
    void Start(const sCallbackHandle& triads, const sCallbackHandle& done);
    void PlacePlayer();
    void DriveToNextWaypoint();
    bool IsPlaying() const { return mPlaying != 0; }

    void GuardInCar();
    void BaoInCar();
    void DriveOff();
    void Callback_AtWaypoint();
    void SequenceEnd();
    void SequenceSkip();
    void OutroCleanup();
    // The mission ends while the scene plays: the scene stops without its
    // done report, and its peds and car are let go where they are.
    void Abandon();

private:
    void LetGoOfTeam();

    FadeOutAndFadeIn* mFade = nullptr;
    uint8_t mPlaying = 0;
};

}  // namespace jaoc02
