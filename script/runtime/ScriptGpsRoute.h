#pragma once
// What the script commands ask of the GPS route the radar holds, of the
// radar's interference and of the HUD's route switch, all of which live
// above them with the map screen. Until the radar is wired there is no
// route: every target is refused, nothing shows and every point reads
// zeros.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

class cPlayer;

class iScriptGpsRoute {
public:
    static constexpr int32_t kNoTarget = -1;
    // The PDA map lists a target with this label from the main text table,
    // in this colour, when the script names none.
    static constexpr int32_t kDefaultLabelTextId = 77;
    static constexpr uint8_t kDefaultTargetColour = 7;
    // The PDA map screen, where the player picks a destination.
    static constexpr int32_t kMapAppId = 18;

    virtual ~iScriptGpsRoute() = default;

    // --- targets ---
    // A sixth target is refused: false.
    virtual bool AddTarget(const sFixedVector& /*position*/, int32_t /*labelTextId*/, uint8_t /*colour*/,
                           const sFixedVector& /*markerPosition*/) {
        return false;
    }
    virtual int32_t TargetCount() const { return 0; }
    virtual int32_t CurrentTarget() const { return kNoTarget; }
    virtual void SetCurrentTarget(int32_t /*index*/) {}
    // The last target at x and y goes.
    virtual void RemoveTarget(int32_t /*x*/, int32_t /*y*/) {}
    virtual void ClearTargets() {}

    // --- the route ---
    // The destination moves to the point and leads to no dealer.
    virtual void SetDestinationPosition(const sFixedVector& /*position*/) {}
    virtual sFixedVector DestinationPosition() const { return {0, 0, 0}; }
    // A new route for the player from from to to.
    virtual void SearchRoute(cPlayer* /*player*/, const sFixedVector& /*from*/, const sFixedVector& /*to*/) {}
    virtual void Clear() {}
    // Drops a route to a map icon of the range the PDA map lists as places.
    virtual void ClearForIconRange() {}
    virtual bool IsActive() const { return false; }
    virtual bool IsShown() const { return false; }
    virtual void Hide() {}
    // The HUD's route switch, thrown as its button throws it.
    virtual void ToggleOnHud() {}
    // The point the search ended at.
    virtual sFixedVector DestinationPoint() const { return {0, 0, 0}; }

    // --- the destination the player picks on the map ---
    // The handle is called once, when the map has the destination.
    virtual void OpenTaxiRequest(const sCallbackHandle& /*handle*/) {}
    virtual bool IsTaxiRequestOpen() const { return false; }
    virtual int32_t TaxiFare() const { return 0; }
    virtual void SetTaxiFare(int32_t /*fare*/) {}
    virtual void SetMapReadyFlag(uint8_t /*value*/) {}
    virtual int32_t MapRouteState() const { return 0; }

    // --- the radar ---
    virtual void SetInterference(int32_t /*amount*/) {}
};

inline iScriptGpsRoute& ScriptGpsRoute() { return cSeam<iScriptGpsRoute>::Get(); }
