// The image paths of the services library's screens.
//
// Decoding: a 2048 x 1536 picture needed at a longer side of 256 pixels is
// reduced row by row as it is decoded. Compared against decoding the same
// file at full size, which any decode-then-reduce pays before it reduces:
// the reduced decode must hold a small share of the full picture's bytes
// ("held": the output and the running sums) at a time close to the full
// decode's (the filter's sums add about 1 ns a source pixel).
//
// Requests: a hit in the image cache against the decode of the file that it
// saves; the hit must be orders of magnitude cheaper.
//
// Download cache: a request's key hash against the file-existence test it
// comes with; the hash must not dominate. A trim's choice of files against
// the stats of the folder it follows.

#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "services/state/BVImageCache.h"
#include "services/state/DownloadCache.h"
#include "services/state/PngImageFile.h"

namespace {

namespace fs = std::filesystem;

bool WriteInterlaced(std::FILE* file, uint32_t width, uint32_t height, std::vector<uint8_t>& rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = &rgba[size_t{y} * width * 4];
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A photograph-like picture: smooth gradients with some detail, so the
// file's filters and compression are not trivial.
fs::path WritePicture(const fs::path& folder, uint32_t width, uint32_t height, bool interlaced) {
    std::vector<uint8_t> rgba(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* pixel = &rgba[(size_t{y} * width + x) * 4];
            pixel[0] = static_cast<uint8_t>(x * 255 / width);
            pixel[1] = static_cast<uint8_t>(y * 255 / height);
            pixel[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
            pixel[3] = static_cast<uint8_t>(255 - ((x * y) & 0x3F));
        }
    }
    const fs::path path = folder / (std::to_string(width) + (interlaced ? "i.png" : ".png"));
    if (!interlaced) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = width;
        image.height = height;
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) std::abort();
        return path;
    }
    // The simplified writer has no interlacing.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || !WriteInterlaced(file, width, height, rgba)) std::abort();
    std::fclose(file);
    return path;
}

// range(0): the longer side wanted, 0 for the full size; range(1): 1 when
// the file is interlaced.
void DecodePicture(benchmark::State& state) {
    cBenchFolder folder{"zentrik-image-bench"};
    const fs::path file = WritePicture(folder.Path(), 2048, 1536, state.range(1) != 0);
    const auto maxSide = static_cast<uint32_t>(state.range(0));
    size_t held = 0;
    for (auto _ : state) {
        const std::shared_ptr<const cImage> image = DecodePngFile(file, maxSide);
        if (!image) std::abort();
        benchmark::DoNotOptimize(image->rgba().data());
        held = image->rgba().size();
    }
    // The sums: one output row of four 32-bit lanes, or the whole output for
    // an interlaced file.
    const size_t outputRowBytes = size_t{256} * 4;
    if (maxSide != 0) held += (state.range(1) != 0 ? held : outputRowBytes) * sizeof(uint32_t);
    state.counters["held"] = benchmark::Counter(static_cast<double>(held), benchmark::Counter::kDefaults,
                                                benchmark::Counter::kIs1024);
    state.SetLabel(maxSide == 0 ? "full size" : "reduced while decoded");
}
BENCHMARK(DecodePicture)->Args({0, 0})->Args({256, 0})->Args({0, 1})->Args({256, 1})->Unit(benchmark::kMillisecond);

void CacheHit(benchmark::State& state) {
    BVImageCache::RemoveAll();
    const std::string key = "https://cdn.example.invalid/art/1024x768/poster.png?w=#WIDTH#";
    BVImageCache::Set(key, std::make_shared<CachedImage>(
                               key, std::make_shared<const cImage>(256, 192, std::vector<uint8_t>(256 * 192 * 4))));
    const BVImageCache::Completion completion = [](std::shared_ptr<const cImage> image) {
        benchmark::DoNotOptimize(image.get());
    };
    for (auto _ : state) benchmark::DoNotOptimize(BVImageCache::GetImage(key, nullptr, 256, 192, false, completion));
    BVImageCache::RemoveAll();
}
BENCHMARK(CacheHit);

void DecodeThatAHitSaves(benchmark::State& state) {
    cBenchFolder folder{"zentrik-image-bench"};
    const fs::path file = WritePicture(folder.Path(), 256, 192, false);
    for (auto _ : state) benchmark::DoNotOptimize(BVImageCache::LoadImageFile(file, 256, 192));
}
BENCHMARK(DecodeThatAHitSaves);

void KeyHash(benchmark::State& state) {
    const std::string key = "https://cdn.example.invalid/art/1024x768/poster.png?w=#WIDTH#";
    for (auto _ : state) benchmark::DoNotOptimize(DownloadCache::KeyHash(key));
}
BENCHMARK(KeyHash);

void FileExistenceTest(benchmark::State& state) {
    cBenchFolder folder{"zentrik-image-bench"};
    const fs::path missing = folder.Path() / DownloadCache::KeyHash("absent");
    for (auto _ : state) {
        struct stat status{};
        benchmark::DoNotOptimize(lstat(missing.c_str(), &status));
    }
}
BENCHMARK(FileExistenceTest);

// range(0) files in the folder.
void TrimChoice(benchmark::State& state) {
    std::vector<DownloadCache::CacheFile> files;
    for (int64_t i = 0; i < state.range(0); ++i) {
        files.push_back({fs::path("/cache") / DownloadCache::KeyHash(std::to_string(i)), uint64_t{300'000},
                         1'700'000'000.0 - static_cast<double>((i * 7919) % state.range(0))});
    }
    for (auto _ : state) benchmark::DoNotOptimize(DownloadCache::FilesToTrim(files, 1'700'000'000.0));
}
BENCHMARK(TrimChoice)->Arg(2000);

void TrimStats(benchmark::State& state) {
    cBenchFolder folder{"zentrik-image-bench"};
    for (int64_t i = 0; i < state.range(0); ++i) {
        std::ofstream(folder.Path() / DownloadCache::KeyHash(std::to_string(i))) << "x";
    }
    for (auto _ : state) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
            struct stat status{};
            benchmark::DoNotOptimize(lstat(entry.path().c_str(), &status));
        }
    }
}
BENCHMARK(TrimStats)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
