/*
 * Turns a folder of hand-written JSON into an asset folder holding a configuration, language
 * tables and small drawn pictures. Each kind goes through the same steps, read, check, write, and
 * the first step to fail returns false and stops those after it. The checks look at a parsed
 * document without knowing its path, so their callers put the path in front of the message. Files
 * written before a failure stay on disk, so a false result can leave the asset folder partly
 * renewed.
 */
#include "tools/sampledata/ServicesAssetWriter.h"

#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/SourceText.h"

namespace {

namespace fs = std::filesystem;
using tJson = nlohmann::ordered_json;  // keeps the source's member order

bool ReadJsonSource(const fs::path& path, tJson& document, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    // The last two arguments turn exceptions off and allow comments; a syntax error then gives a
    // discarded value, which has to be tested before the document is used.
    document = tJson::parse(text, nullptr, false, true);
    if (document.is_discarded()) {
        SetError(error, path.string() + ": not valid JSON");
        return false;
    }
    return true;
}

bool WriteJson(const fs::path& path, const tJson& document, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << document.dump(2) << '\n';
    // A failed open or write leaves the stream in a failed state that flush does not clear, so
    // this one test covers opening, writing and flushing.
    if (!out.flush()) {
        SetError(error, "cannot write " + path.string());
        return false;
    }
    return true;
}

// The shape of SDK.config that the library relies on.
bool CheckConfiguration(const tJson& document, std::string& problem) {
    if (!document.is_object()) {
        problem = "the document is not an object";
        return false;
    }
    for (const char* section : {"general", "firebase", "adjust", "ads", "games"}) {
        // On a const document operator[] needs the key to exist, so contains has to be asked
        // first, here and below.
        if (!document.contains(section) || !document[section].is_object()) {
            problem = std::string("section \"") + section + "\" is missing or not an object";
            return false;
        }
    }
    // This section may be left out, but when present it has to be an object like the others.
    if (document.contains("gameevents") && !document["gameevents"].is_object()) {
        problem = "section \"gameevents\" is not an object";
        return false;
    }
    for (const auto& [key, entry] : document["games"].items()) {
        // An entry "chess" passes only with "slug": "chess"; a slug that is not a string compares
        // unequal to the key and fails too.
        if (!entry.is_object() || !entry.contains("slug") || entry["slug"] != key) {
            problem = "the games entry \"" + key + "\" does not lie under its own slug";
            return false;
        }
    }
    return true;
}

// Iterating an object yields its member values, so nested objects, numbers and null are refused
// while an empty object passes.
bool IsLanguageTable(const tJson& document) {
    if (!document.is_object()) return false;
    for (const auto& member : document) {
        if (!member.is_string()) return false;
    }
    return true;
}

// SDK.json, read and checked.
bool ReadConfiguration(const fs::path& source, tJson& document, std::string* error) {
    const fs::path path = source / "SDK.json";
    if (!ReadJsonSource(path, document, error)) return false;
    std::string problem;
    if (!CheckConfiguration(document, problem)) {
        SetError(error, path.string() + ": " + problem);
        return false;
    }
    return true;
}

// The && keeps SDK.config unwritten unless the source was read and passed its checks. Parsing
// drops the comments, so the output is plain JSON.
bool WriteConfiguration(const fs::path& source, const fs::path& assets, std::string* error) {
    tJson document;
    return ReadConfiguration(source, document, error) && WriteJson(assets / "SDK.config", document, error);
}

bool WriteLanguageTables(const fs::path& source, const fs::path& assets, std::string* error) {
    std::error_code failure;
    std::vector<fs::path> sources;
    // With an error code the iterator reports a failure instead of throwing and becomes the end
    // iterator, so the test after the loop is what tells a failed listing from a finished one. A
    // missing Lang folder is such a failure.
    for (fs::directory_iterator it(source / "Lang", failure), end; !failure && it != end;
         it.increment(failure)) {
        if (it->path().extension() == ".json") sources.push_back(it->path());
    }
    if (failure) {
        SetError(error, "cannot list " + (source / "Lang").string() + ": " + failure.message());
        return false;
    }
    const fs::path folder = assets / "Lang";
    fs::create_directories(folder, failure);
    // Tables of an earlier run whose source is gone would still be loaded.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->path().filename().string().starts_with("lang_")) fs::remove(it->path(), failure);
    }
    if (failure) {
        SetError(error, "cannot prepare " + folder.string() + ": " + failure.message());
        return false;
    }
    for (const fs::path& path : sources) {
        tJson document;
        if (!ReadJsonSource(path, document, error)) return false;
        if (!IsLanguageTable(document)) {
            SetError(error, path.string() + ": a language table is an object of texts");
            return false;
        }
        // en.json becomes lang_en.json. The clearing loop above goes by the same prefix, so the
        // two must change together.
        const std::string name = "lang_" + path.stem().string() + ".json";
        if (!WriteJson(folder / name, document, error)) return false;
    }
    return true;
}

// Bounds the pixel buffer: 512 x 512 pixels of 4 bytes are 1 MiB.
constexpr int kMaxPictureSide = 512;

using tColour = std::array<uint8_t, 4>;

bool ReadColour(const tJson& value, tColour& colour) {
    if (!value.is_array() || value.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        // The range is tested on the JSON number, before the conversion to a byte, which would
        // turn 300 into 44.
        if (!value[i].is_number_integer() || value[i] < 0 || value[i] > 255) return false;
        colour[i] = value[i].get<uint8_t>();
    }
    return true;
}

// Once ReadCloseMark has returned true, size is 1 to 512, stroke is above 0 and at most size, and
// the colours are in R, G, B, A order.
struct sCloseMark {
    int size = 0;
    tColour disc{};
    tColour cross{};
    double stroke = 0.0;
};

bool ReadCloseMark(const tJson& document, sCloseMark& mark, std::string& problem) {
    if (!document.is_object()) {
        problem = "a picture is an object";
        return false;
    }
    // A missing member reads as null and fails the number tests below, so absent and mistyped
    // values share one message. value() throws on anything but an object, hence the check before
    // it.
    const tJson& size = document.value("size", tJson());
    const tJson& stroke = document.value("stroke", tJson());
    if (!size.is_number_integer() || size < 1 || size > kMaxPictureSide) {
        problem = "\"size\" is a whole number from 1 to " + std::to_string(kMaxPictureSide);
        return false;
    }
    // Stored before the stroke is looked at, because the size is the stroke's upper limit.
    mark.size = size.get<int>();
    if (!stroke.is_number() || stroke <= 0 || stroke > mark.size) {
        problem = "\"stroke\" is a number above 0 and at most the size";
        return false;
    }
    mark.stroke = stroke.get<double>();
    if (!ReadColour(document.value("disc", tJson()), mark.disc) ||
        !ReadColour(document.value("cross", tJson()), mark.cross)) {
        problem = "\"disc\" and \"cross\" are four numbers from 0 to 255";
        return false;
    }
    return true;
}

// Pixel centres decide: inside the cross's bars (within half the stroke of
// either diagonal, inside the disc's inner square) the cross's colour,
// inside the disc the disc's, else clear.
std::vector<uint8_t> DrawCloseMark(const sCloseMark& mark) {
    const double centre = mark.size / 2.0;
    const double radius = mark.size / 2.0;
    // Half the radius keeps the bars inside the disc: at size 100 they reach 25 pixels each way,
    // so their corners lie about 35 from the centre, under the radius of 50.
    const double armReach = radius * 0.5;
    std::vector<uint8_t> rgba(static_cast<size_t>(mark.size) * mark.size * 4, 0);
    for (int y = 0; y < mark.size; ++y) {
        for (int x = 0; x < mark.size; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            const tColour* colour = nullptr;
            if (dx * dx + dy * dy <= radius * radius) colour = &mark.disc;
            // |dx - dy| / sqrt(2) is the distance to one diagonal, |dx + dy| / sqrt(2) to the
            // other. At size 100 and stroke 10, pixel (60, 60) has dx = dy = 10.5 and distance 0,
            // so it gets the cross; pixel (60, 50) is 7.07 away, over 5, and keeps the disc.
            const bool onDiagonal = std::min(std::abs(dx - dy), std::abs(dx + dy)) / std::sqrt(2.0) <= mark.stroke / 2;
            // Tested after the disc so that the cross wins. It replaces the disc's colour without
            // blending, alpha included.
            if (onDiagonal && std::abs(dx) <= armReach && std::abs(dy) <= armReach) colour = &mark.cross;
            if (colour != nullptr) std::copy(colour->begin(), colour->end(), rgba.begin() + (y * mark.size + x) * 4);
        }
    }
    return rgba;
}

// rgba must hold side x side pixels of four bytes, rows from the top without gaps; the row stride
// of 0 tells libpng so.
bool WritePng(const fs::path& path, int side, const std::vector<uint8_t>& rgba, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        SetError(error, "cannot write " + path.string() + ": " + image.message);
        return false;
    }
    return true;
}

// Pictures are optional: a source without an "Images" folder has none.
bool WritePictures(const fs::path& source, const fs::path& assets, std::string* error) {
    const fs::path sourceFolder = source / "Images";
    std::error_code failure;
    if (!fs::is_directory(sourceFolder, failure)) return true;
    std::vector<fs::path> sources;
    for (fs::directory_iterator it(sourceFolder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->path().extension() == ".json") sources.push_back(it->path());
    }
    const fs::path folder = assets / "Images";
    // Skipped after a failed listing, so that the listing's error is still in failure for the
    // message below.
    if (!failure) fs::create_directories(folder, failure);
    if (failure) {
        SetError(error, "cannot prepare " + folder.string() + ": " + failure.message());
        return false;
    }
    for (const fs::path& path : sources) {
        tJson document;
        if (!ReadJsonSource(path, document, error)) return false;
        sCloseMark mark;
        std::string problem;
        if (!ReadCloseMark(document, mark, problem)) {
            SetError(error, path.string() + ": " + problem);
            return false;
        }
        if (!WritePng(folder / (path.stem().string() + ".png"), mark.size, DrawCloseMark(mark), error)) return false;
    }
    return true;
}

}  // namespace

bool WriteServicesAssets(const fs::path& source, const fs::path& assets, std::string* error) {
    std::error_code failure;
    fs::create_directories(assets, failure);
    if (failure) {
        SetError(error, "cannot make " + assets.string() + ": " + failure.message());
        return false;
    }
    return WriteConfiguration(source, assets, error) && WriteLanguageTables(source, assets, error) &&
           WritePictures(source, assets, error);
}

bool ReadCatalogueSlugs(const fs::path& source, std::vector<std::string>& slugs, std::string* error) {
    tJson document;
    if (!ReadConfiguration(source, document, error)) return false;
    // Cleared only once the checks have passed, so a failure leaves the caller's list as it was.
    slugs.clear();
    for (const auto& [key, entry] : document["games"].items()) slugs.push_back(key);
    return true;
}
