#pragma once
// JAO_B07, the search for Rocco: after the intro the player visits three
// shops in any order, a shop counting once its entrance has stayed in view
// for a moment. The first one visited never holds Rocco; right after it the
// mission picks which of shops 2 and 3 does, parks his car there and clears
// the street. At his shop a short scene plays, the player is walked in
// through its door and the mid-mission scene sends Rocco running for his
// car (or on foot) while two of his men step out and fight. Rocco's death
// passes; losing him, or a respray during the chase, fails. Rocco and the
// goons are in JaoB07Parts.h, the scenes in JaoB07Scenes.h.

#include <array>
#include <cstdint>

#include "missions/jao/JaoB07Parts.h"
#include "missions/jao/JaoB07Scenes.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace jaob07 {

inline constexpr uint32_t kMissionId = 1004;
inline constexpr int32_t kDescriptor = 79;

inline constexpr uint16_t kStartText = 1329;
inline constexpr uint16_t kChaseText = 1330;
inline constexpr uint16_t kFindText = 1331;
inline constexpr uint16_t kFindMoreText = 1332;
inline constexpr uint16_t kFindLastText = 1333;
inline constexpr uint16_t kDoorText = 1334;
inline constexpr uint16_t kKillText = 1335;
inline constexpr uint16_t kEscapedText = 1337;
inline constexpr int32_t kShopLabel = 1338;

inline constexpr int32_t kShopCount = 3;
inline constexpr std::array<sFixedVector, kShopCount> kShopEntrances{At(-1368.25, 333.75), At(-1537.5, 1202.5),
                                                                     At(-1777.5, 1217.5)};
// Frames between the two tests of a visit, and at the shop known to be
// Rocco's.
inline constexpr int32_t kVisitFrames = 45;
inline constexpr int32_t kKnownShopFrames = 25;
inline constexpr int32_t kDoorRadius = Fx(3.0);
inline constexpr int32_t kFacingLimit = 60;
inline constexpr int32_t kGetInTaskKind = 8;
inline constexpr int32_t kPassPause = 60;

// What the mission keeps for each of the two shops that can hold Rocco.
struct sRoccoShop {
    sFixedVector carSpot;
    int32_t carHeading;
    sFixedVector doorMarker;
    int32_t doorMarkerHeading;
    sFixedVector doorTrigger;
    int32_t facing;
    sFixedVector door;
    int32_t doorHeading;
    sFixedVector roccoSpawn;
    int32_t roccoHeading;
    sFixedVector goon1WalkOut;
    sFixedVector goon2WalkOut;
};
inline constexpr sRoccoShop kShop2{At(-1540.0, 1178.75), 95, At(-1537.5, 1191.73), 270, At(-1540.0, 1191.73), 270,
                                   At(-1540.0, 1191.73), 90, At(-1545.0, 1191.73), 90, At(-1536.25, 1193.75),
                                   At(-1536.25, 1189.75)};
inline constexpr sRoccoShop kShop3{At(-1778.75, 1247.5), 345, At(-1777.5, 1222.75), 90, At(-1775.0, 1222.75), 90,
                                   At(-1775.0, 1222.75), -90, At(-1770.0, 1222.75), 270, At(-1778.75, 1224.5),
                                   At(-1778.75, 1221.0)};

// The whole-degree heading (any turn) differs from the wanted one by less
// than 60.
bool FacesWithin(int32_t heading, int32_t wanted);
// The shop a draw of 0 to 100 puts Rocco in when both are left: 3 below 50.
int32_t ShopOfDraw(int32_t draw);

class cJAO_B07 : public cScriptProcess<cJAO_B07, 10u> {
public:
    cJAO_B07() = default;
    cJAO_B07(const cJAO_B07&) = delete;
    cJAO_B07& operator=(const cJAO_B07&) = delete;

    ModelRequest carModel;
    cDoorHandler doorHandler;
    cRocco rocco;
    cShopGoon goon1;
    cShopGoon goon2;
    Collective group;
    std::array<Marker, kShopCount> shopMarkers;
    Area shop2Area;
    Area shop3Area;
    std::array<uint8_t, kShopCount> shopPending{};
    uint8_t roccoAtShop2 = 0;
    uint8_t roccoAtShop3 = 0;
    int32_t shopsVisited = 0;
    cIntro intro;
    cFoundRocco foundRocco;
    cMidtro1 midtro1;
    cMidtro2 midtro2;
    uint8_t footEscape = 0;

    bool RoccoAtShop(int32_t shop) const {
        return (shop == 2 && roccoAtShop2 != 0) || (shop == 3 && roccoAtShop3 != 0);
    }
    const sRoccoShop& RoccoShop() const { return roccoAtShop2 != 0 ? kShop2 : kShop3; }

    void Setup();
    void OnEnterState() override;
    void Cleanup();

    void ResourcesLoaded();
    void StartIntro();
    void EndIntro();
    void SetupShopAreas();
    void CheckShopAreas();
    void ReCheckShopAreas();
    void SetupEnteringShopArea1();
    void SetupEnteringShopArea2();
    void SetupEnteringShopArea3();
    void TimerShopArea1();
    void TimerShopArea2();
    void TimerShopArea3();
    void EnteringShopArea1();
    void EnteringShopArea2();
    void EnteringShopArea3();
    void CheckEncounter();
    void EndFoundRocco();
    void SetupEnterStore();
    void SetupCheckHeading();
    void CheckHeading();
    void SetupMidtro();
    void StartMidtro();
    void EndMidtro();
    void SetupRoccoFlee();
    void RoccoDead();
    void RoccoEscaped();
    void PausePassed();
    void Passed();
    void Failed();
    void FailedPlayerDeadBusted();

private:
    void Objective(uint16_t text) const;
    void ClearShop(int32_t shop);
    void WaitForVisit(int32_t shop, const sScriptFn<cJAO_B07>& timer);
    void TestVisit(int32_t shop, const sScriptFn<cJAO_B07>& entering);
    void EnterRoccosShopOrLeave(int32_t shop);
    void PlaceRocco(int32_t shop);
    cMidtro& Midtro() { return roccoAtShop2 != 0 ? static_cast<cMidtro&>(midtro1) : midtro2; }
};

// The module's row of the module table takes this module.
void RegisterJaoB07Module();

}  // namespace jaob07
