#include "platform/ios/GameWiring.h"

#include "engine/foundation/Seam.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/main/MissionAnswers.h"

void WireGameLayers() {
    static cDirectorAnswers sDirector;
    static cMapMissionsAnswers sMapMissions;
    static cWeaponSelectAnswers sWeaponSelect;
    static cProgressHelpAnswer sProgressHelp;
    static cScriptMailAnswers sScriptMail;
    static cOwnedSafehousesAnswer sOwnedSafehouses;
    static cKeptPlayerCarAnswers sKeptPlayerCar;
    static cMarketTipAnswer sMarketTip;
    static cDealerSitesAnswer sDealerSites;
    cSeam<iMissionState>::Register(sDirector);
    cSeam<iMissionRecordTable>::Register(sDirector);
    cSeam<iMissionEndReports>::Register(sDirector);
    cSeam<iMapMissions>::Register(sMapMissions);
    cSeam<iWeaponSelectAsks>::Register(sWeaponSelect);
    cSeam<iProgressHelp>::Register(sProgressHelp);
    cSeam<iScriptMail>::Register(sScriptMail);
    cSeam<iOwnedSafehouses>::Register(sOwnedSafehouses);
    cSeam<iKeptPlayerCar>::Register(sKeptPlayerCar);
    cSeam<iMarketTip>::Register(sMarketTip);
    cSeam<iDealerSites>::Register(sDealerSites);
}
