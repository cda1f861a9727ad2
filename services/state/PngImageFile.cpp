#include "services/state/PngImageFile.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

namespace {

constexpr size_t kFeedPieceBytes = 64 * 1024;
// Ancillary chunks (profiles, texts) are not used; this bounds what a file
// may make libpng allocate for one.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kChannels = 4;

uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

struct sFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using tFile = std::unique_ptr<std::FILE, sFileCloser>;

// Only regular files: a device or pipe could block the reading thread.
tFile OpenRegularFile(const std::filesystem::path& file) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(file, failure)) return nullptr;
    return tFile(std::fopen(file.c_str(), "rb"));
}

// Where libpng's rows go. Called from libpng's callbacks, so nothing here
// throws or allocates once made.
class iRowSink {
public:
    explicit iRowSink(sPixelSize output) : mOutput(output) {}
    virtual ~iRowSink() = default;
    iRowSink(const iRowSink&) = delete;
    iRowSink& operator=(const iRowSink&) = delete;

    // The pixels x = first, first + step, ... of source row y, taken from a
    // row of RGBA pixels as wide as the source.
    virtual void Add(uint32_t y, const uint8_t* row, uint32_t first, uint32_t step) noexcept = 0;
    // After the last row.
    virtual void Finish() noexcept {}

    sPixelSize Output() const { return mOutput; }
    std::vector<uint8_t> TakePixels() { return std::move(mPixels); }

protected:
    sPixelSize mOutput;
    std::vector<uint8_t> mPixels;  // the output's RGBA, rows from the top
};

// The source at its own size: rows are copied.
class cCopySink final : public iRowSink {
public:
    explicit cCopySink(sPixelSize size) : iRowSink(size) {
        mPixels.resize(size_t{size.width} * size.height * kChannels);
    }

    void Add(uint32_t y, const uint8_t* row, uint32_t first, uint32_t step) noexcept override {
        uint8_t* out = mPixels.data() + size_t{y} * mOutput.width * kChannels;
        if (step == 1 && first == 0) {
            std::memcpy(out, row, size_t{mOutput.width} * kChannels);
            return;
        }
        for (uint32_t x = first; x < mOutput.width; x += step) {
            std::memcpy(out + size_t{x} * kChannels, row + size_t{x} * kChannels, kChannels);
        }
    }
};

// The box filter. Sums of colour x alpha and of alpha are kept per output
// pixel for a band of output rows: one row when rows come in order, all of
// them for an interlaced file. tSum is wide enough for the largest cell.
template <typename tSum>
class cBoxReducer final : public iRowSink {
public:
    cBoxReducer(sPixelSize source, sPixelSize output, bool wholeOutput)
        : iRowSink(output),
          mSourceWidth(source.width),
          mColumnOf(Map(source.width, output.width)),
          mRowOf(Map(source.height, output.height)),
          mColumnCount(Counts(mColumnOf, output.width)),
          mRowCount(Counts(mRowOf, output.height)),
          mBandRows(wholeOutput ? output.height : 1) {
        mSums.assign(size_t{mBandRows} * output.width * kChannels, 0);
        mPixels.resize(size_t{output.width} * output.height * kChannels);
    }

    // The source pixels in the fullest output pixel.
    static uint64_t LargestCell(sPixelSize source, sPixelSize output) {
        const auto side = [](uint32_t from, uint32_t to) { return uint64_t{(from + to - 1) / to}; };
        return side(source.width, output.width) * side(source.height, output.height);
    }

    void Add(uint32_t y, const uint8_t* row, uint32_t first, uint32_t step) noexcept override {
        const uint32_t outY = mRowOf[y];
        while (outY >= mBandFirst + mBandRows) FlushBand();
        tSum* band = mSums.data() + size_t{outY - mBandFirst} * mOutput.width * kChannels;
        if (step == 1) {
            AddWholeRow(band, row);
            return;
        }
        for (uint32_t x = first; x < mSourceWidth; x += step) {
            const uint8_t* pixel = row + size_t{x} * kChannels;
            tSum* sum = band + size_t{mColumnOf[x]} * kChannels;
            const tSum alpha = pixel[3];
            sum[0] += pixel[0] * alpha;
            sum[1] += pixel[1] * alpha;
            sum[2] += pixel[2] * alpha;
            sum[3] += alpha;
        }
    }

    void Finish() noexcept override {
        while (mBandFirst < mOutput.height) FlushBand();
    }

private:
    // A row with every pixel: each output pixel's run of source pixels is
    // summed in registers and added to the band once.
    void AddWholeRow(tSum* band, const uint8_t* pixel) noexcept {
        uint32_t x = 0;
        for (uint32_t outX = 0; outX < mOutput.width; ++outX, band += kChannels) {
            tSum red = 0;
            tSum green = 0;
            tSum blue = 0;
            tSum alphas = 0;
            for (const uint32_t end = x + mColumnCount[outX]; x < end; ++x, pixel += kChannels) {
                const tSum alpha = pixel[3];
                red += pixel[0] * alpha;
                green += pixel[1] * alpha;
                blue += pixel[2] * alpha;
                alphas += alpha;
            }
            band[0] += red;
            band[1] += green;
            band[2] += blue;
            band[3] += alphas;
        }
    }

    // Source index to output index: output pixel o covers the sources
    // [o x from / to, (o + 1) x from / to), rounded up at both ends.
    static std::vector<uint32_t> Map(uint32_t from, uint32_t to) {
        std::vector<uint32_t> map(from);
        for (uint32_t i = 0; i < from; ++i) map[i] = static_cast<uint32_t>(uint64_t{i} * to / from);
        return map;
    }
    static std::vector<uint32_t> Counts(const std::vector<uint32_t>& map, uint32_t to) {
        std::vector<uint32_t> counts(to, 0);
        for (const uint32_t target : map) ++counts[target];
        return counts;
    }

    void FlushBand() noexcept {
        const uint32_t last = std::min(mBandFirst + mBandRows, mOutput.height);
        for (uint32_t outY = mBandFirst; outY < last; ++outY) {
            tSum* sums = mSums.data() + size_t{outY - mBandFirst} * mOutput.width * kChannels;
            uint8_t* out = mPixels.data() + size_t{outY} * mOutput.width * kChannels;
            for (uint32_t outX = 0; outX < mOutput.width; ++outX, sums += kChannels, out += kChannels) {
                const tSum count = tSum{mColumnCount[outX]} * mRowCount[outY];
                const tSum alpha = sums[3];
                for (uint32_t c = 0; c < 3; ++c) {
                    out[c] = alpha == 0 ? 0 : static_cast<uint8_t>((sums[c] + alpha / 2) / alpha);
                }
                out[3] = static_cast<uint8_t>((alpha + count / 2) / count);
                std::fill(sums, sums + kChannels, tSum{0});
            }
        }
        mBandFirst += mBandRows;
    }

    uint32_t mSourceWidth;
    std::vector<uint32_t> mColumnOf;
    std::vector<uint32_t> mRowOf;
    std::vector<uint32_t> mColumnCount;
    std::vector<uint32_t> mRowCount;
    uint32_t mBandRows;
    uint32_t mBandFirst = 0;
    std::vector<tSum> mSums;
};

// What the callbacks fill. It lives in DecodePngFile's frame, above the
// setjmp frame, so a longjmp out of libpng never skips its destructor.
struct sDecodeState {
    uint32_t maxSide = 0;
    bool interlaced = false;
    std::unique_ptr<iRowSink> sink;
    bool complete = false;
};

sDecodeState& StateOf(png_structp png) { return *static_cast<sDecodeState*>(png_get_progressive_ptr(png)); }

// Error callbacks must not return; they leave through the reader's setjmp.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Makes the sink for the source's size; false when memory runs out. No
// exception leaves it, since libpng's C frames lie below.
bool MakeSink(sDecodeState& state, sPixelSize source) noexcept {
    try {
        const sPixelSize output = ReducedPixelSize(source, state.maxSide);
        if (output == source) {
            state.sink = std::make_unique<cCopySink>(source);
        } else if (cBoxReducer<uint32_t>::LargestCell(source, output) * 255 * 255 <=
                   std::numeric_limits<uint32_t>::max()) {
            state.sink = std::make_unique<cBoxReducer<uint32_t>>(source, output, state.interlaced);
        } else {
            state.sink = std::make_unique<cBoxReducer<uint64_t>>(source, output, state.interlaced);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Every callback keeps only trivially destructible locals: libpng may
// longjmp across it.
void OnPngInfo(png_structp png, png_infop info) {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (width > kMaxImageFileSide || height > kMaxImageFileSide) png_error(png, "too large");

    // Every type becomes 8-bit RGBA: palettes, low depths and transparency
    // chunks expand, 16-bit samples scale down, grey turns to RGB, and an
    // opaque type gains an opaque alpha.
    png_set_expand(png);
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Interlaced rows arrive widened to the full width, each pass's pixels
    // at their places.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != kChannels || png_get_bit_depth(png, info) != 8 ||
        png_get_rowbytes(png, info) != size_t{width} * kChannels) {
        png_error(png, "unexpected row layout after the transforms");
    }

    sDecodeState& state = StateOf(png);
    state.interlaced = interlace != PNG_INTERLACE_NONE;
    if (!MakeSink(state, {width, height})) png_error(png, "no memory for the picture");
}

void OnPngRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
    sDecodeState& state = StateOf(png);
    if (row == nullptr || !state.sink) return;
    if (!state.interlaced) {
        state.sink->Add(rowNumber, row, 0, 1);
        return;
    }
    // For a progressive display libpng hands a pass's row to the rows below
    // it as well; only the row the pass holds counts.
    if (!PNG_ROW_IN_INTERLACE_PASS(rowNumber, pass)) return;
    state.sink->Add(rowNumber, row, PNG_PASS_START_COL(pass), 1u << PNG_PASS_COL_SHIFT(pass));
}

void OnPngEnd(png_structp png, png_infop) { StateOf(png).complete = true; }

// The only frame with a setjmp; its locals are plain values.
bool FeedPiece(png_structp png, png_infop info, uint8_t* data, size_t size) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_process_data(png, info, data, size);
    return true;
}

class cPngReader {
public:
    explicit cPngReader(sDecodeState& state) {
        mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (mPng == nullptr) return;
        mInfo = png_create_info_struct(mPng);
        png_set_user_limits(mPng, kMaxImageFileSide, kMaxImageFileSide);
        png_set_chunk_malloc_max(mPng, kMaxChunkBytes);
        png_set_progressive_read_fn(mPng, &state, OnPngInfo, OnPngRow, OnPngEnd);
    }
    ~cPngReader() { png_destroy_read_struct(&mPng, mInfo != nullptr ? &mInfo : nullptr, nullptr); }
    cPngReader(const cPngReader&) = delete;
    cPngReader& operator=(const cPngReader&) = delete;

    bool IsOpen() const { return mPng != nullptr && mInfo != nullptr; }
    bool Feed(std::span<uint8_t> bytes) { return FeedPiece(mPng, mInfo, bytes.data(), bytes.size()); }

private:
    png_structp mPng = nullptr;
    png_infop mInfo = nullptr;
};

}  // namespace

std::optional<sPixelSize> ReadPngPixelSize(const std::filesystem::path& file) {
    const tFile in = OpenRegularFile(file);
    // The signature, then the first chunk: its length, "IHDR", width, height.
    std::array<uint8_t, 24> start{};
    if (!in || std::fread(start.data(), 1, start.size(), in.get()) != start.size()) return std::nullopt;
    if (!std::equal(kSignature.begin(), kSignature.end(), start.begin()) ||
        std::memcmp(start.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    return sPixelSize{BigEndian32(start.data() + 16), BigEndian32(start.data() + 20)};
}

sPixelSize ReducedPixelSize(sPixelSize source, uint32_t maxSide) {
    const uint32_t longer = std::max(source.width, source.height);
    if (maxSide == 0 || longer <= maxSide) return source;
    const auto scaled = [&](uint32_t side) {
        const uint64_t reduced = (uint64_t{side} * maxSide + longer / 2) / longer;
        return static_cast<uint32_t>(std::clamp<uint64_t>(reduced, 1, maxSide));
    };
    return {scaled(source.width), scaled(source.height)};
}

std::shared_ptr<const cImage> DecodePngFile(const std::filesystem::path& file, uint32_t maxSide) {
    const tFile in = OpenRegularFile(file);
    if (!in) return nullptr;
    sDecodeState state;
    state.maxSide = maxSide;
    {
        cPngReader reader(state);
        if (!reader.IsOpen()) return nullptr;
        std::vector<uint8_t> piece(kFeedPieceBytes);
        while (!state.complete) {
            const size_t read = std::fread(piece.data(), 1, piece.size(), in.get());
            if (read == 0 || !reader.Feed(std::span(piece.data(), read))) break;
        }
    }
    if (!state.complete || !state.sink) return nullptr;
    state.sink->Finish();
    const sPixelSize output = state.sink->Output();
    return std::make_shared<const cImage>(output.width, output.height, state.sink->TakePixels());
}
