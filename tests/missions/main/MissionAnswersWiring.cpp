// The missions' test programs run with the mission flow answering what the
// layers below it ask, as in the wired game: a mission's world reaches the
// director, the help gate and the e-mail table through the engine's and the
// script runtime's own interfaces, so its tests need them answered; and the
// built modules hold their rows of the module table, from which the world
// starts them.

#include <gtest/gtest.h>

#include "engine/foundation/Seam.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/main/EndGame.h"
#include "missions/main/MainScript.h"
#include "missions/main/MapWorldLists.h"
#include "missions/main/MissionAnswers.h"
#include "missions/main/MissionCommandAnswers.h"
#include "missions/main/SafehouseSale.h"
#include "missions/main/ZoneSetup.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "missions/odd_jobs/FireFighterJob.h"
#include "missions/odd_jobs/ParamedicJob.h"
#include "missions/odd_jobs/TaxiJob.h"
#include "missions/odd_jobs/VigilanteJob.h"

namespace {

class cMissionAnswersWiring final : public ::testing::Environment {
public:
    void SetUp() override {
        cSeam<iMissionState>::Register(mDirector);
        cSeam<iMissionRecordTable>::Register(mDirector);
        cSeam<iMissionEndReports>::Register(mDirector);
        cSeam<iMapMissions>::Register(mMapMissions);
        cSeam<iWeaponSelectAsks>::Register(mWeaponSelect);
        cSeam<iProgressHelp>::Register(mProgressHelp);
        cSeam<iScriptMail>::Register(mScriptMail);
        cSeam<iOwnedSafehouses>::Register(mOwnedSafehouses);
        cSeam<iKeptPlayerCar>::Register(mKeptPlayerCar);
        cSeam<iAmbientQuitAsks>::Register(mAmbientQuit);
        cSeam<iMarketTip>::Register(mMarketTip);
        cSeam<iDealerSites>::Register(mDealerSites);
        cSeam<iMissionRequests>::Register(mMissionRequests);
        cSeam<iMissionHelp>::Register(mMissionHelp);
        cSeam<iMainScriptWorld>::Register(mMainScriptWorld);
        cSeam<iGangHate>::Register(mGangHate);
        cSeam<iMissionGarages>::Register(mMissionGarages);
        cSeam<iMapWorldPlaces>::Register(mMapWorldPlaces);
        cSeam<iMissionGiveBack>::Register(mGiveBack);
        // The rows stay with their modules: the program ends with them.
        RegisterMainScriptModule();
        RegisterZoneSetupModule();
        RegisterEndGameModule();
        RegisterSafehouseSaleModule();
        RegisterTaxiModule();
        RegisterVigilanteModule();
        RegisterParamedicModule();
        RegisterChineseDeliveryModule();
        RegisterFireFighterModule();
    }
    void TearDown() override {
        cSeam<iMissionState>::Unregister(mDirector);
        cSeam<iMissionRecordTable>::Unregister(mDirector);
        cSeam<iMissionEndReports>::Unregister(mDirector);
        cSeam<iMapMissions>::Unregister(mMapMissions);
        cSeam<iWeaponSelectAsks>::Unregister(mWeaponSelect);
        cSeam<iProgressHelp>::Unregister(mProgressHelp);
        cSeam<iScriptMail>::Unregister(mScriptMail);
        cSeam<iOwnedSafehouses>::Unregister(mOwnedSafehouses);
        cSeam<iKeptPlayerCar>::Unregister(mKeptPlayerCar);
        cSeam<iAmbientQuitAsks>::Unregister(mAmbientQuit);
        cSeam<iMarketTip>::Unregister(mMarketTip);
        cSeam<iDealerSites>::Unregister(mDealerSites);
        cSeam<iMissionRequests>::Unregister(mMissionRequests);
        cSeam<iMissionHelp>::Unregister(mMissionHelp);
        cSeam<iMainScriptWorld>::Unregister(mMainScriptWorld);
        cSeam<iGangHate>::Unregister(mGangHate);
        cSeam<iMissionGarages>::Unregister(mMissionGarages);
        cSeam<iMapWorldPlaces>::Unregister(mMapWorldPlaces);
        cSeam<iMissionGiveBack>::Unregister(mGiveBack);
    }

private:
    cDirectorAnswers mDirector;
    cMapMissionsAnswers mMapMissions;
    cWeaponSelectAnswers mWeaponSelect;
    cProgressHelpAnswer mProgressHelp;
    cScriptMailAnswers mScriptMail;
    cOwnedSafehousesAnswer mOwnedSafehouses;
    cKeptPlayerCarAnswers mKeptPlayerCar;
    cAmbientQuitAnswers mAmbientQuit;
    cMarketTipAnswer mMarketTip;
    cDealerSitesAnswer mDealerSites;
    cMissionRequestsAnswers mMissionRequests;
    cMissionHelpAnswers mMissionHelp;
    cMainScriptWorldAnswers mMainScriptWorld;
    cGangHateAnswers mGangHate;
    cMissionGaragesAnswers mMissionGarages;
    cMapWorldPlacesAnswers mMapWorldPlaces;
    cMissionGiveBackAnswers mGiveBack;
};

// gtest owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const gWiring =
    ::testing::AddGlobalTestEnvironment(new cMissionAnswersWiring);

}  // namespace
