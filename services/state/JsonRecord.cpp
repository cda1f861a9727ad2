#include "services/state/JsonRecord.h"

#include <cmath>

namespace {

// The value as the error shows it, cut short when long.
std::string Shown(const tJson& json) {
    constexpr size_t kLongest = 40;
    std::string text = json.dump(-1, ' ', false, tJson::error_handler_t::replace);
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

}  // namespace

bool ParseJsonDocument(std::string_view bytes, tJson& document, std::string& error) {
    try {
        document = tJson::parse(bytes);
        return true;
    } catch (const tJson::exception& failure) {
        // Syntax errors, and numbers beyond a double's range ("1e400").
        error = failure.what();
        return false;
    }
}

std::string JsonMemberPath(std::string_view where, std::string_view key) {
    if (where.empty()) return std::string(key);
    std::string path(where);
    path += '.';
    path += key;
    return path;
}

bool JsonTypeMismatch(const tJson& json, std::string_view what, const std::string& where,
                      std::string& error) {
    error = where + ": expected " + std::string(what) + ", found " + Shown(json);
    return false;
}

bool DecodeJson(const tJson& json, std::string& out, const std::string& where, std::string& error) {
    if (!json.is_string()) return JsonTypeMismatch(json, "a text", where, error);
    out = json.get<std::string>();
    return true;
}

bool DecodeJson(const tJson& json, int64_t& out, const std::string& where, std::string& error) {
    // 2^63, the first double past the signed 64-bit range.
    constexpr double kLimit = 9223372036854775808.0;
    if (json.is_number_unsigned()) {
        const uint64_t value = json.get<uint64_t>();
        if (value > static_cast<uint64_t>(INT64_MAX)) {
            return JsonTypeMismatch(json, "a signed 64-bit integer", where, error);
        }
        out = static_cast<int64_t>(value);
        return true;
    }
    if (json.is_number_integer()) {
        out = json.get<int64_t>();
        return true;
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        if (std::isfinite(value) && std::trunc(value) == value && value >= -kLimit && value < kLimit) {
            out = static_cast<int64_t>(value);
            return true;
        }
    }
    return JsonTypeMismatch(json, "an integer", where, error);
}

bool DecodeJson(const tJson& json, bool& out, const std::string& where, std::string& error) {
    if (!json.is_boolean()) return JsonTypeMismatch(json, "true or false", where, error);
    out = json.get<bool>();
    return true;
}

bool DecodeJson(const tJson& json, double& out, const std::string& where, std::string& error) {
    if (!json.is_number()) return JsonTypeMismatch(json, "a number", where, error);
    out = json.get<double>();
    return true;
}
