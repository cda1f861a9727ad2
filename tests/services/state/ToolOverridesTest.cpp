/*
 * Stores tool override records in the test host's keychain as a developer tool would, reads them
 * back through BVState and checks the JSON they encode to. A record passes through two states, the
 * stored text and the copy BVState keeps after the first successful read, so a test that rewrites
 * the text must reset the caches to see it.
 */
#include "services/state/ToolOverrides.h"

#include <gtest/gtest.h>

#include "services/state/BVState.h"
#include "tests/services/ServicesTestHost.h"

namespace {

using eResponse = ToolOverrides::AcceptedTermsResponse;

class ToolOverridesTest : public testing::Test {
protected:
    // mHost is built before this body runs, so its keychain is there for the set-up. EXPECT is
    // used because gtest's fatal assertions cannot return from a constructor.
    ToolOverridesTest() {
        testing::internal::CaptureStdout();
        const std::optional<GCError> failure = BVState::SetUpSharedKeychain();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(failure);
    }

    // What a developer tool writes.
    void ToolWrites(const std::string& text) {
        // The key depends on BVState::KeyPrefix at the time of the call, so a test that sets the
        // prefix does so before writing.
        ASSERT_EQ(mHost.keychain.Write(BVState::AccessGroup, BVState::PrefixedKey("tooloverrides"), text),
                  eKeychainStatus::Success);
    }

    cServicesTestHost mHost;
};

TEST_F(ToolOverridesTest, StoredRecordsAreReadByTheirRules) {
    // A missing or null response leaves the field unset and unknown members are ignored, but a
    // wrong type, another spelling or a root that is no object voids the whole record.
    const std::pair<const char*, std::optional<ToolOverrides>> cases[] = {
        {"{}", ToolOverrides{}},
        {R"({"acceptedTermsResponse": null})", ToolOverrides{}},
        {R"({"acceptedTermsResponse": "allaccepted"})", ToolOverrides{eResponse::allaccepted}},
        {R"({"acceptedTermsResponse": "updatedterms", "other": [1]})", ToolOverrides{eResponse::updatedterms}},
        {R"({"acceptedTermsResponse": "UpdatedTerms"})", std::nullopt},
        {R"({"acceptedTermsResponse": "declined"})", std::nullopt},
        {R"({"acceptedTermsResponse": ""})", std::nullopt},
        {R"({"acceptedTermsResponse": 1})", std::nullopt},
        {"[]", std::nullopt},
        {"null", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    BVState::KeyPrefix = "dev";
    for (const auto& [text, overrides] : cases) {
        ToolWrites(text);
        // Without this every case after the first valid one would read that one's kept text.
        BVState::ResetCaches();
        EXPECT_EQ(BVState::ReadToolOverrides(), overrides) << text;
    }
}

TEST_F(ToolOverridesTest, ATextOnceReadIsKeptUntilTheCachesAreReset) {
    EXPECT_FALSE(BVState::ReadToolOverrides());
    // While nothing is stored every read looks again.
    ToolWrites(R"({"acceptedTermsResponse": "updatedterms"})");
    EXPECT_EQ(BVState::ReadToolOverrides(), ToolOverrides{eResponse::updatedterms});
    ToolWrites(R"({"acceptedTermsResponse": "allaccepted"})");
    EXPECT_EQ(BVState::ReadToolOverrides(), ToolOverrides{eResponse::updatedterms});
    BVState::ResetCaches();
    EXPECT_EQ(BVState::ReadToolOverrides(), ToolOverrides{eResponse::allaccepted});
}

TEST_F(ToolOverridesTest, TheResponseIsWrittenOnlyWhenSet) {
    // An unset response gives an empty object, not a null member.
    EXPECT_EQ(EncodeJson(ToolOverrides{}), tJson::object());
    EXPECT_EQ(EncodeJson(ToolOverrides{eResponse::updatedterms}),
              tJson::parse(R"({"acceptedTermsResponse": "updatedterms"})"));
    EXPECT_EQ(EncodeJson(ToolOverrides{eResponse::allaccepted}).dump(), R"({"acceptedTermsResponse":"allaccepted"})");
}

}  // namespace
