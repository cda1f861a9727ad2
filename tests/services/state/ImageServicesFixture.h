#pragma once
// The download cache and the image requests against a real HTTPS server in
// the test process: the library's URL loader trusts the tests' CA and cuts
// every time-out to a minute (sanitized TLS transfers of 32 MiB on a loaded
// machine need more than a few seconds), the caches folder and the asset
// folder are fresh temporary folders (the assets hold a fallback picture of
// 4 x 4), and the main queue runs on the wall time since the test began.
// Answers can be held back until the test lets them go, so a test sees
// transfers running without timing them.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "services/state/BVImageCache.h"
#include "services/state/DownloadCache.h"
#include "tests/platform/host/net/TestHttpServer.h"
#include "tests/services/ServicesTestHost.h"
#include "tests/services/state/PngFixture.h"

namespace image_test {

// How long a test waits for what must come; only a test about to fail waits
// it out.
inline constexpr std::chrono::seconds kPatience{30};

inline const png_fixture::tRgba kFallbackColour = {1, 2, 3, 255};

// Answers held back until the test opens their gate, at most kPatience.
// The server answers eight requests at a time, so at most eight are held.
class cGates {
public:
    tTestRoute Held(const std::string& name, sTestAnswer answer) {
        return [this, name, answer = std::move(answer)](const sRecordedRequest&) {
            std::unique_lock lock(mMutex);
            mOpened.wait_for(lock, kPatience, [&] { return mAllOpen || mOpen.contains(name); });
            return answer;
        };
    }
    void Open(const std::string& name) {
        {
            std::lock_guard lock(mMutex);
            mOpen.insert(name);
        }
        mOpened.notify_all();
    }
    void OpenAll() {
        {
            std::lock_guard lock(mMutex);
            mAllOpen = true;
        }
        mOpened.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mOpened;
    std::set<std::string, std::less<>> mOpen;
    bool mAllOpen = false;
};

// What a test's view was given.
class cTestImageView final : public iImageView {
public:
    explicit cTestImageView(sViewSize frameSize = {}) : frame(frameSize) {}

    sViewSize FrameSize() const override { return frame; }
    void SetImage(std::shared_ptr<const cImage> image) override { shown.push_back(std::move(image)); }

    sViewSize frame;
    std::vector<std::shared_ptr<const cImage>> shown;
};

// What completions of image requests received, in order; main thread.
class cDelivered {
public:
    BVImageCache::Completion Completion() {
        return [this](std::shared_ptr<const cImage> image) { images.push_back(std::move(image)); };
    }
    std::vector<std::shared_ptr<const cImage>> images;
};

class cImageServicesTest : public testing::Test {
protected:
    cImageServicesTest() {
        png_fixture::WriteFile(assets.Path() / "Images/CloseDark.png", png_fixture::SolidPng(4, 4, kFallbackColour));
        host.UseAssetFolder(assets.Path());
        mOverride.emplace(sZentrikHostLayers{.urlLoader = &mLoader, .cachesFolder = &mCachesFolder});
        DownloadCache::Forget();
    }
    ~cImageServicesTest() override {
        gates.OpenAll();
        Drain();
        DownloadCache::Forget();
    }

    std::string Url(std::string_view pathAndQuery) const {
        return "https://" + server.HostAndPort() + std::string(pathAndQuery);
    }

    // Runs the main queue until done holds, at most kPatience.
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            host.mainQueue.Run(Elapsed());
            if (done()) return true;
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void RunMainQueue() { host.mainQueue.Run(Elapsed()); }

    // Waits until no transfer runs or waits, at most kPatience.
    void Drain() {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            bool idle = false;
            DownloadCache::Queue().Sync(
                [&] { idle = DownloadCache::ActiveDownloads == 0 && DownloadCache::Pending.empty(); });
            if (idle) return;
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "transfers still running";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Runs the request while the download queue is held, so that what a
    // remote request loads never arrives before the request returns.
    template <typename tRequest>
    auto WhileQueueHeld(tRequest&& request) {
        std::promise<void> release;
        DownloadCache::Queue().Async([released = release.get_future().share()] { released.wait(); });
        auto result = request();
        release.set_value();
        return result;
    }
    // Runs on the download queue and returns when it has.
    static void OnQueue(const std::function<void()>& task) { DownloadCache::Queue().Sync(task); }

    // The log lines that hold the text, in order.
    std::vector<std::string> LogLines(std::string_view holding) const {
        std::vector<std::string> lines;
        for (const cRecordingSystemLog::sEntry& entry : host.systemLog.Entries()) {
            if (entry.argument.find(holding) != std::string::npos) lines.push_back(entry.argument);
        }
        return lines;
    }

    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStarted).count();
    }

    cServicesTestHost host;
    cTemporaryFolder caches;
    cTemporaryFolder assets;
    // Before the server, so that no answer waits on gates that are gone.
    cGates gates;
    cTestHttpServer server{TrustedTestAuthority().IssueForLoopback()};

private:
    const std::chrono::steady_clock::time_point mStarted = std::chrono::steady_clock::now();
    std::filesystem::path mCachesFolder = caches.Path() / "mvk";
    cUrlLoader mLoader{{.trustedCaPem = TrustedTestAuthority().CertificatePem(), .timeoutCeilingSeconds = 60.0}};
    std::optional<cZentrikHostOverride> mOverride;
};

}  // namespace image_test
