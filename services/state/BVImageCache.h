#pragma once
// Decoded images in memory, keyed by the address under which they were
// requested, and the requests through which native screens show an image.
//
// Files are decoded at the size the screen needs rather than at full size
// (PngImageFile.h), and the summed pixel area of what is held is bounded:
// before each addition that finds the bound exceeded, the least recently used
// images go. Nothing here persists; the files lie in the download cache or
// among the packaged assets.
//
// Class-level state only. Every access to the entries, an entry's time and
// the total takes Lock; decoding happens outside it. AddImage runs on the
// thread that asks (the main thread for packaged and local files, the
// download queue for downloaded ones); GetImage and Deliver, which may touch
// a view, on the main thread.
//
// Log lines (debug, tag "BVImageCache") give addresses without their query.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/state/Image.h"
#include "services/state/ImageView.h"

// One image held, shared by reference between the dictionary, snapshots and
// deliveries.
class CachedImage {
public:
    // Takes the key and the image, stamped with the current time.
    CachedImage(std::string path, std::shared_ptr<const cImage> image);

    const std::string path;  // the key it is stored under
    // The image's scale x its size in points, truncated: its pixel size.
    const int64_t width;
    const int64_t height;
    const std::shared_ptr<const cImage> image;
    // Last use, wall-clock seconds; read and written under BVImageCache::Lock.
    double time;

    int64_t Area() const { return width * height; }
};

class BVImageCache {
public:
    using Entry = std::shared_ptr<CachedImage>;
    // Takes the image delivered.
    using Completion = std::function<void(std::shared_ptr<const cImage> image)>;

    // The bound on the summed area, in pixels (the log calls them points).
    static constexpr int64_t kMaxTotalArea = 157'286'400;
    // The packaged picture delivered when an image cannot be had.
    static constexpr std::string_view kFallbackImage = "Images/CloseDark.png";
    // A loaded file is good enough when its sides reach this share of the
    // target's.
    static constexpr double kAcceptedShare = 0.95;

    BVImageCache() = delete;

    static Entry Get(std::string_view key);
    // Stores the entry under the key; an entry held there before leaves the
    // total.
    static void Set(const std::string& key, Entry entry);
    static void Remove(std::string_view key);
    static int64_t TotalArea();

    // The file decoded for a need in points: reduced so that its longer side
    // is at most the larger need times the main screen's scale when the file
    // is larger, in pixels, than a need, else at full size. Needs of 0 take
    // the file at full size. None when there is no file or it cannot be
    // decoded.
    static std::shared_ptr<const cImage> LoadImageFile(const std::optional<std::filesystem::path>& file,
                                                       double neededWidth, double neededHeight);
    // The file decoded as LoadImageFile does, a need of 0 meaning the main
    // screen's side, and added under the key after the least recently used
    // entries made room; none, evicting nothing, when it cannot be decoded.
    static Entry AddImage(const std::string& key, const std::filesystem::path& file, double neededWidth,
                          double neededHeight);
    // Renews the entry's time; hands its image to the completion when both
    // are there, else shows it (or nothing) in the view. Returns the image.
    static std::shared_ptr<const cImage> Deliver(const std::shared_ptr<iImageView>& view,
                                                 const Completion& completion, const Entry& entry);

    // The request: answers at once from the cache when it holds the image
    // at least at the target size (the view's frame with sizeFromView, else
    // width x height), else loads it: at once from a "file://" address or a
    // packaged asset's path, through the download cache from an "https://"
    // address. What a load delivers reaches the view or the completion on the
    // main queue; a file that cannot be had brings the fallback picture to
    // the completion. Main thread (any thread without a view).
    static std::shared_ptr<const cImage> GetImage(const std::string& key, const std::shared_ptr<iImageView>& view,
                                                  double width, double height, bool sizeFromView,
                                                  const Completion& completion);
    // Adds the file under the key and posts its delivery, or without a file
    // that can be decoded posts the fallback picture to the completion. True
    // when the file's sides reach 95 % of the target's. The view is only
    // taken up on the main thread, so a request never keeps it alive.
    static bool UseLocalFile(const std::optional<std::filesystem::path>& file, const std::string& key,
                             int64_t targetWidth, int64_t targetHeight, const std::weak_ptr<iImageView>& view,
                             const Completion& completion);

    // Drops every entry; for tests.
    static void RemoveAll();

private:
    // All entries, oldest use first (a stable sort: equal times keep the
    // dictionary's order).
    static std::vector<Entry> ImagesByAge();
    // Posts the fallback picture to the completion, the view untouched;
    // false, the answer for a file that could not be used.
    static bool Fallback(const std::string& key, const Completion& completion);

    // A serial queue used as a lock is a mutex.
    static std::mutex Lock;
    // Looked up by a key's view, without a copy of the key.
    struct sKeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using tEntries = std::unordered_map<std::string, Entry, sKeyHash, std::equal_to<>>;

    static tEntries Entries;
    static int64_t Total;
};

// An address as log lines show it: without its query.
std::string_view AddressForLog(std::string_view address);
