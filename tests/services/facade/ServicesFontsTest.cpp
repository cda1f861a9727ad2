// The library's asset folder holds the fonts its own drawing (alerts) sets
// text in, where the window system looks for them.

#include <gtest/gtest.h>

#include "platform/host/vellum/text/FontSet.h"

namespace {

TEST(ServicesFontsTest, TheAssetFolderHoldsBothFaces) {
    std::string error;
    const std::unique_ptr<cFontSet> fonts = cFontSet::Load(MVK_SERVICES_ASSETS, error);
    ASSERT_NE(fonts, nullptr) << error;
    EXPECT_GT(fonts->Metrics(eFontFace::Regular).ascent, 0.0);
    EXPECT_GT(fonts->Metrics(eFontFace::Bold).ascent, 0.0);
}

}  // namespace
