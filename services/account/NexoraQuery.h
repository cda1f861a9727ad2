#pragma once
// The query string of an account-service request: "name=value" pairs joined
// by "&" in the order the call lists them. Texts are percent-encoded: ASCII
// letters and digits stay, every other byte of the text's UTF-8 becomes "%"
// and two upper-case hexadecimal digits, so "-", ".", "~", "/", "+", "=",
// "," and blanks travel escaped too. Flags ("true", "false"), whole numbers
// and policy tag names are words that go in as they stand.

#include <cstdint>
#include <string>
#include <string_view>

std::string PercentEncodeParameter(std::string_view value);

class cNexoraQuery {
public:
    cNexoraQuery& Text(std::string_view name, std::string_view value);
    cNexoraQuery& Word(std::string_view name, std::string_view word);
    cNexoraQuery& Flag(std::string_view name, bool value) { return Word(name, value ? "true" : "false"); }
    cNexoraQuery& Number(std::string_view name, int64_t value) { return Word(name, std::to_string(value)); }

    const std::string& Query() const { return mQuery; }
    // The base as it stands, the path (which begins with "/"), "?" and the
    // query.
    std::string Url(std::string_view base, std::string_view path) const;

private:
    cNexoraQuery& Pair(std::string_view name, std::string_view encodedValue);

    std::string mQuery;
};
