#include "services/account/ZentrikUser.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

// The keys in the record's order; all but "acceptedAllPolicies" required.
const std::vector<std::string> kKeys = {
    "nxAuthToken",         "nxAuthTokenExpires",      "nxAuthTokenRefreshed",
    "nxServicesTicket",    "nxServicesTicketExpires", "nxServicesTicketRefreshed",
    "mobileToken",         "mobileTokenRefreshed",    "email",
    "zentrikId",           "rememberedMachineToken",  "fingerprint",
    "acceptedAllPolicies", "acceptedAllPoliciesRefreshed", "nxAuthAccessToken",
};

// A record as the store keeps it, written out by hand.
constexpr const char* kStored = R"({
    "nxAuthToken": "auth-1", "nxAuthTokenExpires": 800000000.25, "nxAuthTokenRefreshed": 799990000.5,
    "nxServicesTicket": "ticket-1", "nxServicesTicketExpires": 800003600, "nxServicesTicketRefreshed": -12.75,
    "mobileToken": "mobile-1", "mobileTokenRefreshed": 0,
    "email": "p@example.invalid", "zentrikId": "Z-42",
    "rememberedMachineToken": "machine-1", "fingerprint": "print-1",
    "acceptedAllPolicies": true, "acceptedAllPoliciesRefreshed": 799990001.125,
    "nxAuthAccessToken": "access-1"
})";

std::optional<ZentrikUser> Decode(const tJson& json) {
    ZentrikUser user;
    std::string error;
    if (!DecodeJson(json, user, "", error)) return std::nullopt;
    return user;
}

std::vector<std::string> KeysOf(const tJson& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(ZentrikUserTest, DecodesEveryFieldByName) {
    const std::optional<ZentrikUser> user = Decode(tJson::parse(kStored));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->nxAuthToken(), "auth-1");
    EXPECT_EQ(user->nxAuthTokenExpires(), 800000000.25);
    EXPECT_EQ(user->nxAuthTokenRefreshed(), 799990000.5);
    EXPECT_EQ(user->nxServicesTicket(), "ticket-1");
    EXPECT_EQ(user->nxServicesTicketExpires(), 800003600.0);
    EXPECT_EQ(user->nxServicesTicketRefreshed(), -12.75) << "before 2001";
    EXPECT_EQ(user->mobileToken(), "mobile-1");
    EXPECT_EQ(user->mobileTokenRefreshed(), 0.0);
    EXPECT_EQ(user->email(), "p@example.invalid");
    EXPECT_EQ(user->zentrikId(), "Z-42");
    EXPECT_EQ(user->rememberedMachineToken(), "machine-1");
    EXPECT_EQ(user->fingerprint(), "print-1");
    EXPECT_EQ(user->acceptedAllPolicies(), true);
    EXPECT_EQ(user->acceptedAllPoliciesRefreshed(), 799990001.125);
    EXPECT_EQ(user->nxAuthAccessToken(), "access-1");
}

TEST(ZentrikUserTest, EncodesInFieldOrderAndReadsBackEqual) {
    ZentrikUser::sFields fields = Decode(tJson::parse(kStored))->fields();
    // Instants that need every digit of a double.
    fields.nxAuthTokenExpires = 1.0 / 3.0;
    fields.nxAuthTokenRefreshed = InstantFromUnixSeconds(1700000000.123456789);
    fields.mobileTokenRefreshed = -0.1;
    const ZentrikUser user(fields);
    const tJson encoded = EncodeJson(user);
    EXPECT_EQ(KeysOf(encoded), kKeys);
    const std::optional<ZentrikUser> reread = Decode(tJson::parse(encoded.dump()));
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, user);
    EXPECT_EQ(reread->nxAuthTokenExpires(), 1.0 / 3.0);
}

TEST(ZentrikUserTest, TheFlagIsWrittenOnlyWhenKnown) {
    ZentrikUser::sFields fields;  // every text empty, the flag absent
    const tJson blank = EncodeJson(ZentrikUser(fields));
    EXPECT_EQ(blank.size(), 14u);
    EXPECT_FALSE(blank.contains("acceptedAllPolicies"));
    EXPECT_EQ(Decode(tJson::parse(blank.dump())), ZentrikUser(fields));

    fields.acceptedAllPolicies = false;
    const tJson refused = EncodeJson(ZentrikUser(fields));
    EXPECT_EQ(refused.size(), 15u);
    EXPECT_EQ(refused.at("acceptedAllPolicies"), false);
    EXPECT_EQ(Decode(tJson::parse(refused.dump()))->acceptedAllPolicies(), false);
}

TEST(ZentrikUserTest, AMissingOrNullFlagIsAbsent) {
    for (const char* flag : {"missing", "null"}) {
        tJson json = tJson::parse(kStored);
        if (std::string_view(flag) == "missing") {
            json.erase("acceptedAllPolicies");
        } else {
            json["acceptedAllPolicies"] = nullptr;
        }
        const std::optional<ZentrikUser> user = Decode(json);
        ASSERT_TRUE(user) << flag;
        EXPECT_EQ(user->acceptedAllPolicies(), std::nullopt) << flag;
    }
}

TEST(ZentrikUserTest, AnyBadRequiredKeyFailsTheWholeRecord) {
    for (const std::string& key : kKeys) {
        if (key == "acceptedAllPolicies") continue;
        tJson missing = tJson::parse(kStored);
        missing.erase(key);
        EXPECT_FALSE(Decode(missing)) << key << " missing";
        tJson null = tJson::parse(kStored);
        null[key] = nullptr;
        EXPECT_FALSE(Decode(null)) << key << " null";
    }
    struct sCase {
        const char* key;
        tJson value;
    };
    const sCase cases[] = {
        {"nxAuthToken", 5},
        {"zentrikId", 42},
        {"nxAuthTokenExpires", "2024-05-01T12:00:00Z"},
        {"mobileTokenRefreshed", "0"},
        {"acceptedAllPoliciesRefreshed", true},
        {"acceptedAllPolicies", "true"},
        {"acceptedAllPolicies", 1},
    };
    for (const sCase& c : cases) {
        tJson json = tJson::parse(kStored);
        json[c.key] = c.value;
        EXPECT_FALSE(Decode(json)) << c.key << " = " << c.value.dump();
    }
    for (const char* text : {"null", "[]", "\"user\"", "7"}) EXPECT_FALSE(Decode(tJson::parse(text))) << text;
}

TEST(ZentrikUserTest, KeysItDoesNotKnowAreIgnored) {
    tJson json = tJson::parse(kStored);
    json["somethingNew"] = {{"nested", true}};
    json["NXAUTHTOKEN"] = "not the same key";
    EXPECT_EQ(Decode(json), Decode(tJson::parse(kStored)));
}

TEST(ZentrikUserTest, InstantsCountFromTheStartOf2001Utc) {
    std::tm start{};
    start.tm_year = 2001 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 1;
    EXPECT_EQ(UnixSecondsFromInstant(0.0), static_cast<double>(timegm(&start)));
    EXPECT_EQ(InstantFromUnixSeconds(static_cast<double>(timegm(&start)) - 60.0), -60.0);
}

}  // namespace
