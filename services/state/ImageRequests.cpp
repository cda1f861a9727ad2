// The image requests of native screens: BVImageCache::GetImage and what it
// calls on the image cache and the download cache.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "services/facade/Log.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVFileSystem.h"
#include "services/state/BVImageCache.h"
#include "services/state/DownloadCache.h"

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kSecureScheme = "https://";
constexpr std::string_view kOriginalPlaceholder = "original";
constexpr std::string_view kWidthPlaceholder = "#WIDTH#";
constexpr std::string_view kWidthQuery = "?w=#WIDTH#";
constexpr std::string_view kSizeUnsetWarning =
    "CachedImageView: WARNING! Loading image data before setting the view size forces load of image in original "
    "size!";

const Log& ImageLog() {
    static const Log log("BVImageCache");
    return log;
}

// A size in whole units; sizes beyond any screen's are held at 2^53, and a
// size that is no number is 0.
int64_t Truncated(double value) {
    constexpr double kLimit = 9'007'199'254'740'992.0;
    if (std::isnan(value)) return 0;
    return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

double ScreenScale() {
    const double scale = ZentrikHost::MainScreen().scale;
    return scale > 0.0 ? scale : 1.0;
}

// Calls part with each non-empty part of the text between separators until
// it answers true; whether one did.
template <typename tPart>
bool AnyPart(std::string_view text, char separator, tPart&& part) {
    while (!text.empty()) {
        const size_t end = text.find(separator);
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty() && part(piece)) return true;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return false;
}

// A whole decimal integer with an optional sign.
std::optional<int64_t> SignedDecimal(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The first part of the key between "/" that reads as "<W>x<H>": split on
// "x", exactly two non-empty parts, both whole numbers.
std::optional<std::pair<int64_t, int64_t>> SizeInKey(std::string_view key) {
    std::optional<std::pair<int64_t, int64_t>> size;
    AnyPart(key, '/', [&](std::string_view part) {
        std::optional<int64_t> sides[2];
        int count = 0;
        const bool tooMany = AnyPart(part, 'x', [&](std::string_view side) {
            if (count == 2) return true;
            sides[count++] = SignedDecimal(side);
            return false;
        });
        if (tooMany || count != 2 || !sides[0] || !sides[1]) return false;
        size.emplace(*sides[0], *sides[1]);
        return true;
    });
    return size;
}

bool ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    bool replaced = false;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
        replaced = true;
    }
    return replaced;
}

// The remote address with its size placeholders filled from the template
// size.
std::string FilledAddress(std::string address, double templateWidth, double templateHeight) {
    if (templateWidth > 0 && templateHeight > 0 && address.find(kOriginalPlaceholder) != std::string::npos) {
        int64_t width = 0;
        int64_t height = 0;
        if (templateWidth > templateHeight) {
            width = DownloadCache::QuantizedPixelSize(templateWidth);
            height = Truncated(static_cast<double>(width) * templateHeight / templateWidth);
        } else {
            height = DownloadCache::QuantizedPixelSize(templateHeight);
            width = Truncated(static_cast<double>(height) * templateWidth / templateHeight);
        }
        ReplaceAll(address, kOriginalPlaceholder, std::to_string(width) + "x" + std::to_string(height));
    }
    if (address.find(kWidthPlaceholder) != std::string::npos) {
        if (templateWidth == 0) {
            ReplaceAll(address, kWidthQuery, "");
            std::printf("%.*s\n", static_cast<int>(kSizeUnsetWarning.size()), kSizeUnsetWarning.data());
            std::fflush(stdout);
        } else {
            ReplaceAll(address, kWidthPlaceholder, std::to_string(DownloadCache::QuantizedPixelSize(templateWidth)));
        }
    }
    return address;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a "file://" address on this machine (no host or "localhost"),
// its escapes decoded; none for another host, a bad escape or a NUL.
std::optional<std::filesystem::path> FilePathOfUrl(std::string_view address) {
    address.remove_prefix(kFileScheme.size());
    address = address.substr(0, address.find_first_of("?#"));
    const size_t slash = address.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = address.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    std::string path;
    for (size_t at = slash; at < address.size(); ++at) {
        char c = address[at];
        if (c == '%') {
            const int high = at + 2 < address.size() ? HexValue(address[at + 1]) : -1;
            const int low = high >= 0 ? HexValue(address[at + 2]) : -1;
            if (low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            at += 2;
        }
        if (c == '\0') return std::nullopt;
        path += c;
    }
    return std::filesystem::path(path);
}

}  // namespace

std::shared_ptr<const cImage> BVImageCache::GetImage(const std::string& key, const std::shared_ptr<iImageView>& view,
                                                     double width, double height, bool sizeFromView,
                                                     const Completion& completion) {
    int64_t targetWidth = 0;
    int64_t targetHeight = 0;
    if (!sizeFromView) {
        targetWidth = Truncated(width);
        targetHeight = Truncated(height);
    } else if (view) {
        const sViewSize frame = view->FrameSize();
        targetWidth = Truncated(frame.width);
        targetHeight = Truncated(frame.height);
    }
    // The template size fills a remote address's placeholders only; the hit
    // test and the load use the target size.
    double templateWidth = static_cast<double>(targetWidth);
    double templateHeight = static_cast<double>(targetHeight);
    if (const std::optional<std::pair<int64_t, int64_t>> size = SizeInKey(key)) {
        const int64_t inKeyWidth = Truncated(static_cast<double>(size->first) / ScreenScale());
        const int64_t inKeyHeight = Truncated(static_cast<double>(size->second) / ScreenScale());
        if (inKeyWidth != 0 && inKeyHeight != 0) {
            templateWidth = static_cast<double>(inKeyWidth);
            templateHeight = static_cast<double>(inKeyHeight);
        }
    }

    if (const Entry entry = Get(key)) {
        if (entry->width >= targetWidth && entry->height >= targetHeight) return Deliver(view, completion, entry);
        ImageLog().Debug([&] {
            return "Flushing " + std::string(AddressForLog(key)) + " from cache - The one we have is " +
                   std::to_string(entry->width) + "x" + std::to_string(entry->height) + " which is too small";
        });
        Remove(key);
    }
    DownloadCache::LoadImage(key, "", true, key, templateWidth, templateHeight, targetWidth, targetHeight, view,
                             completion);
    if (const Entry entry = Get(key)) return Deliver(view, completion, entry);
    return nullptr;
}

bool BVImageCache::UseLocalFile(const std::optional<std::filesystem::path>& file, const std::string& key,
                                int64_t targetWidth, int64_t targetHeight, const std::weak_ptr<iImageView>& view,
                                const Completion& completion) {
    if (!file) return Fallback(key, completion);
    const Entry entry =
        AddImage(key, *file, static_cast<double>(targetWidth), static_cast<double>(targetHeight));
    if (!entry) return Fallback(key, completion);
    // The view is taken up on the main thread only: a view gone by then gets
    // nothing.
    ZentrikHost::MainQueue().Post([view, completion, entry] { Deliver(view.lock(), completion, entry); });
    return entry->width >= Truncated(kAcceptedShare * static_cast<double>(targetWidth)) &&
           entry->height >= Truncated(kAcceptedShare * static_cast<double>(targetHeight));
}

bool BVImageCache::Fallback(const std::string& key, const Completion& completion) {
    // The fallback picture has none of its own: when it cannot be had
    // either, nothing is delivered.
    if (key == kFallbackImage) return false;
    const std::shared_ptr<const cImage> image = GetImage(std::string(kFallbackImage), nullptr, 0, 0, false, nullptr);
    if (image && completion) ZentrikHost::MainQueue().Post([completion, image] { completion(image); });
    return false;
}

void DownloadCache::LoadImage(const std::string& address, const std::string& extension, bool allowDownload,
                              const std::string& key, double templateWidth, double templateHeight,
                              int64_t targetWidth, int64_t targetHeight, const std::weak_ptr<iImageView>& view,
                              const BVImageCache::Completion& completion) {
    if (address.starts_with(kFileScheme)) {
        BVImageCache::UseLocalFile(FilePathOfUrl(address), key, targetWidth, targetHeight, view, completion);
        return;
    }
    if (address.starts_with(kSecureScheme)) {
        std::string remote = FilledAddress(address, templateWidth, templateHeight);
        Post([address, extension, allowDownload, remote = std::move(remote), key, targetWidth, targetHeight, view,
              completion] {
            Fetch(
                address, extension,
                [key, targetWidth, targetHeight, view, completion](const std::optional<std::filesystem::path>& file) {
                    return BVImageCache::UseLocalFile(file, key, targetWidth, targetHeight, view, completion);
                },
                allowDownload, remote);
        });
        return;
    }
    // A packaged asset's path; any other beginning finds no asset, and so
    // the fallback picture.
    std::string_view name = address;
    if (name.starts_with('/')) name.remove_prefix(1);
    BVImageCache::UseLocalFile(Zentrik::SharedFileSystem().URLForAsset(name), key, targetWidth, targetHeight, view,
                               completion);
}

int64_t DownloadCache::QuantizedPixelSize(double points) {
    const int64_t whole = Truncated(points);
    int64_t step = 1;
    if (whole >= 2) step = std::min<int64_t>(256, static_cast<int64_t>(std::bit_floor(static_cast<uint64_t>(whole))));
    // The smallest multiple of the step above the size in pixels: an exact
    // multiple moves up a step too.
    const int64_t pixels = step * Truncated(points * ScreenScale() / static_cast<double>(step) + 1.0);
    return std::max<int64_t>(pixels, 1);
}
