#pragma once
// The static navigation network of the sample city, "ai.bin", from its
// plan: vehicle nodes where streets meet and where they end, linked both
// ways along every street.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/CityPlan.h"

bool EncodeCityAINodes(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error);
