#pragma once
// A text tag by which the game names what it wants of the library, such as
// "{zentrik:nexora.signin}": "{zentrik:", a kind of service (lower-case
// letters), ".", an identifier (a lower-case letter, then lower-case letters,
// digits, "_" or "-", ending in a letter or digit), then at most one of an
// argument list "(a,b)" or a value "=x", then an optional free text ":..."
// that is read over and dropped, then "}". The first such tag anywhere in the
// text counts; text around it is ignored.
//
// A text without a tag, or with a tag of another kind than the caller
// expects, is a programming error of the game: in development mode it stops
// the program with a report saying how a tag is written; outside it the
// parse gives the invalid tag, and the caller decides. Any thread.

#include <string>
#include <string_view>
#include <vector>

#include "services/facade/Zentrik.h"

class Zentrik::Tag {
public:
    static constexpr std::string_view kInvalid = "invalid";

    // Never fails outside development mode: a bad text gives the invalid
    // tag, "invalid.invalid" without arguments or value.
    Tag(std::string_view text, std::string_view expectedType);

    // The tag as written in its shortest form, "{zentrik:type.identifier}".
    std::string Written() const;

    std::string type;
    std::string identifier;
    // The argument list split at ",", empty pieces dropped.
    std::vector<std::string> args;
    // Empty when there is no "=" part or it is empty.
    std::string value;

private:
    void MakeInvalid();
};
