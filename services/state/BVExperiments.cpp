/*
 * Maps one experiment assignment to and from JSON through a single field list, so reading and
 * writing use the same keys.
 */
#include "services/state/BVExperiments.h"

// The record's fields in their order (see JsonFields in JsonRecord.h).
template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& experiment)
    requires std::same_as<std::remove_const_t<Record>, BVExperiments::Experiment>
{
    fields.Required("ExperimentID", experiment.ExperimentID)
        .Required("VariationID", experiment.VariationID)
        .Required("VariationValue", experiment.VariationValue);
}

bool DecodeJson(const tJson& json, BVExperiments::Experiment& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

// The record is const here; the list accepts it because its constraint strips const.
tJson EncodeJson(const BVExperiments::Experiment& experiment) { return EncodeJsonRecord(experiment); }
