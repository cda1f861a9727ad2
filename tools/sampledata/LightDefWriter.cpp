#include "tools/sampledata/LightDefWriter.h"

bool ConvertLightDefText(std::string_view, std::vector<uint8_t>& out, std::string*) {
    out.clear();
    return true;
}
