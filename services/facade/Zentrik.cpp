#include "services/facade/Zentrik.h"

#include <algorithm>
#include <mutex>

#include "services/facade/Environment.h"
#include "services/facade/Lang.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVFileSystem.h"

std::atomic<bool> Zentrik::developmentMode{true};
std::shared_ptr<BVEventLog> Zentrik::eventLog;

namespace {

class cCurrentEnvironment {
public:
    std::shared_ptr<const Environment> Get() {
        std::lock_guard lock(mMutex);
        if (!mEnvironment) {
            mEnvironment = std::make_shared<const Environment>(Environment::Build("uninitialized", ""));
        }
        return mEnvironment;
    }
    void Set(std::shared_ptr<const Environment> environment) {
        std::lock_guard lock(mMutex);
        mEnvironment = std::move(environment);
    }

private:
    std::mutex mMutex;
    std::shared_ptr<const Environment> mEnvironment;
};

cCurrentEnvironment& CurrentEnvironment() {
    static cCurrentEnvironment current;
    return current;
}

}  // namespace

std::shared_ptr<const Environment> Zentrik::currentEnvironment() { return CurrentEnvironment().Get(); }

void Zentrik::setCurrentEnvironment(std::shared_ptr<const Environment> environment) {
    CurrentEnvironment().Set(std::move(environment));
}

std::string Zentrik::nexoraEnvironment() {
    const std::string& id = currentEnvironment()->id;
    return id.empty() ? "prod" : id;
}

void Zentrik::setLocalePriority(const std::vector<std::string>& priority) {
    const sDeploymentSettings& settings = ZentrikHost::Settings();
    const auto& pinned = settings.localePinnedBundleIdentifiers;
    if (std::find(pinned.begin(), pinned.end(), settings.bundleIdentifier) != pinned.end()) return;
    Lang::load(priority, false);
}

void Zentrik::updateAnalyticsProperties() {
    // Nothing to tell until set-up starts the analytics package.
}

const BVFileSystem& Zentrik::SharedFileSystem() {
    if (const BVFileSystem* replaced = ZentrikHost::FileSystemOverride()) return *replaced;
    static const BVFileSystem shared = BVFileSystem::OpenOrStop(ZentrikHost::AssetFolder());
    return shared;
}
