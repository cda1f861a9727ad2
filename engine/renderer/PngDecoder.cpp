#include "engine/renderer/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>

#include "engine/foundation/Trace.h"

namespace {

constexpr size_t kFeedPieceSize = 4096;

// What the callbacks fill. It lives in DecodePng's frame, above the setjmp
// frame, so a longjmp out of libpng never skips its destructor.
struct sPngReadState {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    size_t rowBytes = 0;
    std::unique_ptr<uint8_t[]> pixels;
    bool complete = false;
};

sPngReadState& StateOf(png_structp png) {
    return *static_cast<sPngReadState*>(png_get_progressive_ptr(png));
}

// Error callbacks must not return; they leave through the reader's setjmp.
void OnPngError(png_structp png, png_const_charp message) {
    Trace("PNG not decoded: %s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Every callback keeps only trivially destructible locals: libpng may
// longjmp across it.
void OnPngInfo(png_structp png, png_infop info) {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // A palette's transparency becomes alpha with the expansion.
        png_set_palette_to_rgb(png);
    } else if (bitDepth < 8) {
        // Grey only; a grey or RGB transparency chunk is left unapplied.
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    sPngReadState& state = StateOf(png);
    state.width = width;
    state.height = height;
    state.channels = png_get_channels(png, info);
    state.rowBytes = png_get_rowbytes(png, info);
    if ((state.channels != 3 && state.channels != 4) ||
        state.rowBytes != size_t{width} * state.channels) {
        png_error(png, "unexpected row layout after the transforms");
    }
    // Zeroed: the passes of an interlaced image fill it in place.
    state.pixels.reset(new (std::nothrow) uint8_t[state.rowBytes * height]());
    if (!state.pixels) png_error(png, "no memory for the pixels");
}

void OnPngRow(png_structp png, png_bytep newRow, png_uint_32 rowNumber, int) {
    if (newRow == nullptr) return;  // nothing new for this row in this pass
    sPngReadState& state = StateOf(png);
    if (!state.pixels || rowNumber >= state.height) png_error(png, "row out of range");
    png_progressive_combine_row(png, state.pixels.get() + state.rowBytes * rowNumber, newRow);
}

void OnPngEnd(png_structp png, png_infop) { StateOf(png).complete = true; }

void FeedPieces(png_structp png, png_infop info, const uint8_t* data, size_t size) {
    for (size_t at = 0; at < size; at += kFeedPieceSize) {
        const size_t piece = std::min(kFeedPieceSize, size - at);
        png_process_data(png, info, const_cast<png_bytep>(data + at), piece);
    }
}

// The only frame with a setjmp; its locals are plain values.
bool FeedAll(png_structp png, png_infop info, const uint8_t* data, size_t size) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    FeedPieces(png, info, data, size);
    return true;
}

class cPngReader {
public:
    explicit cPngReader(sPngReadState& state) {
        mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (mPng == nullptr) return;
        mInfo = png_create_info_struct(mPng);
        png_set_user_limits(mPng, kMaxPngSide, kMaxPngSide);
        png_set_progressive_read_fn(mPng, &state, OnPngInfo, OnPngRow, OnPngEnd);
    }
    ~cPngReader() { png_destroy_read_struct(&mPng, mInfo ? &mInfo : nullptr, nullptr); }
    cPngReader(const cPngReader&) = delete;
    cPngReader& operator=(const cPngReader&) = delete;

    bool IsOpen() const { return mPng != nullptr && mInfo != nullptr; }
    bool Feed(std::span<const uint8_t> bytes) {
        return FeedAll(mPng, mInfo, bytes.data(), bytes.size());
    }

private:
    png_structp mPng = nullptr;
    png_infop mInfo = nullptr;
};

// f = min(a x 2 / 255, 1) and v x f x 1.25 = v x a / 102 below f = 1:
// integer arithmetic gives the exact truncation.
uint8_t AdjustChannel(uint32_t value, uint32_t alpha) {
    const uint32_t adjusted = alpha * 2 >= 255 ? value * 5 / 4 : value * alpha / 102;
    return static_cast<uint8_t>(std::min<uint32_t>(adjusted, 255));
}

}  // namespace

void AdjustPngAlphaColours(std::span<uint8_t> rgba) {
    for (size_t at = 0; at + 4 <= rgba.size(); at += 4) {
        const uint32_t alpha = rgba[at + 3];
        for (size_t c = 0; c < 3; ++c) rgba[at + c] = AdjustChannel(rgba[at + c], alpha);
    }
}

sDecodedPng DecodePng(std::span<const uint8_t> bytes) {
    sPngReadState state;
    {
        cPngReader reader(state);
        if (!reader.IsOpen() || !reader.Feed(bytes) || !state.complete || !state.pixels) {
            return {};
        }
    }
    sDecodedPng result;
    result.width = state.width;
    result.height = state.height;
    result.channels = state.channels;
    result.pixels = std::move(state.pixels);
    if (result.channels == 4) {
        AdjustPngAlphaColours({result.pixels.get(), size_t{result.width} * result.height * 4});
    }
    return result;
}
