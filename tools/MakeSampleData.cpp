// mvk-sample-data <source-folder> <output-folder>
// Turns the readable sources of the sample game (tools/sample/) into a data
// folder the game can run from. Each output format is one step below.
//
// mvk-sample-data --services-assets <source-folder> <assets-folder>
// Writes the services library's asset folder from <source-folder>/services.
//
// mvk-sample-data --app-assets <source-folder> <assets-folder>
// Draws the UI library's pictures into its asset folder from
// <source-folder>/app, a tile for each game of the services' catalogue.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/sampledata/AppAssetWriter.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/Bitmap2dWriter.h"
#include "tools/sampledata/ButtonConfigWriter.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/FontWriter.h"
#include "tools/sampledata/MovieWriter.h"
#include "tools/sampledata/GestureWriter.h"
#include "tools/sampledata/MissionFixtureWriter.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/PakWriter.h"
#include "tools/sampledata/PedInfoWriter.h"
#include "tools/sampledata/PopulationInfoWriter.h"
#include "tools/sampledata/ServicesAssetWriter.h"
#include "tools/sampledata/SequenceWriter.h"
#include "tools/sampledata/SoundBankWriter.h"
#include "tools/sampledata/StreamWriter.h"
#include "tools/sampledata/SpriteSetWriter.h"
#include "tools/sampledata/TextTableWriter.h"
#include "tools/sampledata/TimeCycleWriter.h"

namespace {

namespace fs = std::filesystem;

// Every file under <source>/rom, named by its path relative to that folder
// with "/" between folders.
bool AddRomFolderFiles(const fs::path& source, std::vector<sArchiveFile>& files,
                       std::string& error) {
    const fs::path romFolder = source / "rom";
    std::error_code failure;
    for (fs::recursive_directory_iterator it(romFolder, failure), end; !failure && it != end;
         it.increment(failure)) {
        if (!it->is_regular_file()) continue;
        sArchiveFile file;
        file.name = it->path().lexically_relative(romFolder).generic_string();
        if (!ReadFileBytes(it->path(), file.bytes)) {
            error = "cannot read " + it->path().string();
            return false;
        }
        files.push_back(std::move(file));
    }
    if (failure) {
        error = "cannot list " + romFolder.string() + ": " + failure.message();
        return false;
    }
    return true;
}

// The files that describe places, all from the city's plan: the world
// sectors (with the blocks the world source adds), the garages, the
// helicopter and train routes, the three zone tables and the node network.
bool AddCityFiles(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    const fs::path planPath = source / "city" / "plan.txt";
    const fs::path worldPath = source / "world" / "world.txt";
    std::string plan;
    std::string world;
    if (!ReadTextFile(planPath, plan, &error) || !ReadTextFile(worldPath, world, &error)) return false;
    cCityPlan city;
    if (!ParseCityPlan(plan, city, &error)) {
        error = planPath.string() + ": " + error;
        return false;
    }
    const sCityScene scene = BuildCityScene(city);
    using tMake = std::function<bool(std::vector<uint8_t>&, std::string*)>;
    const std::pair<const char*, tMake> outputs[] = {
        {"world.bin", [&](auto& out, auto* e) { return EncodeCityWorld(city, scene, world, out, e); }},
        {"garages.dat", [&](auto& out, auto* e) { return EncodeCityGarages(city, out, e); }},
        {"helis.ltr", [&](auto& out, auto* e) { return EncodeCityHeliRoute(city, out, e); }},
        {"track.ltr", [&](auto& out, auto* e) { return EncodeCityTrack(city, out, e); }},
        {"navzones.bin", [&](auto& out, auto* e) { return EncodeCityZones(city, eZoneKind::kNavigation, out, e); }},
        {"islzones.bin", [&](auto& out, auto* e) { return EncodeCityZones(city, eZoneKind::kIsland, out, e); }},
        {"infozones.bin", [&](auto& out, auto* e) { return EncodeCityZones(city, eZoneKind::kInfo, out, e); }},
        {"ai.bin", [&](auto& out, auto* e) { return EncodeCityAINodes(city, out, e); }},
    };
    for (const auto& [name, make] : outputs) {
        sArchiveFile file;
        file.name = name;
        if (!make(file.bytes, &error)) {
            error = planPath.string() + ": " + name + ": " + error;
            return false;
        }
        files.push_back(std::move(file));
    }
    return true;
}

// A text-converted archive file: <source>/<sourcePath> becomes fileName.
bool AddConvertedFile(const fs::path& source, const char* sourcePath, const char* fileName,
                      bool (*convert)(std::string_view, std::vector<uint8_t>&, std::string*),
                      std::vector<sArchiveFile>& files, std::string& error) {
    const fs::path path = source / sourcePath;
    std::string text;
    if (!ReadTextFile(path, text, &error)) return false;
    sArchiveFile file;
    file.name = fileName;
    if (!convert(text, file.bytes, &error)) {
        error = path.string() + ": " + error;
        return false;
    }
    files.push_back(std::move(file));
    return true;
}

// The archive files that each come from one text source.
bool AddSingleSourceFiles(const fs::path& source, std::vector<sArchiveFile>& files,
                          std::string& error) {
    struct sSingleSource {
        const char* sourcePath;
        const char* fileName;
        bool (*convert)(std::string_view, std::vector<uint8_t>&, std::string*);
    };
    static constexpr sSingleSource kSources[] = {
        {"timecycle/timecycle.txt", "timecycle.dat", ConvertTimeCycleText},
        {"gestures/gestures.txt", "gestures.tpl", ConvertGestureText},
        {"peds/pedinfo.txt", "pedinfo.bin", ConvertPedInfoText},
        {"peds/popinfo.txt", "popinfo.bin", ConvertPopulationInfoText},
    };
    for (const sSingleSource& single : kSources) {
        if (!AddConvertedFile(source, single.sourcePath, single.fileName, single.convert, files, error)) {
            return false;
        }
    }
    return true;
}

// The cut-scene sequences: <source>/sequences/<mission>_<scene>.txt becomes
// "CSS_<mission>_<scene>.seq", the name the sequence loader asks for.
bool AddSequenceFiles(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    const fs::path folder = source / "sequences";
    std::error_code failure;
    std::vector<fs::path> paths;
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->is_regular_file() && it->path().extension() == ".txt") paths.push_back(it->path());
    }
    if (failure) {
        error = "cannot list " + folder.string() + ": " + failure.message();
        return false;
    }
    // Listing order varies between file systems; the archive does not.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        std::string text;
        if (!ReadTextFile(path, text, &error)) return false;
        sArchiveFile file;
        file.name = "CSS_" + path.stem().string() + ".seq";
        if (!ConvertSequenceText(text, file.bytes, &error)) {
            error = path.string() + ": " + error;
            return false;
        }
        files.push_back(std::move(file));
    }
    return true;
}

// The stand-in texts and scenes of the missions the tests run:
// <source>/missions/<MISSION>.txt (MissionFixtureWriter.h).
bool AddMissionFixtures(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    return ForEachTextSource(source / "missions", "", error, [&](const fs::path& path, const std::string& text) {
        if (ConvertMissionFixture(path.stem().string(), text, files, &error)) return true;
        error = path.string() + ": " + error;
        return false;
    });
}

// The sound banks, all described in <source>/sound/banks.txt.
bool AddSoundBanks(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    const fs::path path = source / "sound" / "banks.txt";
    std::string text;
    if (!ReadTextFile(path, text, &error)) return false;
    if (!ConvertSoundBankText(text, files, &error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

// Each source of the folder converted into the archive file it names.
template <typename Convert>
bool AddConvertedFiles(const fs::path& folder, std::vector<sArchiveFile>& files,
                       std::string& error, Convert convert) {
    return ForEachTextSource(folder, "", error, [&](const fs::path& path, const std::string& text) {
        sArchiveFile file;
        if (!convert(path, text, file)) {
            error = path.string() + ": " + error;
            return false;
        }
        if (!file.name.empty()) files.push_back(std::move(file));
        return true;
    });
}

// The text tables: <source>/text/<NAME>.txt becomes "<NAME>.wqt". The main
// tables ("*_MAIN") also take the district names of the city plan's nav
// zones, so the names and the zone files come from one source.
bool AddTextTables(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    const fs::path planPath = source / "city" / "plan.txt";
    std::string planText;
    if (!ReadTextFile(planPath, planText, &error)) return false;
    cCityPlan city;
    if (!ParseCityPlan(planText, city, &error)) {
        error = planPath.string() + ": " + error;
        return false;
    }
    return AddConvertedFiles(source / "text", files, error,
                             [&](const fs::path& path, const std::string& text, sArchiveFile& file) {
                                 const std::string stem = path.stem().string();
                                 file.name = stem + ".wqt";
                                 if (!stem.ends_with("_MAIN")) return ConvertTextTableSource(text, file.bytes, &error);
                                 std::vector<tTextEntry> entries;
                                 if (!ParseTextTableSource(text, entries, &error)) return false;
                                 if (!AddCityZoneTitles(city, entries, &error)) return false;
                                 EncodeTextTable(entries, file.bytes);
                                 return true;
                             });
}

// The 2D screens' palettes and bitmaps: <source>/bg/<name>.pal.txt and
// <name>.raw.txt become "<name>.pal" and "<name>.raw"; other sources are
// skipped.
bool AddBackgroundFiles(const fs::path& source, std::vector<sArchiveFile>& files,
                        std::string& error) {
    return AddConvertedFiles(source / "bg", files, error,
                             [&](const fs::path& path, const std::string& text, sArchiveFile& file) {
                                 const fs::path name = path.stem();
                                 const fs::path kind = name.extension();
                                 if (kind != ".pal" && kind != ".raw") return true;
                                 file.name = name.string();
                                 return ConvertBitmap2dSource(file.name, text, file.bytes, &error);
                             });
}

// ROM.WAD and ROM.TOC: every file the game reads through the archive.
bool WriteArchiveStep(const fs::path& source, const fs::path& output, std::string& error) {
    std::vector<sArchiveFile> files;
    if (!AddRomFolderFiles(source, files, error)) return false;
    if (!AddCityFiles(source, files, error)) return false;
    if (!AddSingleSourceFiles(source, files, error)) return false;
    if (!AddBackgroundFiles(source, files, error)) return false;
    if (!AddTextTables(source, files, error)) return false;
    if (!AddSpriteSetFiles(source, files, error)) return false;
    if (!AddFontFiles(source, files, error)) return false;
    if (!AddSoundBanks(source, files, error)) return false;
    if (!AddSequenceFiles(source, files, error)) return false;
    if (!AddMissionFixtures(source, files, error)) return false;
    if (!AddStreamHeaderFiles(source, files, error)) return false;

    // Directory order differs between machines; the output should not.
    std::sort(files.begin(), files.end(),
              [](const sArchiveFile& a, const sArchiveFile& b) { return a.name < b.name; });
    if (!WriteRomArchive(output, files, &error)) return false;
    std::printf("ROM.WAD: %zu files\n", files.size());
    return true;
}

// "game.pak" from the sources in <source>/pak.
bool WritePakStep(const fs::path& source, const fs::path& output, std::string& error) {
    std::vector<std::vector<uint8_t>> resources;
    if (!BuildPakResources(source / "pak", resources, &error)) return false;
    if (!WritePak(output / "game.pak", resources, &error)) return false;
    std::printf("game.pak: %zu resources\n", resources.size());
    return true;
}

// One step per output; each reads what it needs from the source folder.
struct sStep {
    const char* output;
    bool (*run)(const fs::path& source, const fs::path& output, std::string& error);
};

constexpr sStep kSteps[] = {
    {"ROM.WAD", WriteArchiveStep},
    {"game.pak", WritePakStep},
    {"pictures", WriteLoosePictures},  // loose PNGs beside the archive
    {"font pictures", WriteFontPictures},
    {"movies", WriteSampleMovies},  // loose MP4s beside the archive
    {"streams", WriteSampleStreams},  // loose MP3s beside the archive
    {"button layouts", WriteButtonConfigs},  // loose layout files beside the archive
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--services-assets") {
        std::string error;
        if (!WriteServicesAssets(fs::path(argv[2]) / "services", argv[3], &error)) {
            std::fprintf(stderr, "mvk-sample-data: services assets: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--app-assets") {
        std::string error;
        if (!WriteAppAssets(argv[2], argv[3], &error)) {
            std::fprintf(stderr, "mvk-sample-data: UI library assets: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: mvk-sample-data <source-folder> <output-folder>\n"
                     "       mvk-sample-data --services-assets <source-folder> <assets-folder>\n"
                     "       mvk-sample-data --app-assets <source-folder> <assets-folder>\n");
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path output = argv[2];
    std::error_code failure;
    fs::create_directories(output, failure);
    if (failure) {
        std::fprintf(stderr, "mvk-sample-data: cannot make %s: %s\n", output.c_str(),
                     failure.message().c_str());
        return 1;
    }

    for (const sStep& step : kSteps) {
        std::string error;
        if (!step.run(source, output, error)) {
            std::fprintf(stderr, "mvk-sample-data: %s: %s\n", step.output, error.c_str());
            return 1;
        }
    }
    return 0;
}
