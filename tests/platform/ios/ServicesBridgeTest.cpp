#include "platform/ios/ServicesBridge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ServicesBridge : public ::testing::Test {
protected:
    void SetUp() override { ClearLocalePriority(); }
    void TearDown() override { ClearLocalePriority(); }
};

TEST_F(ServicesBridge, KeepsACopyOfTheLastCodeAndIgnoresNull) {
    EXPECT_TRUE(LastLocalePriority().empty());

    // The caller's buffer may be gone by the time the library reads it.
    std::string code = "fr";
    IOS_ZentrikSetLocalePriority(code.c_str());
    code = "xx";
    EXPECT_EQ(LastLocalePriority(), "fr");

    IOS_ZentrikSetLocalePriority("ja");
    EXPECT_EQ(LastLocalePriority(), "ja");
    IOS_ZentrikSetLocalePriority(nullptr);
    EXPECT_EQ(LastLocalePriority(), "ja");
}

}  // namespace
