#pragma once
// Stands in for the scripts while it lives: every report the world makes
// is kept, in order, where a test can read it.

#include <cstdint>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/Seam.h"

class cWorldReportsRecorder : public iWorldReports {
public:
    struct sKill {
        cEntity* victim;
        cEntity* killer;
        int32_t weapon;
        bool operator==(const sKill&) const = default;
    };
    // The taken vehicle as the record held it at the delivery.
    struct sTaken {
        sFixedVector position;
        uint8_t points;
        uint8_t scriptedPolice;
        cEntity* vehicle;
    };

    void EntityKilled(cEntity* victim, cEntity* killer, int32_t weaponType) override {
        kills.push_back({victim, killer, weaponType});
    }
    void Explosion(const sExplosionReport& explosion) override { explosions.push_back(explosion); }
    void VehicleTaken(const sVehicleTakenReport& report) override {
        taken.push_back({report.position, report.points, report.scriptedPolice, report.vehicle.Get<cEntity>()});
    }
    void ObjectThrown(const sObjectThrownReport& thrown) override { throws.push_back(thrown); }
    void VehicleCreated(cEntity* vehicle) override { created.push_back(vehicle); }

    std::vector<sKill> kills;
    std::vector<sExplosionReport> explosions;
    std::vector<sTaken> taken;
    std::vector<sObjectThrownReport> throws;
    std::vector<cEntity*> created;

private:
    cSeamRegistration<iWorldReports> mRegistration{*this};
};
