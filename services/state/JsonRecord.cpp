#include "services/state/JsonRecord.h"

#include <cmath>
#include <string>

namespace {

// The value as the error shows it. A list or an object is named by its kind
// and size alone: writing one out recurses once a level, and its members
// may hold what an error line should not carry. Other values are cut short
// when long.
std::string Shown(const tJson& json) {
    if (json.is_array()) return json.empty() ? "an empty list" : "a list of " + std::to_string(json.size()) + " values";
    if (json.is_object()) {
        return json.empty() ? "an empty object" : "an object of " + std::to_string(json.size()) + " members";
    }
    constexpr size_t kLongest = 40;
    std::string text = json.dump(-1, ' ', false, tJson::error_handler_t::replace);
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

// Whether the text's lists and objects nest no deeper than the limit, its
// strings skipped. The parser, and a value's copy and destruction, recurse
// once a level: an answer of a few hundred thousand brackets would overrun
// the stack of the thread that reads it.
bool NestsWithin(std::string_view bytes, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// The first number that JSON cannot hold, found depth first; null when none.
const tJson* NonFiniteNumber(const tJson& json) {
    if (json.is_number_float()) return std::isfinite(json.get<double>()) ? nullptr : &json;
    if (json.is_structured()) {
        for (const tJson& element : json) {
            if (const tJson* found = NonFiniteNumber(element)) return found;
        }
    }
    return nullptr;
}

}  // namespace

bool WriteJsonText(const tJson& document, int indent, std::string& text, std::string& error) {
    // The writer would put null in place of such a number without a word.
    if (const tJson* number = NonFiniteNumber(document)) {
        const double value = number->get<double>();
        error = std::string("Invalid number value (") + (std::isnan(value) ? "NaN" : value < 0 ? "-inf" : "inf") +
                ") in JSON write";
        return false;
    }
    try {
        text = document.dump(indent);
        return true;
    } catch (const tJson::exception& failure) {
        // A text that is not UTF-8.
        error = failure.what();
        return false;
    }
}

bool IsUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 1;
        uint32_t low = 0;  // the smallest code point of that length
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            low = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            low = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            low = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i < length) return false;
        uint32_t codePoint = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < low || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

bool ParseJsonDocument(std::string_view bytes, tJson& document, std::string& error) {
    if (!NestsWithin(bytes, kDeepestJsonNesting)) {
        error = "JSON nested deeper than " + std::to_string(kDeepestJsonNesting) + " levels";
        return false;
    }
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
