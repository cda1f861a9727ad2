#pragma once
// JAO_B02's police unit: the car and the three armed officers that guard
// the van in the alley. It raises the alarm once, when the player comes into
// the alarm area, fires inside the firing area or hurts the car or an
// officer; the officers then go for him as ordinary world peds, he is
// wanted, and the flow hears of it. From then on it keeps one duty: near
// the docks the peds leave the player alone, so the gang can board in
// peace.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob02 {

class cCopUnit : public cScriptProcess<cCopUnit, 10u> {
public:
    static constexpr int32_t kOfficerPed = 10;
    static constexpr int32_t kOfficerWeapon = 5;
    static constexpr int32_t kOfficerAccuracy = 75;
    static constexpr int32_t kAlarmWantedLevel = 2;
    static constexpr sFixedVector kCarPoint{-4476600, -4064092, 0};
    static constexpr int32_t kCarHeading = 60;
    static constexpr sFixedVector kDocksCentre{-3686195, -6506783, 0};
    static constexpr int32_t kDocksRadius = 245760;

    struct sOfficerPlace {
        sFixedVector point;
        int32_t heading;
    };
    static constexpr sOfficerPlace kOfficerPlaces[3] = {
        {{-4444692, -4059587, 0}, -140},
        {{-4473815, -4083794, 0}, 80},
        {{-4434780, -4086825, 0}, -30},
    };

    cCopUnit() = default;
    cCopUnit(const cCopUnit&) = delete;
    cCopUnit& operator=(const cCopUnit&) = delete;

    Ped officer1;
    Ped officer2;
    Ped officer3;
    Vehicle car;
    ModelRequest carModel;
    cHeldCallbackHandle alarmReport{*this};
    uint8_t triggered = 0;
    Area alarmArea;
    Area firingArea;
    Area docksCircle;

    // The car and the officers at their places, every alarm armed. The car
    // model is the owner's request, held here as well.
    void Setup(const ModelRequest& model, const Area& firing, const Area& alarm);
    // Raises the alarm; once only.
    void Trigger();
    // The officers and the car go back to the world as they are.
    void Release();

    void PlayerFiredWeapon();
    void NEARDEST();
    void NEARDEST_EnRoute();
    void ENROUTE();
    void ENROUTE_NearDest();

private:
    void MakeOfficer(Ped& officer, const sOfficerPlace& place);
};

}  // namespace jaob02
