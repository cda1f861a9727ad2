/*
 * Turns the tool overrides record into JSON and back. The record-level pair hands over to the
 * generic record functions, with one field list naming the key, while the enum's pair goes through
 * RawText both ways, so the written and accepted spellings cannot differ.
 */
#include "services/state/ToolOverrides.h"

namespace {

// The values decoding tries. One added to the enum and RawText but not here would be written yet
// not read back.
constexpr ToolOverrides::AcceptedTermsResponse kResponses[] = {
    ToolOverrides::AcceptedTermsResponse::allaccepted,
    ToolOverrides::AcceptedTermsResponse::updatedterms,
};

}  // namespace

// The record's fields (see JsonFields in JsonRecord.h).
template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& overrides)
    requires std::same_as<std::remove_const_t<Record>, ToolOverrides>
{
    fields.Optional("acceptedTermsResponse", overrides.acceptedTermsResponse);
}

std::string_view ToolOverrides::RawText(AcceptedTermsResponse response) {
    switch (response) {
        case AcceptedTermsResponse::allaccepted: return "allaccepted";
        case AcceptedTermsResponse::updatedterms: return "updatedterms";
    }
    return {};
}

bool DecodeJson(const tJson& json, ToolOverrides::AcceptedTermsResponse& out, const std::string& where,
                std::string& error) {
    std::string text;
    if (!DecodeJson(json, text, where, error)) return false;
    // The match is exact, case included: "AllAccepted" falls through to the mismatch error, and
    // out keeps its earlier value.
    for (const ToolOverrides::AcceptedTermsResponse response : kResponses) {
        if (ToolOverrides::RawText(response) == text) {
            out = response;
            return true;
        }
    }
    return JsonTypeMismatch(json, "\"allaccepted\" or \"updatedterms\"", where, error);
}

tJson EncodeJson(ToolOverrides::AcceptedTermsResponse response) {
    return std::string(ToolOverrides::RawText(response));
}

bool DecodeJson(const tJson& json, ToolOverrides& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

tJson EncodeJson(const ToolOverrides& overrides) { return EncodeJsonRecord(overrides); }
