#pragma once
// The state of the running world as a list of named fields, in an order that
// depends only on the game (list order, creation order), never on addresses:
// every entity of the process lists (kind, position, orientation, velocities,
// health, states, tasks), the players and their wanted records, the clock,
// the random streams, the live script processes and their states and waits
// (WorldStateSections.h writes each part). Two records of the same world
// are equal; where they are not, the first field that differs names the
// object and the field.
//
// A record reads back from its text, one field a line:
// "<object>\t<field>\t<value>".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cWorldState {
public:
    struct sField {
        std::string object;  // "vehicle #2 (list 4, type 47)"
        std::string field;   // "position.x"
        int64_t value = 0;

        bool operator==(const sField&) const = default;
    };

    // The world as it is now: every section of WorldStateSections(), in
    // their order.
    static cWorldState Capture();

    void Add(std::string object, std::string field, int64_t value);
    const std::vector<sField>& Fields() const { return mFields; }
    // FNV-1a over every object, field and value.
    uint64_t Hash() const;
    // Empty when the two are equal; else the first object and field that
    // differ, with both values (or the object that only one of them has).
    static std::string FirstDifference(const cWorldState& a, const cWorldState& b);

    std::string Text() const;
    // False with "line N: why" for text that is no record.
    static bool FromText(std::string_view text, cWorldState& state, std::string& error);

    bool operator==(const cWorldState&) const = default;

private:
    std::vector<sField> mFields;
};

// 16 lower-case hexadecimal digits.
std::string HashText(uint64_t hash);
