// Image requests: hits and flushes on the target size, loads from packaged
// assets, local files and the download cache, the fallback picture, and the
// size placeholders of remote addresses.

#include <gtest/gtest.h>

#include "tests/services/state/ImageServicesFixture.h"

namespace {

namespace fs = std::filesystem;
using image_test::cDelivered;
using image_test::cImageServicesTest;
using image_test::cTestImageView;

// The server takes its answer body as a string. Building it from the iterator range keeps zero
// bytes, at which a C string would end.
std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Tells the fallback by its size of 4 x 4 and its first pixel alone, so a test picture of that
// size and colour would be taken for it. A null image is not the fallback.
bool IsFallback(const std::shared_ptr<const cImage>& image) {
    return image && image->width() == 4 && image->height() == 4 &&
           std::ranges::equal(image->Pixel(0, 0), image_test::kFallbackColour);
}

class ImageRequestsTest : public cImageServicesTest {
protected:
    // The pixel sizes expected in the remote tests rest on this scale of 2: a width of 100 points
    // is 200 pixels, which is asked for as 256.
    ImageRequestsTest() { host.mainScreen = {.width = 320.0, .height = 480.0, .scale = 2.0}; }

    // A packaged picture of the given size under "Images/<name>".
    std::string Asset(const std::string& name, uint32_t width, uint32_t height) {
        png_fixture::WriteFile(assets.Path() / "Images" / name, png_fixture::SolidPng(width, height));
        return "Images/" + name;
    }
    // Requests with an explicit target size. The download queue is held until the request has
    // returned, so the return value is what was at hand at once, and it is null for a picture that
    // still has to be transferred.
    std::shared_ptr<const cImage> Get(const std::string& key, double width, double height,
                                      const BVImageCache::Completion& completion = nullptr,
                                      const std::shared_ptr<iImageView>& view = nullptr) {
        return WhileQueueHeld([&] { return BVImageCache::GetImage(key, view, width, height, false, completion); });
    }
    // The zero sizes and the true flag make the request take its target from the view's FrameSize
    // instead of from the caller.
    std::shared_ptr<const cImage> GetForView(const std::string& key, const std::shared_ptr<iImageView>& view,
                                             const BVImageCache::Completion& completion = nullptr) {
        return WhileQueueHeld([&] { return BVImageCache::GetImage(key, view, 0, 0, true, completion); });
    }
    // Runs the main queue until the completion received count images.
    bool DeliveredCount(const cDelivered& delivered, size_t count) {
        // Accepts more than count, as several deliveries can arrive in one run of the queue. A
        // test that needs an exact number has to check it afterwards.
        return RunUntil([&] { return delivered.images.size() >= count; });
    }
};

TEST_F(ImageRequestsTest, AHitIsDeliveredBeforeTheRequestReturnsAndRenewsTheEntry) {
    const std::string key = Asset("pic.png", 40, 30);
    host.wallClock.Set(1'000.0);
    ASSERT_TRUE(Get(key, 40, 30));
    // Runs what the first load left on the main queue, so the deliveries counted below come from
    // the hits alone.
    RunMainQueue();

    host.wallClock.Set(2'000.0);
    cDelivered delivered;
    // Smaller than the cached 40 x 30 and not whole, so the entry covers the view without matching
    // its size.
    auto view = std::make_shared<cTestImageView>(sViewSize{20.5, 10.9});
    const std::shared_ptr<const cImage> image = Get(key, 40, 30, delivered.Completion());
    EXPECT_EQ(delivered.images, std::vector{image});
    EXPECT_DOUBLE_EQ(BVImageCache::Get(key)->time, 2'000.0);
    // The size from the view, a view without a completion: shown at once.
    EXPECT_EQ(GetForView(key, view), image);
    EXPECT_EQ(view->shown, std::vector{image});
    // A hit leaves nothing behind on the main queue. The counts stay at one, where a first load of
    // a packaged picture delivers twice.
    RunMainQueue();
    EXPECT_EQ(delivered.images.size(), 1u);
    EXPECT_EQ(view->shown.size(), 1u);
}

TEST_F(ImageRequestsTest, APackagedPictureIsDeliveredAtOnceAndAgainFromTheMainQueue) {
    const std::string key = Asset("pic.png", 40, 30);
    cDelivered delivered;
    const std::shared_ptr<const cImage> image = Get(key, 40, 30, delivered.Completion());
    ASSERT_TRUE(image);
    EXPECT_EQ(delivered.images, std::vector{image});
    // The second delivery was queued by the request and passes on the same image object, not a
    // newly loaded one.
    RunMainQueue();
    EXPECT_EQ(delivered.images, (std::vector{image, image}));

    // A view is set twice the same way.
    BVImageCache::RemoveAll();
    auto view = std::make_shared<cTestImageView>();
    // With the cache emptied this is a load again. A hit would set the view only once.
    const std::shared_ptr<const cImage> again = Get(key, 40, 30, nullptr, view);
    EXPECT_EQ(view->shown, std::vector{again});
    RunMainQueue();
    EXPECT_EQ(view->shown, (std::vector{again, again}));
}

TEST_F(ImageRequestsTest, AnEntrySmallerThanTheTargetIsFlushedAndLoadedAgain) {
    const std::string key = Asset("wide.png", 300, 200);
    ASSERT_TRUE(Get(key, 300, 200));
    const BVImageCache::Entry first = BVImageCache::Get(key);
    // One more in width is enough for a flush, with no tolerance. The picture's pixels are
    // compared with the target in points, without the screen scale: at scale 2, 300 x 200 still
    // served 300 x 200. The reload reads the same file, which passes because 300 is above 0.95 x
    // 301 = 285.95.
    ASSERT_TRUE(Get(key, 301, 200));
    EXPECT_NE(BVImageCache::Get(key), first);
    EXPECT_EQ(LogLines("BVImageCache: Flushing "),
              std::vector<std::string>{"ZentrikMobile:DEBUG BVImageCache: Flushing Images/wide.png from cache - The "
                                       "one we have is 300x200 which is too small"});
}

TEST_F(ImageRequestsTest, AFileReaching95PercentIsAcceptedYetTheNextRequestFlushesIt) {
    // 0.95 x 300 = 285 and 0.95 x 200 = 190.
    struct sCase {
        uint32_t width;
        uint32_t height;
        bool accepted;
    };
    // Exactly 95 percent is enough, as 285 x 190 shows. The last two cases fall short on one side
    // each, 284 in width and 189 in height, so both sides have to reach the limit.
    for (const sCase& c : {sCase{286, 190, true}, sCase{285, 190, true}, sCase{284, 190, false},
                           sCase{286, 189, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The cases share one file and one key, so the verdict must come from the file as just
        // written and not from an entry that an earlier case left.
        const fs::path file = png_fixture::WriteFile(assets.Path() / "local.png", png_fixture::SolidPng(c.width, c.height));
        EXPECT_EQ(BVImageCache::UseLocalFile(file, "local", 300, 200, {}, nullptr), c.accepted);
        RunMainQueue();
    }
    // Accepted at 286 x 190, yet short of the full target: the next request
    // at that size flushes it.
    const std::string key = Asset("small.png", 286, 190);
    ASSERT_TRUE(BVImageCache::UseLocalFile(assets.Path() / key, key, 300, 200, {}, nullptr));
    const BVImageCache::Entry accepted = BVImageCache::Get(key);
    // A cached entry has to reach the whole target while a file needs only 95 percent of it. 286
    // is short of 300, so the entry is flushed, although the same file was accepted for this
    // target a moment ago.
    Get(key, 300, 200);
    EXPECT_NE(BVImageCache::Get(key), accepted);
    EXPECT_EQ(LogLines("Flushing Images/small.png").size(), 1u);
}

TEST_F(ImageRequestsTest, TheHitTestUsesTheTargetSizeNeverTheSizeInTheKey) {
    const std::string key = Url("/art/1024x768/poster.png");
    host.wallClock.Set(1'000.0);
    // An entry of 100 x 100 under a key that names 1024x768. Were the size in the key the measure,
    // the entry would be flushed and the request would reach the server.
    BVImageCache::Set(key, std::make_shared<CachedImage>(key, std::make_shared<const cImage>(
                                                                  100, 100, std::vector<uint8_t>(100 * 100 * 4))));
    cDelivered delivered;
    EXPECT_TRUE(Get(key, 100, 100, delivered.Completion()));
    EXPECT_EQ(delivered.images.size(), 1u);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ImageRequestsTest, ARemotePictureIsTransferredOnceAndDeliveredFromTheMainQueue) {
    server.Answer("/poster.png", {.body = Bytes(png_fixture::SolidPng(60, 40))});
    const std::string key = Url("/poster.png");
    cDelivered delivered;
    auto view = std::make_shared<cTestImageView>(sViewSize{60, 40});
    EXPECT_FALSE(GetForView(key, view));
    // The first transfer may have started or even ended by now, as the hold on the download queue
    // ends with each request. The result is still null, because the main queue has not run in
    // between.
    EXPECT_FALSE(Get(key, 60, 40, delivered.Completion()));
    ASSERT_TRUE(DeliveredCount(delivered, 1));
    ASSERT_TRUE(RunUntil([&] { return view->shown.size() == 1; }));
    EXPECT_EQ(delivered.images[0]->width(), 60u);
    EXPECT_EQ(view->shown[0]->width(), 60u);
    // The second transfer can outlast both deliveries, so the requests are counted only once the
    // download queue is idle.
    Drain();
    // Each request transferred unless the other's file lay there by then;
    // the next request is a hit.
    EXPECT_LE(server.RequestsTo("/poster.png").size(), 2u);
    EXPECT_TRUE(Get(key, 60, 40));
    // A view gone before its delivery gets nothing, and nothing breaks.
    BVImageCache::RemoveAll();
    auto gone = std::make_shared<cTestImageView>(sViewSize{60, 40});
    GetForView(key, gone);
    // Drops the test's reference before the main queue runs, so the delivery comes after the view
    // has gone. Nothing is asserted afterwards: a delivery to the dead view would show as a crash
    // or a sanitizer report.
    gone.reset();
    Drain();
    RunMainQueue();
}

TEST_F(ImageRequestsTest, AFileOnDiskTooSmallForTheTargetIsTransferredAgainFromTheFilledAddress) {
    const std::string key = Url("/pic.png?w=#WIDTH#");
    // Puts a picture where the download cache looks for this key. The local path comes from the
    // address with its placeholder still in it, so one file serves requests of different sizes.
    png_fixture::WriteFile(DownloadCache::LocalURL(key, ""), png_fixture::SolidPng(50, 50));
    server.Answer("/pic.png", {.body = Bytes(png_fixture::SolidPng(100, 100))});

    // 50 pixels reach 95 % of 50: accepted without a transfer.
    cDelivered delivered;
    Get(key, 50, 50, delivered.Completion());
    ASSERT_TRUE(DeliveredCount(delivered, 1));
    Drain();
    EXPECT_TRUE(server.Requests().empty());

    // Not of 100: delivered, then transferred anew at 100 points, scale 2.
    Get(key, 100, 100, delivered.Completion());
    // One delivery from the request before and two from this one: the small picture first, so that
    // there is something to show, then the transferred one.
    ASSERT_TRUE(DeliveredCount(delivered, 3));
    EXPECT_EQ(delivered.images[1]->width(), 50u);
    EXPECT_EQ(delivered.images[2]->width(), 100u);
    const std::vector<sRecordedRequest> requests = server.RequestsTo("/pic.png");
    ASSERT_EQ(requests.size(), 1u);
    // 100 points at scale 2 are 200 pixels, which go up to the step at 256.
    EXPECT_EQ(requests[0].query, "w=256");
}

TEST_F(ImageRequestsTest, WhatCannotBeHadBringsTheFallbackPictureToTheCompletionOnly) {
    server.Answer("/missing.png", {.status = 404, .body = "no"});
    server.Answer("/text", {.body = "not a picture"});
    const fs::path notPicture = png_fixture::WriteFile(caches.Path() / "notes.txt", {'n', 'o'});
    // Failures at different stages: an error status, a body or file that does not decode, an
    // address without a host, an absent asset or file, another scheme, and a file address that
    // names another host.
    const std::string cases[] = {
        Url("/missing.png"),
        Url("/text"),
        "https:///x.png",
        "Images/NoSuch.png",
        "ftp://example.invalid/x.png",
        "file://" + (caches.Path() / "absent.png").string(),
        "file://" + notPicture.string(),
        "file://otherhost" + notPicture.string(),
    };
    for (const std::string& key : cases) {
        SCOPED_TRACE(key);
        cDelivered delivered;
        auto view = std::make_shared<cTestImageView>(sViewSize{10, 10});
        EXPECT_FALSE(GetForView(key, view, delivered.Completion()));
        // Runs the main queue while it waits, so it holds whether the fallback comes during the
        // request or later.
        ASSERT_TRUE(DeliveredCount(delivered, 1));
        Drain();
        // Gives a second delivery the chance to arrive before the count is checked for exactly
        // one.
        RunMainQueue();
        ASSERT_EQ(delivered.images.size(), 1u);
        EXPECT_TRUE(IsFallback(delivered.images[0]));
        EXPECT_TRUE(view->shown.empty()) << "the view keeps what it shows";
        // The fallback is not stored under the failed key. Otherwise the next request would be a
        // hit on it and the picture would not be tried again.
        EXPECT_FALSE(BVImageCache::Get(key));
    }
    // The body of the 404 answer must not stay on disk, where a later request would find it as the
    // downloaded picture.
    EXPECT_FALSE(fs::exists(DownloadCache::LocalURL(Url("/missing.png"), "")));
}

TEST_F(ImageRequestsTest, AFileAddressIsLoadedAtOnceWithItsEscapesDecoded) {
    const fs::path file = png_fixture::WriteFile(caches.Path() / "a b.png", png_fixture::SolidPng(8, 6));
    for (const std::string& key : {"file://" + (caches.Path() / "a%20b.png").string(),
                                   "file://localhost" + (caches.Path() / "a%20b.png").string()}) {
        // No completion and no run of the main queue: the picture has to be there when the request
        // returns. The two addresses are different keys, so the second is a load of its own and
        // not a hit on the first.
        const std::shared_ptr<const cImage> image = Get(key, 8, 6);
        ASSERT_TRUE(image) << key;
        EXPECT_EQ(image->width(), 8u);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ImageRequestsTest, TheFallbackPictureWithAndWithoutItsLeadingSlashIsOneAssetUnderTwoKeys) {
    const std::shared_ptr<const cImage> plain = Get("Images/CloseDark.png", 0, 0);
    const std::shared_ptr<const cImage> slashed = Get("/Images/CloseDark.png", 0, 0);
    ASSERT_TRUE(IsFallback(plain));
    ASSERT_TRUE(IsFallback(slashed));
    EXPECT_NE(BVImageCache::Get("Images/CloseDark.png"), BVImageCache::Get("/Images/CloseDark.png"));
    // The area counts pixels per key, 4 x 4 = 16 for each, so a picture cached under two keys
    // counts twice.
    EXPECT_EQ(BVImageCache::TotalArea(), 2 * 16);
}

TEST_F(ImageRequestsTest, SizesArePixelsRoundedPastTheNextStep) {
    struct sCase {
        double scale;
        double points;
        int64_t pixels;
    };
    // Points times scale gives the pixels, which then move up to a step. A value already on a step
    // goes to the next one: 512 points at scale 2 are 1024 pixels and give 1280. The step does not
    // follow from the pixels alone, as 256 at scale 1 gives 512 but 300 at scale 3 gives 320. Zero
    // points still give 1.
    const sCase cases[] = {
        {2, 1, 3},     {2, 3, 8},     {2, 100, 256}, {2, 320, 768}, {2, 512, 1280},
        {3, 100, 320}, {3, 1000, 3072}, {1, 0, 1},   {2, 0.4, 1},   {1, 256, 512},
    };
    for (const sCase& c : cases) {
        // Changed between calls without any reset, so the scale has to be read at each call.
        host.mainScreen.scale = c.scale;
        EXPECT_EQ(DownloadCache::QuantizedPixelSize(c.points), c.pixels) << c.points << " at scale " << c.scale;
    }
}

TEST_F(ImageRequestsTest, PlaceholdersOfARemoteAddressAreFilledFromTheTemplateSize) {
    struct sCase {
        std::string key;
        double width;
        double height;
        std::string path;   // as the server sees it
        std::string query;
        bool warned;
    };
    // In the first row 512 points are 1024 pixels and become 1280, while the height keeps the
    // shape of the template: 1280 x 384 / 512 = 960. With a zero size #WIDTH# has nothing to be
    // filled from, so the request goes out without a query and the warning is printed.
    const std::vector<sCase> cases = {
        {"/art/original.png", 512, 384, "/art/1280x960.png", "", false},
        {"/art/original.png", 200, 300, "/art/512x768.png", "", false},
        {"/art/original.png?copy=original", 100, 100, "/art/256x256.png", "copy=256x256", false},
        // The size in the key, in pixels at scale 2, gives the template
        // 300 x 200 points whatever the target.
        {"/art/600x400/original.png", 50, 50, "/art/600x400/768x512.png", "", false},
        {"/art/w.png?w=#WIDTH#", 100, 100, "/art/w.png", "w=256", false},
        {"/art/w.png?w=#WIDTH#", 0, 0, "/art/w.png", "", true},
        // Nothing to fill.
        {"/art/plain.png?w=100", 0, 0, "/art/plain.png", "w=100", false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.key + " at " + std::to_string(c.width));
        // A picture of 2 x 2 is far below a target such as 512 x 384, yet one request is expected:
        // a transferred picture that is too small does not start another transfer.
        server.Answer(c.path, {.body = Bytes(png_fixture::SolidPng(2, 2))});
        BVImageCache::RemoveAll();
        // Some keys appear in two cases. Both the cached entry and the file have to go, or the
        // second case would be served without reaching the server.
        fs::remove(DownloadCache::LocalURL(Url(c.key), ""));
        // The server keeps its requests across the cases, and /art/w.png is asked for in two of
        // them, so only the increase by one counts.
        const size_t before = server.RequestsTo(c.path).size();
        cDelivered delivered;
        testing::internal::CaptureStdout();
        Get(Url(c.key), c.width, c.height, delivered.Completion());
        // Capturing ends before the main queue runs, so the warning has to be printed by the
        // request itself and not by the later transfer.
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(DeliveredCount(delivered, 1));
        Drain();
        const std::vector<sRecordedRequest> requests = server.RequestsTo(c.path);
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().query, c.query);
        EXPECT_EQ(printed, c.warned ? "CachedImageView: WARNING! Loading image data before setting the view size "
                                      "forces load of image in original size!\n"
                                    : "");
        // Cached under the address as requested, placeholders and all.
        EXPECT_TRUE(fs::exists(DownloadCache::LocalURL(Url(c.key), "")));
    }
}

}  // namespace
