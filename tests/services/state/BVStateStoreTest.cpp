/*
 * Checks how BVState sets up a shared keychain group, keeps values there and caches them. The
 * tests write through BVState and then look at the keychain behind it, or change the keychain
 * directly and see what BVState returns, so that cached and stored values can be told apart.
 * Nearly all run the start-up check first, because it sets the access group the later reads and
 * writes use. BVState's group, key prefix and caches are static state, so ResetCaches stands in
 * for a restart of the application. The last test swaps the in-memory keychain for stores on disk
 * and inspects the files.
 */
#include "services/state/BVState.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tests/services/ServicesTestHost.h"

namespace {

namespace fs = std::filesystem;

// The shared group is the first two dotted parts of this one; "games.mvk" is what the start-up
// check has to drop.
const std::string kApplicationGroup = "ZENTRIK001.zentrik.games.mvk";
const std::string kSharedGroup = "ZENTRIK001.zentrik";
// The parentheses matter: they give 47 equals signs, while braces would select the character-list
// constructor and give the two characters "/=".
const std::string kRule(47, '=');

class BVStateStoreTest : public testing::Test {
protected:
    // Runs the start-up check; what it printed goes to printed.
    std::optional<GCError> RunSetUp(std::string& printed) {
        // GoogleTest allows one stdout capture at a time, so a test that holds its own capture
        // must call SetUpSharedKeychain directly and not this helper. The captured text is fetched
        // before returning, which also ends the capture.
        testing::internal::CaptureStdout();
        std::optional<GCError> failure = BVState::SetUpSharedKeychain();
        printed = testing::internal::GetCapturedStdout();
        return failure;
    }
    // For tests in which set-up is a precondition: it must return no error and print nothing. An
    // ASSERT leaves only this helper, so the calling test still runs on after a failure, which is
    // already recorded.
    void SetUpOrFail() {
        std::string printed;
        ASSERT_FALSE(RunSetUp(printed));
        ASSERT_EQ(printed, "");
    }

    // What another application of the maker does in the shared group.
    void OtherApplicationWrites(const std::string& account, const std::string& value) {
        // Goes to the keychain itself and past BVState, so a value BVState has already cached does
        // not change with it.
        ASSERT_EQ(mHost.keychain.Write(kSharedGroup, account, value), eKeychainStatus::Success);
    }
    // Looks past BVState's cache at what is really stored. No value means that the item is
    // missing, an empty string that it exists and is empty; the probe item test depends on that
    // difference.
    std::optional<std::string> Stored(const std::string& group, const std::string& account) const {
        const auto items = mHost.keychain.Items();
        const auto found = items.find({group, account});
        if (found == items.end()) return std::nullopt;
        return found->second;
    }

    // GoogleTest builds a new fixture for each test, so items stored and failures switched on in
    // one test's keychain do not reach the next.
    cServicesTestHost mHost;
};

TEST_F(BVStateStoreTest, SetUpDerivesTheSharedGroupFromTheApplicationsOwn) {
    SetUpOrFail();
    EXPECT_EQ(BVState::AccessGroup, kSharedGroup);
    EXPECT_EQ(Stored(kApplicationGroup, "bundleSeedID"), "") << "the probe item";
    // The self-test takes its item out again, and a second set-up passes too.
    const auto selfTestItems = [&] {
        // Matches by prefix, so it finds self-test items whatever follows "_testvalue_" in their
        // names, and in whichever group they lie.
        int32_t count = 0;
        for (const auto& [name, value] : mHost.keychain.Items()) {
            if (name.second.starts_with("_testvalue_")) ++count;
        }
        return count;
    };
    EXPECT_EQ(selfTestItems(), 0);
    // This time the probe item already exists, so the run takes the path of a later start of the
    // application.
    SetUpOrFail();
    EXPECT_EQ(selfTestItems(), 0);
    EXPECT_TRUE(BVState::keychainCache.empty()) << "a self-test's value is not cached";
}

// Another game started at the same moment runs its self-test in the same
// shared group: its write of the old fixed test key comes between this
// one's write and its read-back.
class cRacingKeychain final : public iKeychain {
public:
    explicit cRacingKeychain(cMemoryKeychain& keychain) : mKeychain(keychain) {}
    const std::string& ApplicationGroup() const override { return mKeychain.ApplicationGroup(); }
    eKeychainStatus Read(std::string_view group, std::string_view account, std::string& value) override {
        return mKeychain.Read(group, account, value);
    }
    eKeychainStatus Write(std::string_view group, std::string_view account, std::string_view value) override {
        // The real write comes first and its status is what the caller sees; the other game's
        // write then lands before any read-back. It goes to mKeychain and not through this class,
        // so it does not trigger itself again. A self-test that used the bare name "_testvalue_"
        // would read back the other game's value and fail.
        const eKeychainStatus status = mKeychain.Write(group, account, value);
        if (account.starts_with("_testvalue_")) mKeychain.Write(group, "_testvalue_", "the other game's value");
        return status;
    }
    eKeychainStatus Delete(std::string_view group, std::string_view account) override {
        return mKeychain.Delete(group, account);
    }

private:
    cMemoryKeychain& mKeychain;
};

TEST_F(BVStateStoreTest, AnotherGamesSelfTestAtTheSameMomentDoesNotFailThisOne) {
    cRacingKeychain racing(mHost.keychain);
    sZentrikHostLayers layers;
    // Only the keychain layer is set here. The override is declared after the keychain it points
    // to, so it is destroyed first and the pointer stays valid for as long as it is in force.
    layers.keychain = &racing;
    const cZentrikHostOverride over(layers);
    SetUpOrFail();
    EXPECT_EQ(BVState::AccessGroup, kSharedGroup);
}

TEST_F(BVStateStoreTest, AProbeThatFailsLeavesTheGroupEmptyAndReportsNothing) {
    using eOperation = cMemoryKeychain::eOperation;
    // Each round makes one operation fail and restores it at the end, so the second round tests a
    // failing write with reads working again.
    for (const eOperation failing : {eOperation::Read, eOperation::Write}) {
        SCOPED_TRACE(failing == eOperation::Read ? "read fails" : "write fails");
        mHost.keychain.SetFailing(failing, true);
        std::string printed;
        // The banner is printed but no error is returned: a failed probe is told to the reader of
        // the output, not to the caller.
        EXPECT_FALSE(RunSetUp(printed));
        EXPECT_EQ(printed, kRule + "\n"
                           "== ZentrikMobile Error =======================\n"
                           "== Could not load bundleSeedId from keychain ==\n" +
                           kRule + "\n");
        EXPECT_EQ(BVState::AccessGroup, "");
        EXPECT_TRUE(BVState::keychainCache.empty()) << "no self-test ran";
        EXPECT_TRUE(mHost.keychain.Items().empty());
        mHost.keychain.SetFailing(failing, false);
    }
}

TEST_F(BVStateStoreTest, AFailedReadBackPrintsTheBannerAndReportsTheError) {
    // With the probe item already present, the probe succeeds by reading alone, and the failing
    // writes first matter in the self-test. Without this line the probe itself would fail, as in
    // the test above, with the other banner and no error returned.
    ASSERT_EQ(mHost.keychain.Write(kApplicationGroup, "bundleSeedID", ""), eKeychainStatus::Success);
    mHost.keychain.SetFailing(cMemoryKeychain::eOperation::Write, true);
    std::string printed;
    EXPECT_EQ(RunSetUp(printed), GCError::keychainSharingNotEanbled());
    // In words a player at a desktop can act on, with no capabilities page.
    EXPECT_EQ(printed, kRule + "\n"
                       "== ZentrikMobile Error =======================\n"
                       "== Could not read/write from shared keychain ==\n"
                       "== group 'ZENTRIK001.zentrik'\n"
                       "The account data cannot be stored: the keychain could not be written and read back.\n"
                       "Check that your data folder can be written to and the disk is not full.\n" +
                       kRule + "\n");
}

TEST_F(BVStateStoreTest, EachEnvironmentKeepsItsOwnValues) {
    SetUpOrFail();
    ZentrikUser::sFields production;
    production.zentrikId = "production player";
    ZentrikUser::sFields development;
    development.zentrikId = "dev player";

    BVState::SetUser(ZentrikUser(production));
    BVState::KeyPrefix = "dev";
    // The first player was just set under the empty prefix. Dropping the caches makes the next
    // GetUser look for the "dev" key, where nothing is stored yet.
    BVState::ResetCaches();
    EXPECT_FALSE(BVState::GetUser());
    BVState::SetUser(ZentrikUser(development));

    // Searches the stored text for the id, so the test does not depend on the rest of the format
    // in which a user is saved.
    EXPECT_NE(Stored(kSharedGroup, "zentrikmobileuser")->find("production player"), std::string::npos);
    EXPECT_NE(Stored(kSharedGroup, "devzentrikmobileuser")->find("dev player"), std::string::npos);
    // The empty prefix is read after the "dev" user was written, which shows that the second write
    // did not replace the first. For the empty prefix *prefix is the terminating zero, so the
    // production name is expected.
    for (const char* prefix : {"", "dev"}) {
        BVState::KeyPrefix = prefix;
        BVState::ResetCaches();
        EXPECT_EQ(BVState::GetUser()->zentrikId(), *prefix ? "dev player" : "production player");
    }
}

TEST_F(BVStateStoreTest, ReadValuesComeFromTheCacheUntilItIsReset) {
    SetUpOrFail();
    OtherApplicationWrites("forcedevmode", "1");
    EXPECT_EQ(BVState::KeychainRead("forcedevmode", ""), "1");
    OtherApplicationWrites("forcedevmode", "0");
    EXPECT_EQ(BVState::KeychainRead("forcedevmode", ""), "1");
    BVState::ResetCaches();
    EXPECT_EQ(BVState::KeychainRead("forcedevmode", ""), "0");

    // A missing value is looked up again at every read.
    EXPECT_EQ(BVState::KeychainRead("debuggameevents", "default"), "default");
    OtherApplicationWrites("debuggameevents", "1");
    // No reset is needed here: the earlier read returned the default without caching it. Had
    // "default" been kept, the other application's "1" would stay hidden.
    EXPECT_EQ(BVState::KeychainRead("debuggameevents", "default"), "1");

    // Bytes that are not UTF-8 text read as the default and are not kept.
    OtherApplicationWrites("zentrik.environment", "dev\xff");
    EXPECT_EQ(BVState::KeychainRead("zentrik.environment", ""), "");
    OtherApplicationWrites("zentrik.environment", "dev");
    EXPECT_EQ(BVState::KeychainRead("zentrik.environment", ""), "dev");
}

TEST_F(BVStateStoreTest, TheSelfTestValueIsAlwaysReadFromTheKeychain) {
    SetUpOrFail();
    // Set-up has removed its own item, so nothing is stored under this name and the default comes
    // back.
    const std::string written = BVState::KeychainRead("_testvalue_", "");
    OtherApplicationWrites("_testvalue_", "changed elsewhere");
    EXPECT_EQ(BVState::KeychainRead("_testvalue_", ""), "changed elsewhere");
    // The value does enter the cache, so the fresh read above comes from skipping the lookup for
    // this key, not from leaving it uncached.
    EXPECT_EQ(BVState::keychainCache.at("_testvalue_"), "changed elsewhere");
    EXPECT_NE(written, "changed elsewhere");
}

TEST_F(BVStateStoreTest, AFailedWriteIsSeenUntilTheCacheIsResetThenTheStoredValueIsBack) {
    SetUpOrFail();
    BVState::SetFirstInstalledGame("zentrik.games.first");
    mHost.keychain.SetFailing(cMemoryKeychain::eOperation::Write, true);
    BVState::SetFirstInstalledGame("zentrik.games.second");
    // The cache takes the new value even though the keychain refused it, so the running
    // application goes on with "second". Only the reset shows that "first" is still what is
    // stored.
    EXPECT_EQ(BVState::KeychainRead("firstinstalledgame", ""), "zentrik.games.second");
    BVState::ResetCaches();
    EXPECT_EQ(BVState::KeychainRead("firstinstalledgame", ""), "zentrik.games.first");
}

TEST_F(BVStateStoreTest, AnEmptyDeviceIdGivesANewOneStoredAndReturned) {
    SetUpOrFail();
    BVState::KeyPrefix = "dev";
    // The item exists but is empty, which must not count as a usable device id. The "dev" prefix
    // and the key's own name together make "devdeviceid".
    OtherApplicationWrites("devdeviceid", "");
    ASSERT_EQ(BVState::KeychainRead(BVState::PrefixedKey(BVState::Key::deviceId), ""), "");
    const std::string deviceId = BVState::CreateDeviceId();
    EXPECT_EQ(deviceId.size(), 36u);
    EXPECT_EQ(BVState::KeychainRead("devdeviceid", ""), deviceId);
    BVState::ResetCaches();
    EXPECT_EQ(BVState::KeychainRead("devdeviceid", ""), deviceId);
    // Each call makes a new id even when one is stored, so a caller that wants to keep the present
    // id has to read it first.
    EXPECT_NE(BVState::CreateDeviceId(), deviceId);
}

TEST_F(BVStateStoreTest, TheFirstInstalledGameIsWrittenOnce) {
    SetUpOrFail();
    BVState::RecordFirstInstalledGame("zentrik.games.mvk");
    EXPECT_EQ(Stored(kSharedGroup, "firstinstalledgame"), "zentrik.games.mvk");
    // Another of the maker's applications sets up later.
    BVState::ResetCaches();
    BVState::RecordFirstInstalledGame("zentrik.games.other");
    EXPECT_EQ(Stored(kSharedGroup, "firstinstalledgame"), "zentrik.games.mvk");
    EXPECT_EQ(BVState::KeychainRead("firstinstalledgame", ""), "zentrik.games.mvk");
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses lstat, so a link would be judged by itself and not by its target. The mask keeps the nine
// permission bits and drops the file type, so results compare directly with 0700 or 0600.
unsigned Mode(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// The real stores on disk: the secrets stored there lie in no file in clear,
// nor in a file or folder another user can open, nor in a log line.
TEST_F(BVStateStoreTest, SecretsReachNoFileInClearNoOtherUserAndNoLog) {
    // Declared before the stores and the override, so it is destroyed last, after everything that
    // may still use its files.
    cTemporaryFolder folder;
    const fs::path keychainFolder = folder.Path() / "data" / "zentrik-keychain";
    const fs::path defaultsFile = folder.Path() / "config" / "zentrik.games.mvk" / "user-defaults.json";
    cFileKeychain keychain(keychainFolder, kApplicationGroup);
    cFileUserDefaults defaults(defaultsFile);
    cZentrikHostOverride onDisk({.userDefaults = &defaults, .keychain = &keychain});

    testing::internal::CaptureStdout();
    ASSERT_FALSE(BVState::SetUpSharedKeychain());
    ZentrikUser::sFields fields;
    // Each secret has its own text, so a match in a file or log names the field that leaked.
    fields.nxAuthToken = "secret-auth-7c1e";
    fields.nxServicesTicket = "secret-ticket-9d2f";
    fields.mobileToken = "secret-mobile-3a8b";
    fields.rememberedMachineToken = "secret-machine-6e4c";
    fields.fingerprint = "secret-print-1b5d";
    fields.nxAuthAccessToken = "secret-access-8f0a";
    fields.zentrikId = "Z-1";
    BVState::SetUser(ZentrikUser(fields));
    BVState::SetGameTicket(BVState::GameTicket{fields.nxServicesTicket, "secret-game-4c7e"});
    BVState::SetConfig(BVState::Config::Default());
    BVState::SetCompletedChallenges("1,2");
    const std::string deviceId = BVState::CreateDeviceId();
    const std::string printed = testing::internal::GetCapturedStdout();

    // From here the values have to come from the files, which shows that what was written can be
    // turned back into the same user and ticket.
    BVState::ResetCaches();
    ASSERT_TRUE(BVState::GetUser());
    EXPECT_EQ(*BVState::GetUser(), ZentrikUser(fields));
    EXPECT_EQ(BVState::GetGameTicket()->gameTicket, "secret-game-4c7e");

    const std::vector<std::string> secrets = {
        fields.nxAuthToken, fields.nxServicesTicket, fields.mobileToken, fields.rememberedMachineToken,
        fields.fingerprint, fields.nxAuthAccessToken, "secret-game-4c7e",   deviceId};
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        const bool inKeychain = entry.path().string().starts_with(keychainFolder.string());
        if (entry.is_directory()) {
            // Folder modes are checked only from the keychain folder downwards; the file mode and
            // the search for secrets apply to the user defaults as well.
            if (inKeychain) {
                EXPECT_EQ(Mode(entry.path()), 0700u) << entry.path();
            }
            continue;
        }
        ++files;
        EXPECT_EQ(Mode(entry.path()), 0600u) << entry.path();
        const std::string bytes = ReadBytes(entry.path());
        for (const std::string& secret : secrets) {
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << entry.path();
        }
    }
    // The key, the probe, the user, the ticket, the device id and the user
    // defaults; the self-test took its item out again.
    EXPECT_EQ(files, 6u);
    EXPECT_EQ(Mode(keychainFolder), 0700u);
    for (const std::string& secret : secrets) {
        EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
        for (const auto& entry : mHost.systemLog.Entries()) {
            EXPECT_EQ(entry.argument.find(secret), std::string::npos) << secret;
        }
    }
}

}  // namespace
