#pragma once
// Vedezo's car, which the whole of HES_B03 is about: made and prepared at
// the start, its condition shown on a HUD bar (0 for a sound car, 128 for
// a finished one; hidden while a garage runs or the player's input is
// locked), and its damage, destruction, drowning and resprays passed on to
// the main process through five notifications.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb03 {

class cVedezoCar : public cScriptProcess<cVedezoCar, 10u> {
public:
    static constexpr int32_t kBarY = 200;
    static constexpr int32_t kBarColour = 13;
    static constexpr int32_t kBarStyle = 12;
    static constexpr int32_t kBarMaximum = 128;
    static constexpr int32_t kBarLabel = 1343;
    static constexpr int32_t kLowHealth = 89;
    static constexpr int32_t kFullHealth = 255;
    static constexpr int32_t kColour = 3;

    cVedezoCar() = default;
    cVedezoCar(const cVedezoCar&) = delete;
    cVedezoCar& operator=(const cVedezoCar&) = delete;

    void Create(const ModelRequest& request, const sFixedVector& position, int32_t heading);
    void UpdateBar();
    // The value the bar shows for the car as it is.
    int32_t BarValue() const;
    // Lets go of the car: with warp the player is taken out and the car
    // deleted; without, the car is stopped and left to the world.
    void Release(bool warpPlayer);
    void OnEnterState() override;
    // The bar hidden or shown by the main process (the evidence drop).
    void ShowBar(bool on);

    // --- states ---
    void State_Null();
    void Cleanup() { Release(false); }
    void Event_VehicleDamaged();
    void Event_VehicleDrowned();
    void Event_VehicleDead();
    void Event_VehicleResprayed();

    HudBar bar;
    Vehicle car;
    cHeldCallbackHandle damaged{*this};
    cHeldCallbackHandle dead{*this};
    cHeldCallbackHandle resprayed{*this};
    cHeldCallbackHandle lowHealth{*this};
    cHeldCallbackHandle drowned{*this};
    uint8_t lowHealthSent = 0;
    uint8_t barShown = 0;

private:
    bool IsCarUp() const { return car.IsValid() && car.IsAlive(); }
    void CreateBar();
};

}  // namespace hesb03
