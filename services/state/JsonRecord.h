#pragma once
// The services' JSON records and the rules they share: keys are matched as
// written; a required key that is missing, null or of another JSON type
// fails the whole document; an optional key that is missing or null is
// absent, and one of another type fails; keys a record does not name are
// ignored. Integers are signed 64-bit; a whole-valued number such as 12.0
// reads as an integer, 12.5 does not. Written records keep their fields'
// order and leave absent optional values out.
//
// A failure names where it happened ("games.mvk.id") and what was wrong.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Objects keep their members in document order.
using tJson = nlohmann::ordered_json;

// A JSON object read as a map from its member names to records, in document
// order.
template <typename T>
struct sJsonMap {
    std::vector<std::pair<std::string, T>> entries;

    const T* Find(std::string_view key) const {
        for (const auto& [name, value] : entries) {
            if (name == key) return &value;
        }
        return nullptr;
    }
    bool operator==(const sJsonMap&) const = default;
};

// The deepest nesting of lists and objects a document may have; the game's
// files and the services' answers use a handful of levels.
inline constexpr size_t kDeepestJsonNesting = 64;

// Parses a whole document. On failure the error says why; a document nested
// deeper than kDeepestJsonNesting is refused before it is read.
bool ParseJsonDocument(std::string_view bytes, tJson& document, std::string& error);

// Writes the document as JSON text: compact when indent is negative, else
// indented by that many blanks. JSON cannot hold a text that is not UTF-8, a
// NaN or an infinite number: such a document is refused, the error saying
// why, rather than written with a stand-in.
bool WriteJsonText(const tJson& document, int indent, std::string& text, std::string& error);

// Whether the bytes are well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes);

// "where.key", or the key alone at the top of a document.
std::string JsonMemberPath(std::string_view where, std::string_view key);

// Decoders of single values. Each fails, setting error, when the JSON value
// is not of its type.
bool DecodeJson(const tJson& json, std::string& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, int64_t& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, bool& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, double& out, const std::string& where, std::string& error);

inline tJson EncodeJson(const std::string& value) { return value; }
inline tJson EncodeJson(int64_t value) { return value; }
inline tJson EncodeJson(bool value) { return value; }
inline tJson EncodeJson(double value) { return value; }

// Sets error to "<where>: expected <what>, found <the JSON value>".
bool JsonTypeMismatch(const tJson& json, std::string_view what, const std::string& where,
                      std::string& error);

template <typename T>
bool DecodeJson(const tJson& json, std::vector<T>& out, const std::string& where, std::string& error) {
    if (!json.is_array()) return JsonTypeMismatch(json, "a list", where, error);
    out.clear();
    out.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        T element{};
        if (!DecodeJson(json[i], element, where + "[" + std::to_string(i) + "]", error)) return false;
        out.push_back(std::move(element));
    }
    return true;
}

template <typename T>
bool DecodeJson(const tJson& json, sJsonMap<T>& out, const std::string& where, std::string& error) {
    if (!json.is_object()) return JsonTypeMismatch(json, "an object", where, error);
    out.entries.clear();
    for (const auto& [key, member] : json.items()) {
        T value{};
        if (!DecodeJson(member, value, JsonMemberPath(where, key), error)) return false;
        out.entries.emplace_back(key, std::move(value));
    }
    return true;
}

template <typename T>
tJson EncodeJson(const std::vector<T>& values) {
    tJson list = tJson::array();
    for (const T& value : values) list.push_back(EncodeJson(value));
    return list;
}

template <typename T>
tJson EncodeJson(const sJsonMap<T>& map) {
    tJson object = tJson::object();
    for (const auto& [key, value] : map.entries) object[key] = EncodeJson(value);
    return object;
}

// Reads the members of one JSON object into a record, field by field, and
// stops at the first failure:
//     cJsonObjectReader reader(json, where, error);
//     reader.Required("id", out.id).Optional("description", out.description);
//     return reader.Ok();
class cJsonObjectReader {
public:
    cJsonObjectReader(const tJson& json, std::string where, std::string& error)
        : mJson(json), mWhere(std::move(where)), mError(error) {
        if (!json.is_object()) mOk = JsonTypeMismatch(json, "an object", mWhere, error);
    }

    template <typename T>
    cJsonObjectReader& Required(std::string_view key, T& out) {
        if (!mOk) return *this;
        const std::string path = JsonMemberPath(mWhere, key);
        const auto member = mJson.find(key);
        if (member == mJson.end() || member->is_null()) {
            mError = path + (member == mJson.end() ? ": missing" : ": is null");
            mOk = false;
        } else {
            mOk = DecodeJson(*member, out, path, mError);
        }
        return *this;
    }

    template <typename T>
    cJsonObjectReader& Optional(std::string_view key, std::optional<T>& out) {
        if (!mOk) return *this;
        out.reset();
        const auto member = mJson.find(key);
        if (member == mJson.end() || member->is_null()) return *this;
        T value{};
        mOk = DecodeJson(*member, value, JsonMemberPath(mWhere, key), mError);
        if (mOk) out = std::move(value);
        return *this;
    }

    bool Ok() const { return mOk; }

private:
    const tJson& mJson;
    std::string mWhere;
    std::string& mError;
    bool mOk = true;
};

// Writes a record's fields in order; absent optional values are left out.
//     cJsonObjectWriter().Required("id", record.id).Done()
class cJsonObjectWriter {
public:
    template <typename T>
    cJsonObjectWriter& Required(std::string_view key, const T& value) {
        mObject[std::string(key)] = EncodeJson(value);
        return *this;
    }

    template <typename T>
    cJsonObjectWriter& Optional(std::string_view key, const std::optional<T>& value) {
        if (value) mObject[std::string(key)] = EncodeJson(*value);
        return *this;
    }

    tJson Done() { return std::move(mObject); }

private:
    tJson mObject = tJson::object();
};

// A record declares its fields once, for reading and writing alike, as a
// function found by argument-dependent lookup:
//     template <typename Fields, typename Record>
//         requires std::same_as<std::remove_const_t<Record>, sMyRecord>
//     static void JsonFields(Fields& fields, Record& record) {
//         fields.Required("id", record.id).Optional("note", record.note);
//     }
// The two templates below then read and write it wherever that function is
// seen; a record used from other files also declares plain DecodeJson and
// EncodeJson functions that call them.
template <typename Record>
bool DecodeJsonRecord(const tJson& json, Record& out, const std::string& where, std::string& error) {
    cJsonObjectReader reader(json, where, error);
    JsonFields(reader, out);
    return reader.Ok();
}

template <typename Record>
tJson EncodeJsonRecord(const Record& record) {
    cJsonObjectWriter writer;
    JsonFields(writer, record);
    return writer.Done();
}

template <typename Record>
    requires std::is_class_v<Record>
bool DecodeJson(const tJson& json, Record& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

template <typename Record>
    requires std::is_class_v<Record>
tJson EncodeJson(const Record& record) {
    return EncodeJsonRecord(record);
}
