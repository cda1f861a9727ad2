#pragma once
// The experiments the game-services backend assigned this player to, as the
// configuration check delivers them. Nothing here reads the assignments: the
// store keeps and reloads them with the configuration (BVState::Config).

#include <string>

#include "services/state/JsonRecord.h"

class BVExperiments {
public:
    BVExperiments() = delete;

    // One assignment; each JSON key is the field's name, all three required.
    struct Experiment {
        std::string ExperimentID;
        std::string VariationID;
        std::string VariationValue;
        bool operator==(const Experiment&) const = default;
    };
};

bool DecodeJson(const tJson& json, BVExperiments::Experiment& out, const std::string& where, std::string& error);
tJson EncodeJson(const BVExperiments::Experiment& experiment);
