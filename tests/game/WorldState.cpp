/*
 * Turns the running world into a flat list of named numbers, and compares, hashes, prints and
 * re-reads such lists. The section writers append to one list, and everything afterwards works by
 * position in it, so the same fields in another order count as a difference. The text writer and
 * reader are a pair and must change together, since the reader splits each row at the tabs the
 * writer puts in.
 */
#include "tests/game/WorldState.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <system_error>
#include <utility>

#include "tests/game/WorldStateSections.h"

// For a record to survive Text and FromText, the object must not be empty and neither name may
// hold a tab or a newline. Duplicates stay as separate entries.
void cWorldState::Add(std::string object, std::string field, int64_t value) {
    mFields.push_back({std::move(object), std::move(field), value});
}

cWorldState cWorldState::Capture() {
    cWorldState state;
    for (const cWorldStateSection* section : WorldStateSections()) section->Write(state);
    return state;
}

uint64_t cWorldState::Hash() const {
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) {
            hash ^= p[i];
            hash *= 0x100000001b3ull;
        }
    };
    for (const sField& field : mFields) {
        // The terminating zeros keep "ab" + "c" apart from "a" + "bc".
        mix(field.object.data(), field.object.size() + 1);
        mix(field.field.data(), field.field.size() + 1);
        // Byte by byte from the lowest, whatever the machine's order.
        for (int shift = 0; shift < 64; shift += 8) {
            // A negative value goes in as its two's complement bits: -1 mixes eight 0xff bytes,
            // 258 mixes 2, 1 and six zeros.
            const auto byte = static_cast<unsigned char>(static_cast<uint64_t>(field.value) >> shift);
            mix(&byte, 1);
        }
    }
    return hash;
}

std::string cWorldState::FirstDifference(const cWorldState& a, const cWorldState& b) {
    const size_t common = std::min(a.mFields.size(), b.mFields.size());
    for (size_t i = 0; i < common; ++i) {
        const sField& x = a.mFields[i];
        const sField& y = b.mFields[i];
        // Once the names part, the two lists are out of step, and comparing values at this index
        // would mean nothing.
        if (x.object != y.object || x.field != y.field) {
            return x.object + ": " + x.field + " " + std::to_string(x.value) + " against " + y.object + ": " +
                   y.field + " " + std::to_string(y.value);
        }
        if (x.value != y.value) {
            return x.object + ": " + x.field + " " + std::to_string(x.value) + " against " + std::to_string(y.value);
        }
    }
    // The shared part is equal here. With 3 fields against 5, common is 3 and the second record's
    // field at index 3 is named.
    if (a.mFields.size() == b.mFields.size()) return {};
    const bool first = a.mFields.size() > common;
    const sField& extra = first ? a.mFields[common] : b.mFields[common];
    return std::string("only the ") + (first ? "first" : "second") + " has " + extra.object + ": " + extra.field;
}

std::string cWorldState::Text() const {
    std::string text;
    text.reserve(mFields.size() * 40);
    for (const sField& field : mFields) {
        text += field.object;
        text += '\t';
        text += field.field;
        text += '\t';
        text += std::to_string(field.value);
        text += '\n';
    }
    return text;
}

bool cWorldState::FromText(std::string_view text, cWorldState& state, std::string& error) {
    cWorldState read;
    int32_t line = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++line;
        const size_t tab = row.find('\t');
        const size_t second = tab == std::string_view::npos ? tab : row.find('\t', tab + 1);
        int64_t value = 0;
        const char* last = row.data() + row.size();
        const std::string_view number = second == std::string_view::npos ? std::string_view() : row.substr(second + 1);
        const auto [stop, failure] = std::from_chars(number.data(), number.data() + number.size(), value);
        // A blank row fails for want of tabs, "12x" because parsing stops before the row's end,
        // and a number beyond 64 bits by its error code. An empty field name passes.
        if (second == std::string_view::npos || tab == 0 || number.empty() || failure != std::errc() ||
            stop != last) {
            error = "line " + std::to_string(line) + ": not an object, a field and a value apart by tabs";
            return false;
        }
        read.Add(std::string(row.substr(0, tab)), std::string(row.substr(tab + 1, second - tab - 1)), value);
    }
    // Assigned only after every row has parsed, so a failure leaves the caller's state as it was.
    // Empty text gives an empty record.
    state = std::move(read);
    return true;
}

std::string HashText(uint64_t hash) {
    // Sixteen digits, padded with leading zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}
