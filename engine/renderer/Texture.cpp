/*
 * Turns texture resources into GL textures and keeps each category's memory near its budget. A
 * request creates a pooled texture or finds the existing one, gets a block for the raw file and
 * queues the read; when the data arrives it is checked, decoded or padded as needed, sent to GL,
 * and the block is given back. A failed read or a bad file still ends as a loaded texture, a white
 * placeholder. When the last reference goes, a loaded texture is either parked in its category's
 * list or destroyed, depending on the category, and parked ones are evicted when a charge exceeds
 * the budget. The texture manager's Init must come before requests, since it builds the heap and
 * the counters they use.
 */
#include "engine/renderer/Texture.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <new>
#include <span>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/PngDecoder.h"
#include "platform/base/PvrtcDecoder.h"

namespace {

constexpr uint32_t kFirstClampedId = 2401;
constexpr uint32_t kLastClampedId = 2406;
constexpr uint32_t kRawDataAlignment = 4096;
constexpr uint32_t kCHeapPrefix = 4;  // AllocTextureMemory's size prefix

// The placeholder: one opaque white texel.
constexpr uint8_t kWhiteTexel[4] = {255, 255, 255, 255};

// Built byte by byte in little-endian order, so the pointer needs no alignment and the host's byte
// order does not matter.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The smallest n with 2^n at least value.
uint32_t CeilLog2(uint32_t value) {
    // Both 0 and 1 give 0, and 5 gives 3 because 4 is too small and 8 is enough. The shift is done
    // in 64 bits so that values above 2^31 still end the loop, at 32.
    uint32_t n = 0;
    while ((uint64_t{1} << n) < value) ++n;
    return n;
}

// The value must not exceed 2^31, as a larger one would shift a 32-bit number by 32.
uint32_t NextPowerOfTwo(uint32_t value) { return 1u << CeilLog2(value); }

// Guards the per-category arrays, which are indexed directly by category.
bool IsValidCategory(uint32_t category) { return category < kTextureCategoryCount; }

// Filled by PrepareImage from the start of the file: width at byte 0, height at 2, format at 4 and
// data size at 8. Bytes 6 and 7 are not read.
struct sTextureHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t format = 0;
    uint32_t dataSize = 0;
};

// What goes to GL: uncompressed pixels in rows of `stride` bytes, or a
// compressed image of `size` bytes.
struct sGlImage {
    // The defaults of these fields together describe the one-texel placeholder, so Upload gets it
    // by assigning a fresh sGlImage.
    bool compressed = false;
    uint32_t format = GL_RGBA;  // pixel format, or the compressed format
    uint32_t type = GL_UNSIGNED_BYTE;
    uint32_t bytesPerPixel = 4;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t size = 0;  // compressed only
    // The category's filter applies (16-bit and plain byte formats).
    bool categoryFilter = false;
    // Points to the static white texel, into the raw file block, or into `owned`. In the second
    // case the image is valid only until ReleaseData frees that block.
    const uint8_t* data = kWhiteTexel;
    std::unique_ptr<uint8_t[]> owned;  // decoded or padded pixels
};

// Where the image's data is checked and prepared; a failure is the reason.
using tFailure = const char*;

bool IsPvrtc(uint16_t format) {
    return format >= kTextureFormatPvrtcFirst && format <= kTextureFormatPvrtcLast;
}

// Clearing bit 1 lets one comparison match both 0x8C01 and 0x8C03, while 0x8C00 and 0x8C02 fail
// it.
bool IsPvrtc2Bpp(uint16_t format) { return (format & ~2u) == 0x8C01; }

// Bytes a compressed image needs; 0 for a format this game does not know.
size_t CompressedSize(uint16_t format, size_t width, size_t height) {
    // Sides are rounded up to whole 4x4 blocks: 10x6 gives 3 x 2 = 6 blocks, so 48 bytes at 8 per
    // block or 96 at 16.
    const size_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format) {
        case kTextureFormatDxt1:
        case kTextureFormatAtcRgb:
            return blocks * 8;
        case kTextureFormatDxt5:
        case kTextureFormatAtcExplicitAlpha:
        case kTextureFormatAtcInterpolatedAlpha:
            return blocks * 16;
        default:
            break;
    }
    if (!IsPvrtc(format)) return 0;
    // PVRTC has a minimum stored size, so small sides are raised first: an 8x8 image at 2 bits per
    // pixel counts as 16x8 and needs 32 bytes.
    if (IsPvrtc2Bpp(format)) return std::max<size_t>(width, 16) * std::max<size_t>(height, 8) / 4;
    return std::max<size_t>(width, 8) * std::max<size_t>(height, 8) / 2;
}

// Bytes per pixel of a GL pixel format of unsigned bytes; 0 for others.
uint32_t BytesPerPixel(uint32_t format) {
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RGB:
            return 3;
        case GL_RGBA:
            return 4;
        default:
            return 0;
    }
}

uint32_t MaxTextureSize() {
    GLint size = 0;
    Gl().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // If the query gives nothing, for instance without a current GL context, the limit becomes 0
    // and PrepareImage turns down any image with a non-zero size.
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

// Pads the sides to powers of two (the image at the start of each row and
// of the rows) and the rows to GL's 4-byte unpack alignment, with zeros.
tFailure PadToPowersOfTwo(sGlImage& image, uint32_t maxSize) {
    const uint32_t width = NextPowerOfTwo(image.width);
    const uint32_t height = NextPowerOfTwo(image.height);
    // For a PNG this is the only limit on the decoded size, because PrepareImage checks just the
    // size in the header. It comes before the allocation so that an oversized image costs no
    // memory.
    if (width > maxSize || height > maxSize) return "larger than GL_MAX_TEXTURE_SIZE";
    const size_t rowBytes = size_t{image.width} * image.bytesPerPixel;
    // A 5x3 RGB image becomes 8x4 with 15 bytes copied into each 24-byte row. A 2-pixel RGB row is
    // already a power of two wide, but its 6 bytes still grow to 8 for the alignment.
    const size_t stride = (size_t{width} * image.bytesPerPixel + 3) & ~size_t{3};
    // Nothing to change, so the image keeps pointing at its current pixels without a copy.
    if (width == image.width && height == image.height && stride == rowBytes) return nullptr;

    // The trailing parentheses zero the whole buffer, which is what fills the padding; the loop
    // below writes only the image's own bytes.
    std::unique_ptr<uint8_t[]> padded(new (std::nothrow) uint8_t[stride * height]());
    if (!padded) return "no memory to pad it";
    for (uint32_t row = 0; row < image.height; ++row) {
        std::memcpy(padded.get() + stride * row, image.data + rowBytes * row, rowBytes);
    }
    image.width = width;
    image.height = height;
    image.data = padded.get();
    // Must follow the copy loop: for a decoded image this assignment frees the old pixels that
    // image.data pointed to. The pointer is taken just before, since the move leaves `padded`
    // null.
    image.owned = std::move(padded);
    return nullptr;
}

tFailure PreparePng(std::span<const uint8_t> file, sGlImage& image) {
    sDecodedPng png = DecodePng(file);
    if (png.width == 0 || !png.pixels) return "bad PNG";
    // Relies on the decoder giving either 3 or 4 channels; anything other than 4 is sent as RGB.
    image.format = png.channels == 4 ? GL_RGBA : GL_RGB;
    image.bytesPerPixel = png.channels;
    image.width = png.width;
    image.height = png.height;
    image.data = png.pixels.get();
    image.owned = std::move(png.pixels);
    return nullptr;
}

tFailure PrepareCompressed(const sTextureHeader& header, std::span<const uint8_t> data,
                           sGlImage& image) {
    const cGlInterface& gl = GetGlInterface();
    const uint16_t format = header.format;
    const bool dxt = format == kTextureFormatDxt1 || format == kTextureFormatDxt5;
    const bool atc = format == kTextureFormatAtcRgb || format == kTextureFormatAtcExplicitAlpha ||
                     format == kTextureFormatAtcInterpolatedAlpha;
    const size_t needed = CompressedSize(format, header.width, header.height);
    // Size 0 doubles as the sign of an unknown format, which works because PrepareImage has
    // already turned down zero sides.
    if (needed == 0) return "unknown compressed format";
    if (dxt && !gl.HasDxt()) return "DXT is not supported by the GPU";
    if (atc && !gl.HasAtc()) return "ATC is not supported by the GPU";
    if (data.size() < needed) return "pixel data too small for its size";

    // Without GPU support the image is decoded to 4 bytes per pixel and `compressed` stays false,
    // so it keeps the default RGBA byte format and is padded like other plain pixels. An 8x8 image
    // at 4 bits per pixel grows from 32 to 256 bytes.
    if (IsPvrtc(format) && !gl.HasPvrtc()) {
        const size_t bytes = size_t{header.width} * header.height * 4;
        std::unique_ptr<uint8_t[]> rgba(new (std::nothrow) uint8_t[bytes]);
        if (!rgba) return "no memory to decode PVRTC";
        if (!DecodePVRTC(data, IsPvrtc2Bpp(format), static_cast<int32_t>(header.width),
                         static_cast<int32_t>(header.height), {rgba.get(), bytes})) {
            return "bad PVRTC";
        }
        image.width = header.width;
        image.height = header.height;
        image.data = rgba.get();
        image.owned = std::move(rgba);
        return nullptr;
    }
    image.compressed = true;
    image.format = format;
    image.width = header.width;
    image.height = header.height;
    image.size = static_cast<uint32_t>(needed);
    image.data = data.data();
    return nullptr;
}

tFailure PreparePixels(const sTextureHeader& header, std::span<const uint8_t> data,
                       sGlImage& image) {
    // Only images prepared here can get the nearest filter in Upload; PNG and compressed ones are
    // filtered linearly in each category.
    image.categoryFilter = true;
    image.width = header.width;
    image.height = header.height;
    switch (header.format) {
        case kTextureFormatRgba4444:
            image.type = GL_UNSIGNED_SHORT_4_4_4_4;
            break;
        case kTextureFormatRgba5551:
            image.type = GL_UNSIGNED_SHORT_5_5_5_1;
            break;
        case kTextureFormatRgb565:
            image.format = GL_RGB;
            image.type = GL_UNSIGNED_SHORT_5_6_5;
            break;
        default:
            // Other values are taken as GL pixel formats themselves, and BytesPerPixel below weeds
            // out those it does not know by giving 0.
            image.format = header.format;
            break;
    }
    // A type other than unsigned bytes is one of the packed 16-bit ones above, where a whole pixel
    // takes 2 bytes whatever its channels.
    image.bytesPerPixel = image.type == GL_UNSIGNED_BYTE ? BytesPerPixel(image.format) : 2;
    if (image.bytesPerPixel == 0) return "unknown format";
    // Rows are expected without gaps between them. Extra data after the last row is accepted and
    // ignored.
    if (data.size() < size_t{header.width} * header.height * image.bytesPerPixel) {
        return "pixel data too small for its size";
    }
    image.data = data.data();
    return nullptr;
}

// Checks the file and makes its GL image.
tFailure PrepareImage(std::span<const uint8_t> file, sTextureHeader& header, sGlImage& image) {
    if (file.size() < kTextureHeaderSize) return "shorter than its header";
    header.width = ReadU16(file.data());
    header.height = ReadU16(file.data() + 2);
    header.format = ReadU16(file.data() + 4);
    header.dataSize = ReadU32(file.data() + 8);
    // Subtracting on the file's side cannot wrap, as the file is known to hold a header by now,
    // whereas adding the header size to dataSize could overflow where size_t has 32 bits.
    if (size_t{header.dataSize} > file.size() - kTextureHeaderSize) {
        return "pixel data runs past the resource";
    }
    const uint32_t maxSize = MaxTextureSize();
    if (header.width == 0 || header.height == 0) return "zero size";
    if (header.width > maxSize || header.height > maxSize) return "larger than GL_MAX_TEXTURE_SIZE";

    const std::span<const uint8_t> data = file.subspan(kTextureHeaderSize, header.dataSize);
    tFailure failure = nullptr;
    // The order of the tests matters: PNG has its own code, and the three packed 16-bit formats
    // are named as exceptions because a plain range test would send them to the compressed branch.
    if (header.format == kTextureFormatPng) {
        failure = PreparePng(data, image);
    } else if (header.format >= kTextureFormatFirstCompressed &&
               header.format != kTextureFormatRgba4444 && header.format != kTextureFormatRgba5551 &&
               header.format != kTextureFormatRgb565) {
        failure = PrepareCompressed(header, data, image);
    } else {
        failure = PreparePixels(header, data, image);
    }
    // GLES 2 cannot sample a texture with sides that are not powers of two under GL_REPEAT, hence
    // the padding. Compressed images are made of blocks and go up as they are.
    if (failure == nullptr && !image.compressed) failure = PadToPowersOfTwo(image, maxSize);
    return failure;
}

}  // namespace

// --- pool ---

cPool& TexturePool() {
    static cPool pool;
    return pool;
}

void CreateTexturePool() { TexturePool().Create("Textures", kTexturePoolCount, kTexturePoolUnit); }

// Being noexcept matters: when the pool returns null, the new expression skips the constructor and
// yields null, which RequestTexture tests for.
void* cTexture::operator new(size_t size) noexcept {
    cPool& pool = TexturePool();
    if (pool.Unit() != 0 && size > pool.Unit()) {
        FatalError("texture of %zu bytes does not fit a pool element", size);
    }
    return pool.Alloc();
}

void cTexture::operator delete(void* element) {
    if (element != nullptr) TexturePool().Free(element);
}

// --- requests ---

void RequestTexture(uint32_t id, uint32_t category, uint32_t wrap) {
    if (id == 0) {
        static bool logged = false;
        // Logged once per run, so that a caller asking each frame does not flood the trace.
        if (!logged) Trace("Texture 0 requested: id 0 is the fixed-id table, not a texture");
        logged = true;
        return;
    }
    if (!IsValidCategory(category)) {
        Trace("Texture %u not requested: no category %u", id, category);
        return;
    }
    cResource* existing = ResourceManager().Resource(id);
    if (existing != nullptr) {
        if (auto* texture = dynamic_cast<cTexture*>(existing)) {
            // The result is ignored on purpose: a texture that is already loading or loaded
            // refuses, and keeps the category and wrap mode of its earlier request.
            texture->Queue(id, category, wrap);
        } else {
            Trace("Texture %u not requested: the id holds another kind of resource", id);
        }
        return;
    }
    cTexture* texture = new cTexture;
    if (texture == nullptr) {
        Trace("Texture %u not requested: the Textures pool is full", id);
        return;
    }
    if (!texture->Queue(id, category, wrap)) delete texture;  // never registered
}

void RequestTextureRepeat(uint32_t id, uint32_t category) {
    RequestTexture(id, category, GL_REPEAT);
}

bool RequestAndReferenceTexture(uint32_t id, uint32_t category) {
    RequestTextureRepeat(id, category);
    // True means that the texture exists and now has a reference, not that it is loaded. It is
    // false when the request created nothing or the id holds another kind of resource.
    if (TextureResource(id) == nullptr) return false;
    ResourceManager().AddRef(id);
    return true;
}

// The cast gives null both for an unknown id and for a resource that is not a texture.
cTexture* TextureResource(uint32_t id) { return dynamic_cast<cTexture*>(ResourceManager().Resource(id)); }

void RequestModelTexture(uint32_t id) { RequestTexture(id, kTextureCategoryModels, GL_REPEAT); }

bool IsResourceReady(uint32_t id) {
    const cResource* resource = ResourceManager().Resource(id);
    // A texture that became the white placeholder counts as ready too, so waiting on this ends
    // even after a failed read.
    return resource != nullptr && resource->State() == kResourceLoaded;
}

bool IsResourceLoading(uint32_t id) {
    const cResource* resource = ResourceManager().Resource(id);
    if (resource == nullptr) return false;
    const uint16_t state = resource->State();
    // Covers each state between the two, including data that has been read but not yet uploaded.
    return state != kResourceIdle && state != kResourceLoaded;
}

const cTexture* LoadedTexture(uint32_t id) {
    return IsResourceReady(id) ? TextureResource(id) : nullptr;
}

bool cTexture::Queue(uint32_t id, uint32_t category, uint32_t wrap) {
    // Only an idle texture may start a load; otherwise the block of a read in progress would be
    // replaced under it.
    if (State() != kResourceIdle) return false;
    // A read that failed left its block behind.
    ReleaseData();
    const bool clamped =
        (id >= kFirstClampedId && id <= kLastClampedId) || id >= kFirstSpecialResourceId;
    // Ids 2401 to 2406 and those from kFirstSpecialResourceId up are clamped whatever the caller
    // asked for.
    mWrapMode = clamped ? GL_CLAMP_TO_EDGE : wrap;
    // Set only after the ReleaseData above, which must give an old block's bytes back to the
    // category they were charged to.
    mCategory = category;

    cResourceManagerThread& manager = ResourceManager();
    const uint32_t size =
        IsSpecialResourceId(id) ? manager.GetLoosePictureSize(id) : manager.GetResourceSize(id);
    void* buffer = nullptr;
    if (size != 0) {
        cTextureManager& textures = TextureManager();
        cMemoryManager& heap = textures.Heap();
        // Asks for a full alignment step beyond the size, the most that placing the block can
        // waste. The sum is made in 64 bits so that a huge size cannot wrap and seem to fit.
        if (uint64_t{size} + kRawDataAlignment < heap.LargestFreeBlock()) {
            buffer = heap.AllocateAligned(size, kRawDataAlignment);
        }
        if (buffer == nullptr) {
            // Blocks from outside the manager's heap are charged to the category, prefix included,
            // while heap blocks are not. The charge may evict parked textures of the same
            // category.
            buffer = GetGlInterface().AllocTextureMemory(size);
            if (buffer == nullptr) {
                Trace("Texture %u not requested: no memory for its %u bytes", id, size);
                return false;
            }
            textures.ChargeMemory(category, size + kCHeapPrefix);
        }
    }
    mData = static_cast<uint8_t*>(buffer);
    mDataSize = size;
    if (!manager.QueueLoad(id, this, buffer, size, 0)) {
        // No read will deliver data for this block, so it is given back at once and the texture
        // stays idle.
        ReleaseData();
        return false;
    }
    return true;
}

void cTexture::ReleaseData() {
    if (mData == nullptr) return;
    cTextureManager& textures = TextureManager();
    // The address alone tells which allocator the block came from, and only a block from outside
    // the heap has a charge to take back. Clearing the pointer afterwards makes a second call
    // harmless.
    if (textures.Heap().Contains(mData)) {
        textures.Heap().Free(mData);
    } else {
        textures.ReleaseMemory(mCategory, GetGlInterface().FreeTextureMemory(mData));
    }
    mData = nullptr;
    mDataSize = 0;
}

// --- resource operations ---

void cTexture::OnDataReady(uint32_t id, void* data) {
    // Stored before the state test, so that the block can still be found and freed later if this
    // returns early.
    mData = static_cast<uint8_t*>(data);
    if (State() != kResourceRead) return;
    Upload(id);
    // Only after Upload, because the image it sends may point straight into this block.
    ReleaseData();
}

void cTexture::OnReadFailed(uint32_t id) {
    if (State() != kResourceIdle) return;
    // Passing a reason makes Upload skip the file's contents and go directly to the placeholder.
    Upload(id, "its read failed");
    ReleaseData();
}

void cTexture::Upload(uint32_t id, const char* readFailure) {
    sTextureHeader header;
    sGlImage image;
    // A null block gives an empty span whatever mDataSize says, and PrepareImage then reports it
    // as shorter than its header.
    const std::span<const uint8_t> file(mData, mData != nullptr ? mDataSize : 0);
    tFailure failure = readFailure != nullptr ? readFailure : PrepareImage(file, header, image);
    // The charge is the data size in the file, not the size after decoding or padding, so a PNG
    // counts with its packed bytes.
    uint32_t charge = header.dataSize;
    if (failure != nullptr) {
        Trace("Texture %u is a white placeholder: %s", id, failure);
        // Preparation may have failed halfway with some fields already set, so the whole image is
        // reset rather than patched.
        image = sGlImage{};
        header.width = header.height = 1;
        charge = sizeof kWhiteTexel;
    }
    // Loose pictures give their logical size here, which the texture
    // coordinates are scaled by, whatever size the picture decodes to.
    mLog2Width = CeilLog2(header.width);
    // Taken from the header's size, while mHeight keeps the exact value: a 100x60 texture stores 7
    // and 6 here, for 128x64, and a height of 60.
    mLog2Height = CeilLog2(header.height);
    mHeight = header.height;

    SetState(kResourceLoaded);
    // The resource id doubles as the GL texture name. It is cut to 16 bits wherever it is bound or
    // deleted, so ids must fit in that range.
    mGlName = static_cast<int32_t>(id);
    // This may destroy parked textures to get under budget, but not this one: a texture is parked
    // only by OnLastReference, and only once it is loaded.
    TextureManager().ChargeMemory(mCategory, charge);
    mChargedBytes = charge;

    cGlInterface& gl = GetGlInterface();
    // The parameters and the image below apply to the bound texture, so the bind has to come
    // first.
    gl.BindTexture(static_cast<uint16_t>(id), true);
    gl.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<int32_t>(mWrapMode));
    gl.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<int32_t>(mWrapMode));
    const bool nearest = image.categoryFilter && mCategory == kTextureCategoryScreens;
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so a filter
    // without them must be set for the texture to be complete.
    const int32_t filter = nearest ? GL_NEAREST : GL_LINEAR;
    gl.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // GL memory is counted with the charged bytes, which DeleteTexture
    // takes back.
    const auto width = static_cast<int32_t>(image.width);
    const auto height = static_cast<int32_t>(image.height);
    if (image.compressed) {
        gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, image.format, width, height, image.size,
                                image.data);
    } else {
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<int32_t>(image.format), width, height,
                      image.format, image.type, image.data, charge);
    }
}

void cTexture::OnFirstReference(uint32_t id) {
    cResourceList& list = TextureManager().List(mCategory);
    // A first reference can also come to a texture that was never parked, hence the test. Taking
    // it out of the list protects it from eviction while in use.
    if (list.Contains(static_cast<uint16_t>(id))) list.Remove(static_cast<uint16_t>(id));
}

void cTexture::OnLastReference(uint32_t id) {
    cTextureManager& textures = TextureManager();
    // Only loaded textures are parked; one still waiting for its data is destroyed even in a
    // category that keeps its unused textures.
    if (textures.KeepsUnused(mCategory) && State() == kResourceLoaded) {
        textures.List(mCategory).Append(static_cast<uint16_t>(id));
    } else {
        // No member may be touched after this call.
        ResourceManager().Destroy(id);  // deletes this
    }
}

void cTexture::OnDestroy(uint32_t id) {
    cTextureManager& textures = TextureManager();
    // Destroyed from outside the manager while parked: its id must not stay
    // linked in the list.
    cResourceList& list = textures.List(mCategory);
    if (list.Contains(static_cast<uint16_t>(id))) list.Remove(static_cast<uint16_t>(id));
    if (mGlName >= 0) {
        // Both counters fall by the figure stored at upload, so they match even if the header's
        // size is long gone. The name -1 then marks that nothing is left in GL.
        GetGlInterface().DeleteTexture(static_cast<uint16_t>(mGlName), mChargedBytes);
        textures.ReleaseMemory(mCategory, mChargedBytes);
        mGlName = -1;
    }
    ReleaseData();
}

void cTexture::Bind() const {
    // A texture that has not been uploaded binds name 0, GL's default texture, in place of
    // whatever was bound before.
    GetGlInterface().BindTexture(mGlName > 0 ? static_cast<uint16_t>(mGlName) : 0, true);
}

// --- manager ---

cTextureManager& TextureManager() {
    static cTextureManager manager;
    return manager;
}

void cTextureManager::Init() {
    // A repeated Init reuses the memory but rebuilds the heap in it and zeroes the lists and
    // counters. No texture may hold a block or a charge at that point, or its later release would
    // corrupt the heap or wrap a counter below zero.
    if (!mHeapMemory) {
        mHeapMemory.reset(new (std::align_val_t{kHeapAlignment}) std::byte[kHeapSize]);
    }
    mHeap.MakeHeap({mHeapMemory.get(), kHeapSize});
    mLists = {};
    // Categories 0 and 1 destroy their textures at the last reference; 2 to 4 park them for reuse.
    mKeepUnused = {0, 0, 1, 1, 1};
    mBudgets = kBudgets;
    mUsedBytes = {};
}

void cTextureManager::SetKeepUnused(uint32_t category, bool keep) {
    // Switching this off leaves textures that are already parked in the list; EvictCategory then
    // clears them.
    if (IsValidCategory(category)) mKeepUnused[category] = keep ? 1 : 0;
}

uint16_t cTextureManager::OldestReady(uint32_t category) const {
    const cResourceManagerThread& manager = ResourceManager();
    for (uint16_t id = mLists[category].First(); id != kNoResourceId;) {
        const cResource* resource = manager.Resource(id);
        // The link to the next entry lives in the resource itself, so the walk cannot go on past a
        // missing one.
        if (resource == nullptr) break;
        if (resource->State() == kResourceLoaded) return id;
        id = resource->NextId();
    }
    return kNoResourceId;
}

void cTextureManager::Evict(uint32_t category, uint16_t id) {
    // Unlinked first, while the resource that holds the list link still exists.
    mLists[category].Remove(id);
    ResourceManager().Destroy(id);
}

void cTextureManager::EvictCategory(uint32_t category) {
    // Does nothing while the category keeps its unused textures, so that setting has to be
    // switched off beforehand.
    if (!IsValidCategory(category) || KeepsUnused(category)) return;
    // Each round searches from the head again, since the eviction has just removed the entry a
    // saved position would rely on.
    for (uint16_t id = OldestReady(category); id != kNoResourceId; id = OldestReady(category)) {
        Evict(category, id);
    }
}

bool cTextureManager::EvictOne() {
    // Lower categories give up their textures first, and a category's keep setting is not
    // consulted.
    for (uint32_t category = 0; category < kTextureCategoryCount; ++category) {
        const uint16_t id = OldestReady(category);
        if (id != kNoResourceId) {
            Evict(category, id);
            return true;
        }
    }
    return false;
}

void cTextureManager::EvictAll() {
    while (EvictOne()) {
    }
}

void cTextureManager::ChargeMemory(uint32_t category, uint32_t bytes) {
    if (!IsValidCategory(category)) return;
    mUsedBytes[category] += bytes;
    // Each eviction is expected to lower the count through OnDestroy and ReleaseMemory. With a
    // budget of 100 and 90 in use, a charge of 30 makes 120, and evicting a texture charged with
    // 40 leaves 80 and ends the loop.
    while (mUsedBytes[category] > mBudgets[category]) {
        const uint16_t id = OldestReady(category);
        if (id == kNoResourceId) break;  // stays over budget
        Evict(category, id);
    }
}

void cTextureManager::ReleaseMemory(uint32_t category, uint32_t bytes) {
    // The counter is unsigned, so the bytes and category must match an earlier charge; releasing
    // more would wrap it to a huge value and make later charges evict everything parked there.
    if (IsValidCategory(category)) mUsedBytes[category] -= bytes;
}
