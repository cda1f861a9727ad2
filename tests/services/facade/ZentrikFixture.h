#pragma once
// The facade over the tests' HTTPS server (see GameServicesFixture.h), the
// built asset folder, and a virtual clock: Tick moves the wall clock and the
// main queue's time on together by one second, so the one-second timer fires
// once, while network answers, posted at the queue's current time, run
// whenever the queue is run. The event log's files and the analytics options
// file go to a folder of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/facade/Zentrik.h"
#include "services/gameservices/BVEventLog.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/services/gameservices/GameServicesFixture.h"

namespace zentrik_test {

using gameservices_test::ApiPath;
using gameservices_test::Json;
using gameservices_test::kNowUnix;
using gameservices_test::SignedInUser;

// Sets an environment variable while alive, then puts the old value back.
class cEnvironmentVariable {
public:
    cEnvironmentVariable(const char* name, const std::string& value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~cEnvironmentVariable() {
        if (mOld) {
            setenv(mName, mOld->c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }
    cEnvironmentVariable(const cEnvironmentVariable&) = delete;
    cEnvironmentVariable& operator=(const cEnvironmentVariable&) = delete;

private:
    const char* mName;
    std::optional<std::string> mOld;
};

class cZentrikTest : public gameservices_test::cGameServicesTest {
protected:
    static constexpr double kQueueStart = 1000.0;

    cZentrikTest() {
        UseAssetFolder(MVK_SERVICES_ASSETS);
        server.Answer(ApiPath("configcheck"), Json("{}"));
        host.mainQueue.Run(mQueueTime);
    }

    // Put in place over the host's layers, keeping the fixture's URL loader.
    void UseAssetFolder(const std::filesystem::path& folder) {
        mAssetsInPlace.reset();
        mAssets = BVFileSystem::Open(folder);
        ASSERT_TRUE(mAssets) << folder;
        mAssetsInPlace.emplace(sZentrikHostLayers{.fileSystem = &*mAssets});
    }

    void SetUpLibrary() {
        Zentrik::setup(
            std::nullopt, false,
            [this] {
                ++stateCalls;
                pausedWhenTold.push_back(Zentrik::pauseGameplay());
            },
            [this](const std::string& ticket) { tickets.push_back(ticket); });
    }

    // Ends the facade as the end of the process would; the stores stay.
    void Restart() { cServicesTestHost::ResetLibraryState(); }

    // One tick per second of virtual time.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) Jump(Zentrik::kTickSeconds);
    }
    // Moves both clocks on at once: the timer fires once for the jump.
    void Jump(double seconds) {
        host.wallClock.Advance(seconds);
        mQueueTime += seconds;
        host.mainQueue.Run(mQueueTime);
    }
    // Runs the queue at the present virtual time until done holds.
    bool Settle(const std::function<bool()>& done) { return RunUntil(done); }
    // Runs the queue a while for what would wrongly come.
    void Quiet() { RunFor(0.1); }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : host.systemLog.Entries()) lines.push_back(entry.argument);
        return lines;
    }
    size_t LinesWith(std::string_view text) const {
        size_t count = 0;
        for (const std::string& line : LogLines()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // The records of the event log, in order.
    std::vector<BVEventLog::Record> Records() const {
        std::vector<BVEventLog::Record> records;
        Zentrik::eventLog->logs().forEach([&](uint64_t, std::string_view data) {
            if (auto record = BVEventLog::decodeRecord(data)) records.push_back(std::move(*record));
            return BVLogFiles::processResult::keepRecord;
        });
        return records;
    }
    std::vector<std::string> RecordNames() const {
        std::vector<std::string> names;
        for (const BVEventLog::Record& record : Records()) names.push_back(record.name);
        return names;
    }

    size_t ConfigChecks() const { return server.RequestsTo(ApiPath("configcheck")).size(); }
    size_t GameTicketRequests() const { return server.RequestsTo(account_test::kGameTicketPath).size(); }

    cTemporaryFolder folder;
    cEnvironmentVariable dataHome{"XDG_DATA_HOME", (folder.Path() / "data").string()};
    cEnvironmentVariable temporary{"TMPDIR", folder.Path().string()};
    int stateCalls = 0;
    std::vector<bool> pausedWhenTold;
    std::vector<std::string> tickets;

private:
    double mQueueTime = kQueueStart;
    std::optional<BVFileSystem> mAssets;
    std::optional<cZentrikHostOverride> mAssetsInPlace;
};

}  // namespace zentrik_test
