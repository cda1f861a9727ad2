#pragma once
// One XML document made flat: the text of every element under its path
// ("Response.Ticket": the names of the element and its ancestors, outermost
// first, joined by ".") and the value of every attribute under its element's
// path, "@" and its name ("Response@NxAuthToken"). The account client's
// calls look up the few paths they need; a missing key is a missing value.
//
// The document is read in document order as a stream of element starts
// (with their attributes), character data and element ends:
//  - a start opens its name on the path, stores each attribute's value as it
//    stands, and starts gathering text afresh;
//  - character data, every piece of it (white space only too, decoded
//    references too), adds to the text gathered; CDATA sections, comments
//    and processing instructions add nothing;
//  - an end stores the text gathered under the path, trimmed of spaces and
//    tabs (line breaks stay), and closes the last name of the path. The text
//    is not cleared there, so a parent's entry is the text since its last
//    descendant started; only leaves are meant to be read.
// A later entry under the same path replaces an earlier one. Names keep any
// namespace prefix ("a:Ticket"). No DTD entity is expanded.
//
// A document that is not well-formed, or nests deeper than kMaxDepth, prints
// one line to standard output and leaves the results empty, whatever the part
// before the fault held.
//
// A reader serves one document, parsed while it is made; any thread, one at
// a time.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SimpleXMLDoc {
public:
    using Results = std::map<std::string, std::string, std::less<>>;

    // Every entry holds its whole path, so the results grow with the square
    // of the nesting; the account answers nest three deep.
    static constexpr size_t kMaxDepth = 256;

    explicit SimpleXMLDoc(std::string_view document);

    const Results& results() const { return mResults; }

    // The text at the path; null when the results do not hold it.
    static const std::string* Find(const Results& results, std::string_view path) {
        const auto found = results.find(path);
        return found != results.end() ? &found->second : nullptr;
    }

private:
    void StartElement(std::string_view name);
    void Attribute(std::string_view name, std::string_view value);
    void Characters(std::string_view text);
    void EndElement();
    void ParseError(std::string_view description);

    Results mResults;
    std::string mPath;                // the open elements' names joined by "."
    std::vector<size_t> mPathLengths;  // the path's length before each open element
    std::optional<std::string> mCurrentValue;  // none before the first start
};
