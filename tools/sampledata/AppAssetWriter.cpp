/*
 * Draws the UI library's pictures in three stages: gather a map from picture name to source path,
 * clear the asset folder of PNGs the map does not name, then convert and write each entry. Images
 * and tiles share the one map, so a name can be used once across both. The catalogue's slugs
 * decide which tiles are drawn and must match the tile sources one to one.
 */
#include "tools/sampledata/AppAssetWriter.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <vector>

#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/ServicesAssetWriter.h"
#include "tools/sampledata/ShapePicture.h"
#include "tools/sampledata/SourceText.h"
#include "tools/sampledata/SpriteSetWriter.h"

namespace {

namespace fs = std::filesystem;

// The picture sources of a folder by the name of the picture they make.
bool ListSources(const fs::path& folder, std::map<std::string, fs::path>& sources, std::string* error) {
    // The folder walk reports through a string reference while callers here pass a pointer, so the
    // reason passes through a local string.
    std::string failure;
    const bool listed = ForEachTextSource(folder, "", failure, [&](const fs::path& path, const std::string&) {
        // The stem drops only the last extension, so "chess.txt" is listed as "chess" and
        // "a.b.txt" as "a.b".
        sources.emplace(path.stem().string(), path);
        return true;
    });
    if (!listed) SetError(error, failure);
    return listed;
}

// A slug names a file of the images folder, so it must stay a plain name.
bool IsPlainName(const std::string& name) {
    // The name must not be empty or start with a dot, which rules out "." and "..", and the
    // allowed characters leave out both slashes, so folder / (slug + ".png") stays directly inside
    // the folder.
    return !name.empty() && name.front() != '.' && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

// Every picture to draw: the images, then a tile for each game.
bool CollectSources(const fs::path& source, std::map<std::string, fs::path>& pictures, std::string* error) {
    if (!ListSources(source / "app" / "images", pictures, error)) return false;
    // Tiles are kept apart from the images until a slug claims them; what is left over at the end
    // has no game.
    std::map<std::string, fs::path> tiles;
    if (!ListSources(source / "app" / "tiles", tiles, error)) return false;
    std::vector<std::string> slugs;
    if (!ReadCatalogueSlugs(source / "services", slugs, error)) return false;
    for (const std::string& slug : slugs) {
        if (!IsPlainName(slug)) {
            SetError(error, "the catalogue's slug " + Quoted(slug) + " cannot name a picture");
            return false;
        }
        const auto tile = tiles.find(slug);
        if (tile == tiles.end()) {
            SetError(error, "the catalogue's game " + Quoted(slug) + " has no tile source " +
                                (source / "app" / "tiles" / (slug + ".txt")).string());
            return false;
        }
        if (!pictures.emplace(slug, tile->second).second) {
            SetError(error, "the tile of " + Quoted(slug) + " and an image share the name " + slug + ".png");
            return false;
        }
        // Erase only after tile->second has been used, as this ends the iterator. A slug listed a
        // second time would then find no tile and fail above.
        tiles.erase(tile);
    }
    if (!tiles.empty()) {
        SetError(error, tiles.begin()->second.string() + ": no game of the catalogue has the slug " +
                            Quoted(tiles.begin()->first));
        return false;
    }
    return true;
}

}  // namespace

bool WriteAppAssets(const fs::path& source, const fs::path& assets, std::string* error) {
    std::map<std::string, fs::path> pictures;
    // Sources are gathered and matched before the folder is touched, so a mismatch leaves the
    // earlier pictures in place.
    if (!CollectSources(source, pictures, error)) return false;

    const fs::path folder = assets / "assets" / "images";
    std::error_code failure;
    fs::create_directories(folder, failure);
    // Pictures of an earlier run whose source is gone would still be shown.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        const std::string name = it->path().stem().string();
        // Only ".png" files are candidates for removal, so files of other kinds in the folder
        // stay.
        if (it->path().extension() == ".png" && !pictures.contains(name)) fs::remove(it->path(), failure);
    }
    if (failure) {
        SetError(error, "cannot prepare " + folder.string() + ": " + failure.message());
        return false;
    }
    for (const auto& [name, path] : pictures) {
        std::string text;
        std::vector<uint8_t> png;
        std::string why;
        if (!ReadTextFile(path, text, error)) return false;
        // The converter's reason goes into its own string so that the source's path can be put in
        // front of it.
        if (!ConvertShapePictureText(text, png, &why)) {
            SetError(error, path.string() + ": " + why);
            return false;
        }
        if (!WriteLoosePicture(folder / (name + ".png"), png, why)) {
            SetError(error, why);
            return false;
        }
    }
    return true;
}
