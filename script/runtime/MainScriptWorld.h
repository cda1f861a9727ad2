#pragma once
// What the mission commands ask of the main script and its world objects:
// its overlays, the trip skip and the restarter, the launch word, the
// ambient services and the taxi trips, the safehouses' suspension, the
// dealer markers, the warehouse job and the toll booths. The main script
// answers once the game is wired; with none nothing is busy, nothing runs,
// no launch word is left and the switches reach nothing.

#include <cstdint>

#include "engine/foundation/Seam.h"
#include "script/runtime/VehicleHandle.h"

// The four switches of the ambient services (taxis, paramedics and the two
// further events), as SetAmbientTaxisEnabled sets them.
struct sAmbientServices {
    bool taxis = true;
    bool paramedics = true;
    bool option4 = true;
    bool option8 = true;
    bool operator==(const sAmbientServices&) const = default;
};

class iMainScriptWorld {
public:
    virtual ~iMainScriptWorld() = default;
    virtual void ToggleEndGameOverlay(bool /*on*/) {}
    virtual void ToggleSafehouseSaleOverlay(bool /*on*/) {}
    virtual bool IsTripSkipBusy() { return false; }
    virtual bool IsRestarterBusy() { return false; }
    // The word a launch point leaves for the mission it starts; 0 when none.
    virtual int32_t LaunchParam() const { return 0; }
    virtual void SetAmbientTrucks(bool /*on*/) {}
    virtual void SetAmbientServices(bool /*taxis*/, bool /*paramedics*/, bool /*option4*/, bool /*option8*/) {}
    // With no main script the world's own: all on.
    virtual sAmbientServices AmbientServices() const { return {}; }
    virtual void SetAmbientCriminals(bool /*on*/) {}
    virtual void SetAmbientAccidents(bool /*on*/) {}
    virtual void SetTaxiTripsEnabled(bool /*on*/, int32_t /*value*/) {}
    virtual bool IsTaxiTripActive() { return false; }
    // Invalid while no taxi event holds a car.
    virtual Vehicle GetAmbientTaxi() { return Vehicle(); }
    virtual void EndAmbientTaxi() {}
    virtual void SetSafehousesSuspended(bool /*suspend*/) {}
    // Reaches the dealer handler only when the main script has one: the
    // switch makes none.
    virtual void SetDealerMarkersShown(bool /*shown*/) {}
    // The dealer handler stores the site's found byte and checks its
    // milestones; false when the main script has no handler to do it.
    virtual bool SetDealerSiteFound(int32_t /*site*/, uint8_t /*value*/) { return false; }
    // Stops the warehouse job when the main script has its manager; true
    // when the job was running as it stopped.
    virtual bool StopWarehouseJob() { return false; }
    virtual void SetTollBoothsEnabled(bool /*on*/) {}
};

inline iMainScriptWorld& MainScriptWorld() { return cSeam<iMainScriptWorld>::Get(); }
