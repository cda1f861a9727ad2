/*
 * Prints a value as text by walking it recursively. Describe starts with an empty string and the
 * whole walk appends to it; lists and maps re-enter the walk for their elements. Control
 * characters in texts and keys are escaped, so a description stays on one line.
 */
#include "platform/host/system/DynamicValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast
                // they would pass for control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendDouble(std::string& out, double value) {
    // NaN and infinities go first, since their names may hold neither mark sought below: infinity
    // would print as "inf.0".
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    char digits[32];
    // Gives the shortest digits that read back as the same double, at most 24 characters and
    // without a terminator, hence the length taken from the end pointer.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const std::string_view shortest(digits, static_cast<size_t>(result.ptr - digits));
    out += shortest;
    // 3.0 comes out as "3" and becomes "3.0"; 0.5 and 1e+20 stay as they are.
    if (shortest.find_first_of(".e") == std::string_view::npos) {
        out += ".0";
    }
}

void AppendDescription(std::string& out, const cDynamicValue& value) {
    switch (value.Kind()) {
        case cDynamicValue::eKind::Null: out += "null"; break;
        case cDynamicValue::eKind::Boolean: out += *value.AsBoolean() ? "true" : "false"; break;
        case cDynamicValue::eKind::Integer: out += std::to_string(*value.AsInteger()); break;
        case cDynamicValue::eKind::Double: AppendDouble(out, *value.AsDouble()); break;
        case cDynamicValue::eKind::Text: AppendQuoted(out, *value.AsText()); break;
        case cDynamicValue::eKind::List: {
            out += '[';
            // Empty before the first element only, so an empty list prints as [].
            const char* separator = "";
            for (const cDynamicValue& element : *value.AsList()) {
                out += separator;
                AppendDescription(out, element);
                separator = ", ";
            }
            out += ']';
            break;
        }
        case cDynamicValue::eKind::Map: {
            out += '{';
            const char* separator = "";
            for (const auto& [key, element] : *value.AsMap()) {
                out += separator;
                AppendQuoted(out, key);
                out += ": ";
                AppendDescription(out, element);
                separator = ", ";
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string cDynamicValue::Describe() const {
    std::string out;
    AppendDescription(out, *this);
    return out;
}
