// mvk-png-colours <picture.png>
// Prints how many different RGBA colours the picture has, so a test can
// tell a drawn frame from a cleared one.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/host/PngReader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvk-png-colours <picture.png>\n");
        return 2;
    }
    sRgbaPicture picture;
    std::string error;
    if (!ReadPngFile(argv[1], picture, error)) {
        std::fprintf(stderr, "mvk-png-colours: %s\n", error.c_str());
        return 1;
    }
    std::unordered_set<uint32_t> colours;
    for (size_t at = 0; at + 4 <= picture.rgba.size(); at += 4) {
        uint32_t colour = 0;
        std::memcpy(&colour, picture.rgba.data() + at, sizeof colour);
        colours.insert(colour);
    }
    std::printf("%zu\n", colours.size());
    return 0;
}
