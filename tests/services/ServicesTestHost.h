#pragma once
// Doubles for every host layer of the services library, put in place while
// the object lives, and the library's process-wide state (language tables,
// configuration, environment, development mode, the store's prefix, group,
// caches and observers, the image cache) reset around the test.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/system/AudioSession.h"
#include "platform/host/system/CrashReporter.h"
#include "platform/host/system/GameControllers.h"
#include "platform/host/system/Keychain.h"
#include "platform/host/system/MainQueue.h"
#include "platform/host/system/NotificationCenter.h"
#include "platform/host/system/SystemLog.h"
#include "platform/host/system/UsageAnalytics.h"
#include "platform/host/system/UserDefaults.h"
#include "platform/host/system/WallClock.h"
#include "services/account/NexoraAPI.h"
#include "services/facade/DeploymentSettings.h"
#include "services/facade/Lang.h"
#include "services/facade/NexoraNxAuthGateway.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVConfig.h"
#include "services/state/BVFileSystem.h"
#include "services/state/BVImageCache.h"
#include "services/gameservices/BVGameEvents.h"
#include "services/gameservices/BVScores.h"
#include "services/state/BVState.h"
#include "tests/platform/host/system/TemporaryFolder.h"

class cServicesTestHost {
public:
    cServicesTestHost() { ResetLibraryState(); }
    ~cServicesTestHost() { ResetLibraryState(); }
    cServicesTestHost(const cServicesTestHost&) = delete;
    cServicesTestHost& operator=(const cServicesTestHost&) = delete;

    // Makes the asset file system over the folder the library uses; a lister
    // may fix the order of listings.
    void UseAssetFolder(const std::filesystem::path& folder,
                        tFolderLister lister = ListFolderEntries) {
        mFileSystem = BVFileSystem::Open(folder, std::move(lister));
        if (!mFileSystem) throw std::runtime_error("no asset folder at " + folder.string());
        mLayers.fileSystem = &*mFileSystem;
        mOverride.reset();
        mOverride.emplace(mLayers);
    }

    cMainQueue mainQueue;
    cNotificationCenter notificationCenter;
    cRecordingSystemLog systemLog;
    cCrashReporter crashReporter;
    cMemoryUserDefaults userDefaults;
    sMainScreen mainScreen;
    std::vector<std::string> preferredLanguages;
    sDeploymentSettings settings = ShippedDeploymentSettings();
    cMemoryKeychain keychain{settings.teamIdentifier + "." + settings.bundleIdentifier};
    cManualWallClock wallClock;
    cUsageAnalytics analytics;
    cTestAudioSession audioSession;
    cWindowSystem windows{mainQueue};
    cRecordingUrlOpener urlOpener;
    cReviewPrompt reviewPrompt;
    cGameControllers gameControllers{notificationCenter};
    cTestNetworkReachability networkReachability;

    // The library's process-wide state as at process start; the stores
    // (the doubles above) keep what they hold.
    static void ResetLibraryState() {
        Lang::tables.reset();
        Lang::languages.clear();
        BVConfig::Current.reset();
        Zentrik::setCurrentEnvironment(nullptr);
        Zentrik::developmentMode = true;
        Zentrik::eventLog.reset();
        BVState::KeyPrefix.clear();
        BVState::AccessGroup.clear();
        BVState::ResetCaches();
        BVState::observers.clear();
        NexoraAPI::pendingStoredUserCompletions.reset();
        BVImageCache::RemoveAll();
        ResetFacade();
        gatewayListener.reset();
    }

    // The facade's running state, with its timers and observations ended
    // while the doubles they were made on still live.
    static void ResetFacade() {
        Zentrik::oneSecondTimer.End();
        Zentrik::appEventObservations.clear();
        Zentrik::scores().stopTimer();
        Zentrik::setupStarted = false;
        Zentrik::useUIWindows = false;
        Zentrik::stateUpdated = nullptr;
        Zentrik::gameTicketUpdated = nullptr;
        Zentrik::uiStack.clear();
        Zentrik::lastAnalyticsScreenName.clear();
        Zentrik::lastGameTicket.reset();
        Zentrik::lastTicketExchange.reset();
        Zentrik::nextConfigCheck.reset();
        Zentrik::lastAuthRefreshAttempt.reset();
        Zentrik::tickCount = 0;
        Zentrik::secondsCount = 0;
        Zentrik::endAudioLogic();
        Zentrik::endJoypadManager();
        Zentrik::gameevents().mapping.reset();
        Zentrik::gameevents().debugEnabled = false;
        Zentrik::gameevents().win.reset();
    }

private:

    std::optional<BVFileSystem> mFileSystem;
    sZentrikHostLayers mLayers{&mainQueue,   &notificationCenter, &systemLog,
                               &crashReporter, &userDefaults,     &mainScreen,
                               &preferredLanguages, &settings,    nullptr,
                               &keychain,        nullptr,            &wallClock,
                               nullptr,          &analytics,         &audioSession,
                               &windows,         &urlOpener,         &reviewPrompt,
                               nullptr,          &gameControllers,   &networkReachability};
    std::optional<cZentrikHostOverride> mOverride{std::in_place, mLayers};
};
