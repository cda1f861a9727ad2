#pragma once
// Random UUIDs (version 4) in their 36-character text form with upper-case
// digits, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", from the system's secure
// random source. Any thread.

#include <string>

std::string MakeRandomUuid();
