/*
 * Pins down how SimpleXMLDoc flattens a document into a map keyed by path: dots join nested
 * element names and "@" introduces an attribute. The tests go through two Read helpers that
 * capture standard output around the parse. One hands the printed text back for input that should
 * be rejected, the other insists on silence for input that should be accepted. A rejected document
 * yields an empty map and a printed message, so nothing read before the error survives.
 */
#include "services/account/SimpleXMLDoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Results = SimpleXMLDoc::Results;

// Reads the document; what it printed goes to printed.
Results Read(std::string_view document, std::string& printed) {
    // The capture covers only the constructor. A message printed later, from results(), would be
    // missed, so a bad document has to be reported while the reader is being built.
    testing::internal::CaptureStdout();
    const SimpleXMLDoc reader(document);
    printed = testing::internal::GetCapturedStdout();
    return reader.results();
}

// For documents expected to parse. A stray message fails the calling test even if the results are
// right, and the document is shown with the failure.
Results Read(std::string_view document) {
    std::string printed;
    Results results = Read(document, printed);
    EXPECT_EQ(printed, "") << document;
    return results;
}

TEST(SimpleXMLDocTest, ElementsAndAttributesByPath) {
    const Results results = Read(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Response NxAuthToken=\" tok+en/= \" Other=\"2\">\n"
        "  <Status>1</Status>\n"
        "  <Error Code=\"AuthenticationFailed\"><Msg>Bad &amp; old</Msg></Error>\n"
        "  <Empty/><Blank></Blank>\n"
        "</Response>\n");
    EXPECT_EQ(results.at("Response@NxAuthToken"), " tok+en/= ") << "attribute values as they stand";
    EXPECT_EQ(results.at("Response@Other"), "2");
    EXPECT_EQ(results.at("Response.Status"), "1");
    EXPECT_EQ(results.at("Response.Error@Code"), "AuthenticationFailed");
    EXPECT_EQ(results.at("Response.Error.Msg"), "Bad & old");
    EXPECT_EQ(results.at("Response.Empty"), "") << "a self-closing element is present, empty";
    EXPECT_EQ(results.at("Response.Blank"), "");
    // Find tells a missing element, nullptr, from a present but empty one such as Response.Empty,
    // whose value is "".
    EXPECT_EQ(SimpleXMLDoc::Find(results, "Response.Missing"), nullptr);
    EXPECT_EQ(*SimpleXMLDoc::Find(results, "Response.Status"), "1");
}

TEST(SimpleXMLDocTest, TextIsTrimmedOfSpacesAndTabsOnly) {
    struct sCase {
        const char* document;
        const char* version;
    };
    // Trimming comes after XML's own processing. The parser turns "\r\n" into "\n", which is not
    // trimmed, so "\r\n4 " gives "\n4". The character references for space and tab are resolved
    // first and then trimmed like typed ones. A comment or processing instruction splits the text,
    // but the pieces are joined again.
    const sCase cases[] = {
        {"<Response><Version> \t 4\t  </Version></Response>", "4"},
        {"<Response><Version>4\n</Version></Response>", "4\n"},
        {"<Response><Version>\r\n4 </Version></Response>", "\n4"},
        {"<Response><Version> 4 2 </Version></Response>", "4 2"},
        {"<Response><Version>&#x20;4&#9;</Version></Response>", "4"},
        {"<Response><Version>a<!-- note -->b<?pi x?>c</Version></Response>", "abc"},
    };
    for (const sCase& test : cases) {
        EXPECT_EQ(Read(test.document).at("Response.Version"), test.version) << test.document;
    }
}

TEST(SimpleXMLDocTest, TheLastOccurrenceWinsAndParentsKeepTheTextSinceTheirLastDescendant) {
    const Results results = Read(
        "<Response>\n"
        "  <Ticket>a</Ticket>\n"
        "  <Ticket>b</Ticket>\n"
        "  <Outer><Inner>x</Inner>tail</Outer>\n"
        "</Response>");
    EXPECT_EQ(results.at("Response.Ticket"), "b");
    EXPECT_EQ(results.at("Response.Outer.Inner"), "x");
    // Collected text is reset when an element starts, not when one ends. Inner's start clears it,
    // "x" is added, Inner closes, "tail" follows, and Outer closes with "xtail".
    EXPECT_EQ(results.at("Response.Outer"), "xtail");
    EXPECT_EQ(results.at("Response"), "xtail\n") << "since Outer's child started, line break kept";
}

TEST(SimpleXMLDocTest, CdataIsNotCollectedAndPrefixesStay) {
    const Results results = Read(
        "<Response xmlns:a=\"urn:a\"><a:Ticket a:Kind=\"k\">T</a:Ticket>"
        "<Note>x<![CDATA[hidden]]>y</Note><Only><![CDATA[hidden]]></Only></Response>");
    EXPECT_EQ(results.at("Response.a:Ticket"), "T");
    EXPECT_EQ(results.at("Response.a:Ticket@a:Kind"), "k");
    EXPECT_EQ(results.at("Response@xmlns:a"), "urn:a");
    EXPECT_EQ(results.at("Response.Note"), "xy");
    // An element holding nothing but CDATA still gets an entry, with an empty value.
    EXPECT_EQ(results.at("Response.Only"), "");
}

TEST(SimpleXMLDocTest, NoEntityOfTheDocumentTypeIsExpanded) {
    const Results results = Read(
        "<!DOCTYPE Response [<!ENTITY boom \"expanded\">]>"
        "<Response><Ticket>&boom;</Ticket></Response>");
    const std::string* ticket = SimpleXMLDoc::Find(results, "Response.Ticket");
    // Either leaving the element out or keeping unexpanded text will do. The message may
    // dereference ticket because it is evaluated only on failure, and a null ticket passes.
    EXPECT_TRUE(ticket == nullptr || ticket->find("expanded") == std::string::npos) << *ticket;
}

TEST(SimpleXMLDocTest, ADocumentThatIsNotWellFormedLeavesNothingAndPrintsOneLine) {
    // The ways to fail include no root, an unclosed or misnamed element, and content after the
    // root. Several contain a complete Status first, which must not remain in the results.
    const char* documents[] = {
        "",
        "not xml at all",
        "<!DOCTYPE html><html><head><meta charset=utf-8><title>502</title></head><body>Bad Gateway</body></html>",
        "<Response><Status>1</Status><Ticket>cut off",
        "<Response><Status>1</Status></Response><Extra/>",
        "<Response><Status>1</Status></Response>trailing text",
        "<Response><Status>1</Status></Respons>",
    };
    for (const char* document : documents) {
        std::string printed;
        EXPECT_TRUE(Read(document, printed).empty()) << document;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << document << " printed " << printed;
        EXPECT_TRUE(printed.ends_with("\n"));
    }
}

TEST(SimpleXMLDocTest, DeepNestingNeitherOverflowsTheStackNorGrowsWithoutBound) {
    constexpr size_t kDepth = 100'000;
    std::string document;
    // Seven characters a level: three for the opening tag and four for the closing one, plus room
    // for the text.
    document.reserve(kDepth * 7 + 16);
    for (size_t i = 0; i < kDepth; ++i) document += "<a>";
    document += "x";
    for (size_t i = 0; i < kDepth; ++i) document += "</a>";
    std::string printed;
    // Paths are why depth needs a limit: at level n the key has 2n-1 characters, so 100,000 levels
    // would need about ten billion characters of keys.
    EXPECT_TRUE(Read(document, printed).empty());
    EXPECT_NE(printed, "");

    // As deep as a reader goes, it reads.
    std::string deepest;
    for (size_t i = 0; i < SimpleXMLDoc::kMaxDepth; ++i) deepest += "<a>";
    deepest += "x";
    for (size_t i = 0; i < SimpleXMLDoc::kMaxDepth; ++i) deepest += "</a>";
    const Results results = Read(deepest);
    std::string path = "a";
    for (size_t i = 1; i < SimpleXMLDoc::kMaxDepth; ++i) path += ".a";
    EXPECT_EQ(results.at(path), "x");
    // One entry per level, "a", "a.a" and so on, which shows that kMaxDepth itself is still
    // accepted.
    EXPECT_EQ(results.size(), SimpleXMLDoc::kMaxDepth);
}

}  // namespace
