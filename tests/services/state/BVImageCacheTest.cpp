// The image cache: the bound on the summed pixel area and which entries an
// addition evicts, replacement under a held key, decoding against the main
// screen's size, deliveries, and files it must not decode.

#include "services/state/BVImageCache.h"

#include <gtest/gtest.h>

#include "services/state/PngImageFile.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/services/ServicesTestHost.h"
#include "tests/services/state/ImageServicesFixture.h"

namespace {

namespace fs = std::filesystem;

// A picture that only has a size: the cache weighs areas and never reads
// pixels, so entries of a hundred million pixels cost nothing here.
std::shared_ptr<const cImage> SizeOnly(uint32_t width, uint32_t height) {
    return std::make_shared<const cImage>(width, height, std::vector<uint8_t>{});
}

class BVImageCacheTest : public testing::Test {
protected:
    // Holds an entry of the given size, last used at the given time.
    BVImageCache::Entry Hold(const std::string& key, uint32_t width, uint32_t height, double usedAt) {
        host.wallClock.Set(usedAt);
        auto entry = std::make_shared<CachedImage>(key, SizeOnly(width, height));
        BVImageCache::Set(key, entry);
        return entry;
    }
    fs::path PngFile(const std::string& name, uint32_t width, uint32_t height) {
        return png_fixture::WriteFile(folder.Path() / name, png_fixture::SolidPng(width, height));
    }
    std::vector<std::string> LogLines(std::string_view holding) const {
        std::vector<std::string> lines;
        for (const cRecordingSystemLog::sEntry& entry : host.systemLog.Entries()) {
            if (entry.argument.find(holding) != std::string::npos) lines.push_back(entry.argument);
        }
        return lines;
    }

    cServicesTestHost host;
    cTemporaryFolder folder;
};

TEST_F(BVImageCacheTest, AnAdditionEvictsTheLeastRecentlyUsedOnlyWhileTheTotalIsAboveTheBound) {
    // 157,286,400 = 150 MiB of area. The held entries sum to the bound, or to
    // one more; the least recently used one has an area of 10.
    struct sCase {
        uint32_t lastWidth;
        int64_t totalBefore;
        bool oldestEvicted;
    };
    for (const sCase& c : {sCase{12'790, 157'286'400, false}, sCase{12'791, 157'286'401, true}}) {
        SCOPED_TRACE(c.totalBefore);
        BVImageCache::RemoveAll();
        host.systemLog.Clear();
        Hold("oldest", 10, 1, 1'000.0);
        Hold("large", 12'800, 12'287, 2'000.0);
        Hold("newest", c.lastWidth, 1, 3'000.0);
        ASSERT_EQ(BVImageCache::TotalArea(), c.totalBefore);

        host.wallClock.Set(4'000.0);
        const BVImageCache::Entry added = BVImageCache::AddImage("added", PngFile("a.png", 2, 2), 10, 10);
        ASSERT_TRUE(added);
        EXPECT_EQ(BVImageCache::Get("oldest") == nullptr, c.oldestEvicted);
        EXPECT_TRUE(BVImageCache::Get("large"));
        EXPECT_TRUE(BVImageCache::Get("newest"));
        EXPECT_EQ(BVImageCache::Get("added"), added);
        const int64_t afterEviction = c.oldestEvicted ? 157'286'391 : c.totalBefore;
        EXPECT_EQ(BVImageCache::TotalArea(), afterEviction + 4);

        const std::vector<std::string> removed = LogLines("BVImageCache: Removed ");
        if (c.oldestEvicted) {
            EXPECT_EQ(removed, std::vector<std::string>{"ZentrikMobile:DEBUG BVImageCache: Removed 1 images, "
                                                        "cache size now 157286391 points"});
        } else {
            EXPECT_TRUE(removed.empty());
        }
        EXPECT_EQ(LogLines("BVImageCache: Added ("),
                  std::vector<std::string>{"ZentrikMobile:DEBUG BVImageCache: Added (2.0x2.0) image added, cache now "
                                           "has a total size of " +
                                           std::to_string(afterEviction + 4) + " points"});
    }
}

TEST_F(BVImageCacheTest, EvictionFollowsLastUseAndStopsWhenNothingIsLeftToEvict) {
    Hold("first", 10'000, 10'000, 1'000.0);
    Hold("second", 10'000, 10'000, 2'000.0);
    Hold("third", 10'000, 10'000, 3'000.0);
    // Delivered now, the first entry is the most recently used.
    host.wallClock.Set(5'000.0);
    BVImageCache::Deliver(nullptr, nullptr, BVImageCache::Get("first"));
    EXPECT_DOUBLE_EQ(BVImageCache::Get("first")->time, 5'000.0);

    // 300 million: the second, then the third go, and 100 million remain.
    ASSERT_TRUE(BVImageCache::AddImage("added", PngFile("a.png", 2, 2), 10, 10));
    EXPECT_TRUE(BVImageCache::Get("first"));
    EXPECT_FALSE(BVImageCache::Get("second"));
    EXPECT_FALSE(BVImageCache::Get("third"));
    EXPECT_EQ(BVImageCache::TotalArea(), 100'000'004);
    EXPECT_EQ(LogLines("BVImageCache: Removed ").size(), 2u);

    // One entry alone above the bound: it goes, and the addition is made.
    BVImageCache::RemoveAll();
    Hold("huge", 16'000, 16'000, 1'000.0);
    ASSERT_TRUE(BVImageCache::AddImage("b", PngFile("b.png", 3, 3), 10, 10));
    EXPECT_EQ(BVImageCache::TotalArea(), 9);
}

TEST_F(BVImageCacheTest, AFileThatCannotBeDecodedAddsNothingAndEvictsNothing) {
    Hold("huge", 16'000, 16'000, 1'000.0);
    std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    const fs::path foreign = png_fixture::WriteFile(folder.Path() / "foreign.gif", notPng);
    for (const fs::path& file : {folder.Path() / "missing.png", foreign}) {
        EXPECT_FALSE(BVImageCache::AddImage("key", file, 10, 10));
        EXPECT_EQ(LogLines("BVImageCache: Did not add image, file not found: " + file.string()).size(), 1u);
    }
    EXPECT_TRUE(BVImageCache::Get("huge"));
    EXPECT_FALSE(BVImageCache::Get("key"));
    EXPECT_EQ(BVImageCache::TotalArea(), 256'000'000);
}

TEST_F(BVImageCacheTest, AHeaderOfTooLargeSidesIsRefusedBeforeAnythingIsAllocated) {
    // A whole file whose header claims 100,000 x 100,000: decoding it at
    // full size would ask for 40 GB, which the sanitizer would not allow.
    std::vector<uint8_t> file = png_fixture::Signature();
    png_fixture::AppendChunk(file, "IHDR", png_fixture::Header(100'000, 100'000, 8, png_fixture::kRgba, false));
    png_fixture::AppendChunk(file, "IDAT", png_fixture::Deflate(std::vector<uint8_t>(401, 0)));
    png_fixture::AppendChunk(file, "IEND", {});
    const fs::path path = png_fixture::WriteFile(folder.Path() / "vast.png", file);
    for (const double need : {0.0, 50.0}) {
        EXPECT_FALSE(BVImageCache::LoadImageFile(path, need, need)) << need;
        EXPECT_FALSE(BVImageCache::AddImage("vast", path, need, need)) << need;
    }
    EXPECT_EQ(BVImageCache::TotalArea(), 0);
}

TEST_F(BVImageCacheTest, AddingUnderAHeldKeyReplacesTheEntryAndItsArea) {
    Hold("kept", 3, 3, 1'000.0);
    const BVImageCache::Entry old = Hold("replaced", 4, 4, 1'000.0);
    ASSERT_EQ(BVImageCache::TotalArea(), 25);
    const BVImageCache::Entry added = BVImageCache::AddImage("replaced", PngFile("a.png", 2, 2), 10, 10);
    ASSERT_TRUE(added);
    EXPECT_NE(added, old);
    EXPECT_EQ(BVImageCache::Get("replaced"), added);
    EXPECT_EQ(BVImageCache::TotalArea(), 9 + 4);
    // Removing a key that is not held changes nothing; a held one leaves
    // with its area.
    BVImageCache::Remove("absent");
    EXPECT_EQ(BVImageCache::TotalArea(), 13);
    BVImageCache::Remove("replaced");
    EXPECT_EQ(BVImageCache::TotalArea(), 9);
}

TEST_F(BVImageCacheTest, ANeedOf0DecodesAgainstTheMainScreensSize) {
    host.mainScreen = {.width = 100.0, .height = 50.0, .scale = 2.0};
    struct sCase {
        uint32_t width;
        uint32_t height;
        double neededWidth;
        double neededHeight;
        sPixelSize decoded;
    };
    const sCase cases[] = {
        // Larger than the 100 x 50 screen: reduced to a longer side of
        // 100 points at scale 2.
        {400, 100, 0, 0, {200, 50}},
        // Smaller on both sides: full size.
        {80, 40, 0, 0, {80, 40}},
        // One need given, the other from the screen: 30 x 50.
        {300, 300, 30, 0, {100, 100}},
        // Needs in points against the file in pixels, unconverted.
        {60, 60, 60, 60, {60, 60}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const BVImageCache::Entry entry =
            BVImageCache::AddImage("k", PngFile("p.png", c.width, c.height), c.neededWidth, c.neededHeight);
        ASSERT_TRUE(entry);
        EXPECT_EQ((sPixelSize{static_cast<uint32_t>(entry->width), static_cast<uint32_t>(entry->height)}), c.decoded);
    }
    EXPECT_EQ(LogLines("BVImageCache: Loaded image of size ").front(),
              "ZentrikMobile:DEBUG BVImageCache: Loaded image of size 400.0x100.0, needs one in 100.0x50.0");
}

TEST_F(BVImageCacheTest, DeliveryGivesTheCompletionOrElseTheViewAndRenewsTheEntry) {
    const BVImageCache::Entry entry = Hold("pic", 2, 2, 1'000.0);
    auto view = std::make_shared<image_test::cTestImageView>();
    std::vector<std::shared_ptr<const cImage>> completed;
    const BVImageCache::Completion completion = [&](std::shared_ptr<const cImage> image) {
        completed.push_back(std::move(image));
    };

    host.wallClock.Set(2'000.0);
    EXPECT_EQ(BVImageCache::Deliver(view, completion, entry), entry->image);
    EXPECT_EQ(completed, std::vector{entry->image});
    EXPECT_TRUE(view->shown.empty());
    EXPECT_DOUBLE_EQ(entry->time, 2'000.0);

    EXPECT_EQ(BVImageCache::Deliver(view, nullptr, entry), entry->image);
    EXPECT_EQ(view->shown, std::vector{entry->image});

    // Without a picture, the completion is not called and the view cleared.
    const auto empty = std::make_shared<CachedImage>("empty", nullptr);
    EXPECT_EQ(empty->width, 0);
    EXPECT_FALSE(BVImageCache::Deliver(view, completion, empty));
    EXPECT_EQ(completed.size(), 1u);
    ASSERT_EQ(view->shown.size(), 2u);
    EXPECT_EQ(view->shown.back(), nullptr);
}

}  // namespace
