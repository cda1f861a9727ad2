#pragma once
// One value of the kinds the services library passes around loosely:
// argument maps of events and log lines, and the messages of the UI channel.
// Integers and doubles stay apart: 3 and 3.0 are different values.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

class cDynamicValue {
public:
    using List = std::vector<cDynamicValue>;
    using Map = std::map<std::string, cDynamicValue, std::less<>>;

    enum class eKind : uint8_t { Null, Boolean, Integer, Double, Text, List, Map };

    cDynamicValue() = default;
    cDynamicValue(std::nullptr_t) {}
    cDynamicValue(bool value) : mValue(value) {}
    // Any integer that fits a signed 64-bit one; a 64-bit unsigned value must
    // be converted by the caller, who knows what its large values mean.
    template <std::integral T>
        requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(int64_t)))
    cDynamicValue(T value) : mValue(static_cast<int64_t>(value)) {}
    cDynamicValue(double value) : mValue(value) {}
    cDynamicValue(std::string value) : mValue(std::move(value)) {}
    cDynamicValue(std::string_view value) : mValue(std::string(value)) {}
    cDynamicValue(const char* value) : mValue(std::string(value)) {}
    cDynamicValue(List value) : mValue(std::move(value)) {}
    cDynamicValue(Map value) : mValue(std::move(value)) {}

    eKind Kind() const { return static_cast<eKind>(mValue.index()); }
    bool IsNull() const { return Kind() == eKind::Null; }

    // The value when it is of that kind, else null.
    const bool* AsBoolean() const { return std::get_if<bool>(&mValue); }
    const int64_t* AsInteger() const { return std::get_if<int64_t>(&mValue); }
    const double* AsDouble() const { return std::get_if<double>(&mValue); }
    const std::string* AsText() const { return std::get_if<std::string>(&mValue); }
    const List* AsList() const { return std::get_if<List>(&mValue); }
    const Map* AsMap() const { return std::get_if<Map>(&mValue); }

    // The printed form that log lines show: JSON-like, texts quoted, map keys
    // in sorted order, and a double always with a fraction or an exponent
    // ("3.0") so it never reads as an integer.
    std::string Describe() const;

    bool operator==(const cDynamicValue& other) const = default;

private:
    // The order of the alternatives is the order of eKind.
    std::variant<std::monostate, bool, int64_t, double, std::string, List, Map> mValue;
};
