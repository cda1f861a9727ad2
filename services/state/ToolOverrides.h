#pragma once
// The record by which the maker's developer tools force the answer of a
// service check on a machine without a server. A tool writes it as JSON into
// the shared keychain under the key prefix + "tooloverrides"; the library
// only reads it (BVState::ReadToolOverrides). Made with no arguments, it
// overrides nothing.
//
// JSON form: one object; "acceptedTermsResponse" is optional and holds one of
// the raw texts below, and is written only when set. Any other text there
// makes the whole record undecodable; other keys are ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/state/JsonRecord.h"

class ToolOverrides {
public:
    // What the accepted-terms check answers without asking the service.
    enum class AcceptedTermsResponse : uint8_t {
        allaccepted,   // "allaccepted": every current term is accepted
        updatedterms,  // "updatedterms": the terms changed since they were accepted
    };

    std::optional<AcceptedTermsResponse> acceptedTermsResponse;

    static std::string_view RawText(AcceptedTermsResponse response);

    bool operator==(const ToolOverrides&) const = default;
};

bool DecodeJson(const tJson& json, ToolOverrides::AcceptedTermsResponse& out, const std::string& where,
                std::string& error);
tJson EncodeJson(ToolOverrides::AcceptedTermsResponse response);
bool DecodeJson(const tJson& json, ToolOverrides& out, const std::string& where, std::string& error);
tJson EncodeJson(const ToolOverrides& overrides);
