#include "tools/sampledata/GarageWriter.h"

bool ConvertGarageText(std::string_view, std::vector<uint8_t>& out, std::string*) {
    out.clear();
    return true;
}
