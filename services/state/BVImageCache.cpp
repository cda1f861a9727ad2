#include "services/state/BVImageCache.h"

#include <algorithm>
#include <cmath>

#include "platform/host/system/DynamicValue.h"
#include "services/facade/Log.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/PngImageFile.h"

std::mutex BVImageCache::Lock;
BVImageCache::tEntries BVImageCache::Entries;
int64_t BVImageCache::Total = 0;

namespace {

const Log& ImageLog() {
    static const Log log("BVImageCache");
    return log;
}

double Now() { return ZentrikHost::WallClock().UnixSeconds(); }

std::string Decimal(double value) { return cDynamicValue(value).Describe(); }

// The thumbnail's bound in pixels: the part of points x scale that is whole,
// at least 1; a file is never larger than kMaxImageFileSide anyway.
uint32_t PixelBound(double pixels) {
    if (!(pixels >= 1.0)) return 1;
    return static_cast<uint32_t>(std::min(std::floor(pixels), double{kMaxImageFileSide}));
}

}  // namespace

std::string_view AddressForLog(std::string_view address) { return address.substr(0, address.find('?')); }

CachedImage::CachedImage(std::string key, std::shared_ptr<const cImage> decoded)
    : path(std::move(key)),
      // Scale 1: the size in points is the size in pixels.
      width(decoded ? decoded->width() : 0),
      height(decoded ? decoded->height() : 0),
      image(std::move(decoded)),
      time(Now()) {}

BVImageCache::Entry BVImageCache::Get(std::string_view key) {
    std::lock_guard lock(Lock);
    const auto found = Entries.find(key);
    return found != Entries.end() ? found->second : nullptr;
}

void BVImageCache::Set(const std::string& key, Entry entry) {
    std::lock_guard lock(Lock);
    Entry& held = Entries[key];
    if (held) Total -= held->Area();
    held = std::move(entry);
    if (held) Total += held->Area();
}

void BVImageCache::Remove(std::string_view key) {
    std::lock_guard lock(Lock);
    const auto found = Entries.find(key);
    if (found == Entries.end()) return;
    Total -= found->second->Area();
    Entries.erase(found);
}

std::vector<BVImageCache::Entry> BVImageCache::ImagesByAge() {
    std::lock_guard lock(Lock);
    std::vector<Entry> entries;
    entries.reserve(Entries.size());
    for (const auto& [key, entry] : Entries) entries.push_back(entry);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a->time < b->time; });
    return entries;
}

int64_t BVImageCache::TotalArea() {
    std::lock_guard lock(Lock);
    return Total;
}

void BVImageCache::RemoveAll() {
    std::lock_guard lock(Lock);
    Entries.clear();
    Total = 0;
}

std::shared_ptr<const cImage> BVImageCache::LoadImageFile(const std::optional<std::filesystem::path>& file,
                                                          double neededWidth, double neededHeight) {
    if (!file) return nullptr;
    const std::optional<sPixelSize> size = ReadPngPixelSize(*file);
    // Nothing is decoded, and nothing allocated, for a header this large.
    if (!size || size->width > kMaxImageFileSide || size->height > kMaxImageFileSide) return nullptr;
    const double pixelWidth = size->width;
    const double pixelHeight = size->height;
    uint32_t maxSide = 0;
    // Points against pixels, unconverted: a file is reduced only when it is
    // larger, in pixels, than the need in points.
    if (neededWidth > 0 && neededHeight > 0 && (neededWidth < pixelWidth || neededHeight < pixelHeight)) {
        ImageLog().Debug([&] {
            return "Loaded image of size " + Decimal(pixelWidth) + "x" + Decimal(pixelHeight) + ", needs one in " +
                   Decimal(neededWidth) + "x" + Decimal(neededHeight);
        });
        maxSide = PixelBound(std::max(neededWidth, neededHeight) * ZentrikHost::MainScreen().scale);
    }
    return DecodePngFile(*file, maxSide);
}

BVImageCache::Entry BVImageCache::AddImage(const std::string& key, const std::filesystem::path& file,
                                           double neededWidth, double neededHeight) {
    const sMainScreen screen = ZentrikHost::MainScreen();
    if (neededWidth == 0) neededWidth = screen.width;
    if (neededHeight == 0) neededHeight = screen.height;
    std::shared_ptr<const cImage> image = LoadImageFile(file, neededWidth, neededHeight);
    if (!image) {
        ImageLog().Debug("Did not add image, file not found: " + file.string());
        return nullptr;
    }

    // The new image's own area is not weighed: the total may pass the bound
    // by up to one image, and the next addition makes room.
    std::vector<Entry> byAge;
    bool snapshotTaken = false;
    size_t next = 0;
    int64_t removed = 0;
    while (TotalArea() > kMaxTotalArea) {
        if (!snapshotTaken) {
            byAge = ImagesByAge();
            snapshotTaken = true;
        }
        if (next == byAge.size()) break;
        const Entry& oldest = byAge[next++];
        {
            // Only while it is still the entry held under its key: one stored
            // there since is newer than the snapshot knows.
            std::lock_guard lock(Lock);
            const auto found = Entries.find(oldest->path);
            if (found != Entries.end() && found->second == oldest) {
                Total -= oldest->Area();
                Entries.erase(found);
                ++removed;
            }
        }
        ImageLog().Debug([&] {
            return "Removed " + std::to_string(removed) + " images, cache size now " + std::to_string(TotalArea()) +
                   " points";
        });
    }

    auto entry = std::make_shared<CachedImage>(key, image);
    Set(key, entry);
    ImageLog().Debug([&] {
        return "Added (" + Decimal(image->width()) + "x" + Decimal(image->height()) + ") image " +
               std::string(AddressForLog(key)) + ", cache now has a total size of " + std::to_string(TotalArea()) +
               " points";
    });
    return entry;
}

std::shared_ptr<const cImage> BVImageCache::Deliver(const std::shared_ptr<iImageView>& view,
                                                    const Completion& completion, const Entry& entry) {
    {
        std::lock_guard lock(Lock);
        entry->time = Now();
    }
    if (completion && entry->image) {
        completion(entry->image);
    } else if (view) {
        view->SetImage(entry->image);
    }
    return entry->image;
}
