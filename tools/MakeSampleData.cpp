// mvk-sample-data <source-folder> <output-folder>
// Turns the readable sources of the sample game (tools/sample/) into a data
// folder the game can run from. Each output format is one step below.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/PakWriter.h"
#include "tools/sampledata/TimeCycleWriter.h"
#include "tools/sampledata/ZoneFileWriter.h"

namespace {

namespace fs = std::filesystem;

bool ReadFileBytes(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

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

bool ReadTextFile(const fs::path& path, std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        error = "cannot read " + path.string();
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The three zone tables, made from <source>/zones/<name>.txt; the game reads
// them through the archive.
bool AddZoneFiles(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    for (const char* name : {"navzones", "islzones", "infozones"}) {
        const fs::path path = source / "zones" / (std::string(name) + ".txt");
        std::string text;
        if (!ReadTextFile(path, text, error)) return false;
        sArchiveFile file;
        file.name = std::string(name) + ".bin";
        if (!ConvertZoneText(text, file.bytes, &error)) {
            error = path.string() + ": " + error;
            return false;
        }
        files.push_back(std::move(file));
    }
    return true;
}

// "timecycle.dat" from <source>/timecycle/timecycle.txt.
bool AddTimeCycleFile(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    const fs::path path = source / "timecycle" / "timecycle.txt";
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    sArchiveFile file;
    file.name = "timecycle.dat";
    if (!ConvertTimeCycleText(text, file.bytes, &error)) {
        error = path.string() + ": " + error;
        return false;
    }
    files.push_back(std::move(file));
    return true;
}

// ROM.WAD and ROM.TOC: every file the game reads through the archive.
bool WriteArchiveStep(const fs::path& source, const fs::path& output, std::string& error) {
    std::vector<sArchiveFile> files;
    if (!AddRomFolderFiles(source, files, error)) return false;
    if (!AddZoneFiles(source, files, error)) return false;
    if (!AddTimeCycleFile(source, files, error)) return false;

    // Directory order differs between machines; the output should not.
    std::sort(files.begin(), files.end(),
              [](const sArchiveFile& a, const sArchiveFile& b) { return a.name < b.name; });
    if (!WriteRomArchive(output, files, &error)) return false;
    std::printf("ROM.WAD: %zu files\n", files.size());
    return true;
}

// Lines of a source list with everything after '#' and blank lines dropped.
std::vector<std::string> SourceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        const size_t last = line.find_last_not_of(" \t\r");
        lines.push_back(line.substr(first, last - first + 1));
    }
    return lines;
}

constexpr size_t kFixedIdCount = 28;

// Resource 0: the 28 fixed ids of <source>/pak/fixed-ids.txt as u16.
bool MakeFixedIdTable(const fs::path& path, std::vector<uint8_t>& table, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    std::vector<unsigned long> ids;
    for (const std::string& line : SourceLines(text)) {
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            size_t used = 0;
            unsigned long id = 0;
            try {
                id = std::stoul(word, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != word.size() || id > 0xFFFF) {
                error = path.string() + ": \"" + word + "\" is not a resource id";
                return false;
            }
            ids.push_back(id);
        }
    }
    if (ids.size() != kFixedIdCount) {
        error = path.string() + ": " + std::to_string(ids.size()) + " ids, expected " +
                std::to_string(kFixedIdCount);
        return false;
    }
    table.clear();
    for (const unsigned long id : ids) {
        table.push_back(static_cast<uint8_t>(id));
        table.push_back(static_cast<uint8_t>(id >> 8));
    }
    return true;
}

// "game.pak": resource 0 from fixed-ids.txt, then every file that
// <source>/pak/resources.txt lists, in order.
bool WritePakStep(const fs::path& source, const fs::path& output, std::string& error) {
    const fs::path folder = source / "pak";
    std::vector<std::vector<uint8_t>> resources(1);
    if (!MakeFixedIdTable(folder / "fixed-ids.txt", resources[0], error)) return false;
    std::string list;
    if (!ReadTextFile(folder / "resources.txt", list, error)) return false;
    for (const std::string& name : SourceLines(list)) {
        resources.emplace_back();
        if (!ReadFileBytes(folder / name, resources.back())) {
            error = "cannot read " + (folder / name).string();
            return false;
        }
    }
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
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mvk-sample-data <source-folder> <output-folder>\n");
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
