#pragma once
// The texts of the paramedic job's table ("PARA"), which its root, its
// patients and its help texts show, and how they show an objective.

#include <cstdint>

#include "script/runtime/HUDText.h"

namespace paramedic {

enum eParamedicText : uint16_t {
    kTextPatientsWaiting = 1327,
    kTextDeliveredMoreToGo = 1328,
    kTextTakeToHospital = 1329,
    kTextDiedMoreToGo = 1330,
    kTextDriveToHospitalArea = 1331,
    kTextPickUpHelp = 1332,
    kTextRevive = 1333,
    kTextReviveBeforeHospital = 1334,
    kTextLeftAmbulance = 1335,
    kTextAmbulanceWrecked = 1336,
    kTextLevelTitle = 1337,
    kTextLevelSummary = 1338,
    kTextRouteToPatient = 1339,
    kTextRouteToHospital = 1340,
    kTextDeliveredOneToGo = 1341,
    kTextDiedOneToGo = 1342,
};

// Objectives stay 210 frames, clear the queue and go to the log.
inline void ShowObjective(uint16_t id) { PrintObjective(id, 210, true, true); }

}  // namespace paramedic
