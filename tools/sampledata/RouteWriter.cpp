#include "tools/sampledata/RouteWriter.h"

bool ConvertRouteText(std::string_view, std::vector<uint8_t>& out, std::string*) {
    out.clear();
    return true;
}
