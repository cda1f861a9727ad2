#pragma once
// The state of the running world as a list of named fields, in an order that
// depends only on the game (list order, creation order), never on addresses:
// every entity of the process lists (kind, position, orientation, velocity,
// health, tasks), the players' wanted levels, the game clock, the random
// streams, the live script processes and their states. Two records of the
// same world are equal; where they are not, the first field that differs
// names the object and the field.

#include <cstdint>
#include <string>
#include <vector>

class cWorldState {
public:
    struct sField {
        std::string object;  // "entity list 0 #2 (type 53)"
        std::string field;   // "position.x"
        int64_t value = 0;
    };

    // The world as it is now.
    static cWorldState Capture();

    const std::vector<sField>& Fields() const { return mFields; }
    // FNV-1a over every object, field and value.
    uint64_t Hash() const;
    // Empty when the two are equal; else the first object and field that
    // differ, with both values (or the object that only one of them has).
    static std::string FirstDifference(const cWorldState& a, const cWorldState& b);

    void Add(std::string object, std::string field, int64_t value);

private:
    std::vector<sField> mFields;
};
