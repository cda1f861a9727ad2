/*
 * Reads two font files into memory and opens each with both FreeType, for rasterising, and
 * HarfBuzz, for shaping. Load returns a complete set, or null with error filled in; the destructor
 * tears down a half-loaded set, so failed handles are put back to null for it to skip. Both
 * libraries read the face's bytes in place, so those must not change or move while the handles
 * live.
 */
#include "platform/host/vellum/text/FontSet.h"

#include <fstream>
#include <iterator>

std::unique_ptr<cFontSet> cFontSet::Load(const std::filesystem::path& assetFolder, std::string& error) {
    std::unique_ptr<cFontSet> fonts(new cFontSet());
    if (FT_Init_FreeType(&fonts->mLibrary) != 0) {
        fonts->mLibrary = nullptr;
        error = "cannot start the font rasteriser";
        return nullptr;
    }
    if (!fonts->LoadFace(fonts->mRegular, assetFolder, kRegularAsset, error) ||
        !fonts->LoadFace(fonts->mBold, assetFolder, kBoldAsset, error)) {
        return nullptr;
    }
    return fonts;
}

bool cFontSet::LoadFace(sFace& face, const std::filesystem::path& assetFolder, const char* asset,
                        std::string& error) {
    const std::filesystem::path file = assetFolder / asset;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "missing font asset " + std::string(asset) + " (looked for " + file.string() + ")";
        return false;
    }
    face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (FT_New_Memory_Face(mLibrary, face.bytes.data(), static_cast<FT_Long>(face.bytes.size()), 0,
                           &face.raster) != 0) {
        face.raster = nullptr;
        error = "font asset " + std::string(asset) + " is not a font (" + file.string() + ")";
        return false;
    }
    // HarfBuzz reads the same bytes, which the face keeps for its life.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(face.bytes.data()),
                                     static_cast<unsigned>(face.bytes.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                     nullptr);
    hb_face_t* shapingFace = hb_face_create(blob, 0);
    // The font keeps a reference to its face and the face to the blob, so after these releases
    // shaping is the one handle left to destroy.
    hb_blob_destroy(blob);
    face.shaping = hb_font_create(shapingFace);
    hb_face_destroy(shapingFace);
    // Faces without scalable outlines report 0 units, which must not reach the divisions below.
    // With the scale set to upem, HarfBuzz answers in font units.
    const unsigned upem = face.raster->units_per_EM != 0 ? face.raster->units_per_EM : 1000;
    face.unitsPerEm = upem;
    hb_font_set_scale(face.shaping, static_cast<int>(upem), static_cast<int>(upem));

    hb_font_extents_t extents{};
    hb_font_get_h_extents(face.shaping, &extents);
    face.metrics.ascent = extents.ascender / face.unitsPerEm;
    // Fonts give depths below the baseline as negative numbers; the sign is flipped so that down
    // is positive, -200 becoming 200 before the division.
    face.metrics.descent = -extents.descender / face.unitsPerEm;
    face.metrics.underlinePosition = -face.raster->underline_position / face.unitsPerEm;
    face.metrics.underlineThickness = face.raster->underline_thickness / face.unitsPerEm;
    return true;
}

cFontSet::~cFontSet() {
    // FT_Done_FreeType also frees the library's faces, so they are released before it.
    for (sFace* face : {&mRegular, &mBold}) {
        if (face->shaping != nullptr) hb_font_destroy(face->shaping);
        if (face->raster != nullptr) FT_Done_Face(face->raster);
    }
    if (mLibrary != nullptr) FT_Done_FreeType(mLibrary);
}
