#pragma once
// The App's fonts: the regular and bold faces of its font asset, read once
// per App instance from its asset folder, for shaping (HarfBuzz, in font
// units) and for rasterising glyphs (FreeType). Weights from 600 up take the
// bold face.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

enum class eFontFace : uint8_t { Regular, Bold };

// The vertical metrics of a face, as fractions of the font size.
struct sFaceMetrics {
    double ascent = 0.0;
    double descent = 0.0;  // positive, below the baseline
    double underlinePosition = 0.0;  // below the baseline, positive
    double underlineThickness = 0.0;
};

class cFontSet {
public:
    // The asset names of the two faces inside the asset folder.
    static constexpr const char* kRegularAsset = "fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldAsset = "fonts/DejaVuSans-Bold.ttf";

    // Reads both faces; on failure returns null and sets error to a message
    // that names the missing or unreadable asset.
    static std::unique_ptr<cFontSet> Load(const std::filesystem::path& assetFolder, std::string& error);
    ~cFontSet();
    cFontSet(const cFontSet&) = delete;
    cFontSet& operator=(const cFontSet&) = delete;

    static eFontFace FaceForWeight(int weight) { return weight >= 600 ? eFontFace::Bold : eFontFace::Regular; }

    // A HarfBuzz font whose scale is the face's units per em.
    hb_font_t* ShapingFont(eFontFace face) const { return Face(face).shaping; }
    double UnitsPerEm(eFontFace face) const { return Face(face).unitsPerEm; }
    const sFaceMetrics& Metrics(eFontFace face) const { return Face(face).metrics; }
    // The FreeType face, for rasterising; its pixel size is whatever the
    // last user set.
    FT_Face RasterFace(eFontFace face) const { return Face(face).raster; }

private:
    struct sFace {
        std::vector<uint8_t> bytes;
        FT_Face raster = nullptr;
        hb_font_t* shaping = nullptr;
        double unitsPerEm = 1000.0;
        sFaceMetrics metrics;
    };

    cFontSet() = default;
    bool LoadFace(sFace& face, const std::filesystem::path& assetFolder, const char* asset, std::string& error);
    const sFace& Face(eFontFace face) const { return face == eFontFace::Bold ? mBold : mRegular; }

    FT_Library mLibrary = nullptr;
    sFace mRegular;
    sFace mBold;
};
