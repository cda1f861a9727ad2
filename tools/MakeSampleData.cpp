// mvk-sample-data <source-folder> <output-folder>
// Turns the readable sources of the sample game (tools/sample/) into a data
// folder the game can run from. Each output format is one step below.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tools/sampledata/ArchiveWriter.h"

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

// TODO(zones): AddZoneFiles(source, files, error): the zone files built from
// their text source are archive files too ("navzones.bin", ...).

// ROM.WAD and ROM.TOC: every file the game reads through the archive.
bool WriteArchiveStep(const fs::path& source, const fs::path& output, std::string& error) {
    std::vector<sArchiveFile> files;
    if (!AddRomFolderFiles(source, files, error)) return false;
    // TODO(zones): if (!AddZoneFiles(source, files, error)) return false;

    // Directory order differs between machines; the output should not.
    std::sort(files.begin(), files.end(),
              [](const sArchiveFile& a, const sArchiveFile& b) { return a.name < b.name; });
    if (!WriteRomArchive(output, files, &error)) return false;
    std::printf("ROM.WAD: %zu files\n", files.size());
    return true;
}

// TODO(pak): WritePakStep(source, output, error), the resource package
// "game.pak".

// One step per output; each reads what it needs from the source folder.
struct sStep {
    const char* output;
    bool (*run)(const fs::path& source, const fs::path& output, std::string& error);
};

constexpr sStep kSteps[] = {
    {"ROM.WAD", WriteArchiveStep},
    // TODO(pak): {"game.pak", WritePakStep},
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
