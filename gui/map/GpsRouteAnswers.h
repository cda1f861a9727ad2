/*
 * Declares the class that stands behind iScriptGpsRoute for the radar's route. It has overrides
 * and no data members, so an instance holds no route state of its own. Targets, destination, taxi
 * request and visibility are all reached through the same interface, in fixed-point vectors and
 * plain integers.
 */
#pragma once
// The radar's GPS route as the script commands reach it. The shell
// registers one when it wires the game.

#include "script/runtime/ScriptGpsRoute.h"

namespace Gui {

class cScriptGpsRouteAnswers final : public iScriptGpsRoute {
public:
    bool AddTarget(const sFixedVector& position, int32_t labelTextId, uint8_t colour,
                   const sFixedVector& markerPosition) override;
    int32_t TargetCount() const override;
    int32_t CurrentTarget() const override;
    void SetCurrentTarget(int32_t index) override;
    // A target is named here by its x and y alone, without z, whereas SetCurrentTarget names one
    // by index.
    void RemoveTarget(int32_t x, int32_t y) override;
    void ClearTargets() override;
    void SetDestinationPosition(const sFixedVector& position) override;
    sFixedVector DestinationPosition() const override;
    void SearchRoute(cPlayer* player, const sFixedVector& from, const sFixedVector& to) override;
    void Clear() override;
    void ClearForIconRange() override;
    bool IsActive() const override;
    bool IsShown() const override;
    void Hide() override;
    void ToggleOnHud() override;
    sFixedVector DestinationPoint() const override;
    void OpenTaxiRequest(const sCallbackHandle& handle) override;
    bool IsTaxiRequestOpen() const override;
    int32_t TaxiFare() const override;
    void SetTaxiFare(int32_t fare) override;
    void SetMapReadyFlag(uint8_t value) override;
    int32_t MapRouteState() const override;
    void SetInterference(int32_t amount) override;
};

}  // namespace Gui
