#include "services/account/SimpleXMLDoc.h"

#include <pugixml.hpp>

#include <cstdio>

namespace {

// Fragment mode keeps text outside the document element, so that text can be
// refused below as a conforming parser refuses it.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment;

bool IsXmlWhiteSpace(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Why the parsed document is not one well-formed document; null when it is.
const char* DocumentFault(const pugi::xml_document& document) {
    size_t elements = 0;
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_element) {
            ++elements;
        } else if (node.type() == pugi::node_pcdata && !IsXmlWhiteSpace(node.value())) {
            return "Text outside the document element";
        } else if (node.type() == pugi::node_cdata) {
            return "CDATA outside the document element";
        }
    }
    if (elements == 0) return "No document element found";
    if (elements > 1) return "Extra content at the end of the document";
    return nullptr;
}

}  // namespace

SimpleXMLDoc::SimpleXMLDoc(std::string_view document) {
    pugi::xml_document tree;
    const pugi::xml_parse_result parsed =
        tree.load_buffer(document.data(), document.size(), kParseOptions, pugi::encoding_auto);
    if (!parsed) {
        ParseError(std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset));
        return;
    }
    if (const char* fault = DocumentFault(tree)) {
        ParseError(fault);
        return;
    }

    // Walked without recursion: down to the first child, else on to the next
    // sibling, else back up, ending each element left on the way.
    pugi::xml_node node = tree.document_element();
    const pugi::xml_node root = node;
    size_t depth = 0;
    while (node) {
        if (node.type() == pugi::node_element) {
            if (++depth > kMaxDepth) {
                ParseError("Elements nested deeper than " + std::to_string(kMaxDepth));
                return;
            }
            StartElement(node.name());
            for (const pugi::xml_attribute attribute : node.attributes()) {
                Attribute(attribute.name(), attribute.value());
            }
            if (pugi::xml_node child = node.first_child()) {
                node = child;
                continue;
            }
            EndElement();
            --depth;
        } else if (node.type() == pugi::node_pcdata) {
            Characters(node.value());
        }
        // Leave the node: to its next sibling, or up, ending each parent.
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            EndElement();
            --depth;
        }
        node = node == root ? pugi::xml_node() : node.next_sibling();
    }
}

void SimpleXMLDoc::StartElement(std::string_view name) {
    mPathLengths.push_back(mPath.size());
    if (mPathLengths.size() > 1) mPath += '.';
    mPath += name;
    mCurrentValue.emplace();
}

void SimpleXMLDoc::Attribute(std::string_view name, std::string_view value) {
    std::string key;
    key.reserve(mPath.size() + 1 + name.size());
    key += mPath;
    key += '@';
    key += name;
    mResults.insert_or_assign(std::move(key), std::string(value));
}

void SimpleXMLDoc::Characters(std::string_view text) {
    if (mCurrentValue) *mCurrentValue += text;
}

void SimpleXMLDoc::EndElement() {
    if (mCurrentValue) {
        std::string_view value = *mCurrentValue;
        const size_t first = value.find_first_not_of(" \t");
        value = first == std::string_view::npos ? std::string_view() : value.substr(first);
        value = value.substr(0, value.find_last_not_of(" \t") + 1);
        // Keyed by the path of the element that ends; the text stays.
        mResults.insert_or_assign(mPath, std::string(value));
    }
    if (!mPathLengths.empty()) {
        mPath.resize(mPathLengths.back());
        mPathLengths.pop_back();
    }
}

void SimpleXMLDoc::ParseError(std::string_view description) {
    std::printf("XML parse error: %.*s\n", static_cast<int>(description.size()), description.data());
    std::fflush(stdout);
    mCurrentValue.reset();
    mResults.clear();
    mPath.clear();
    mPathLengths.clear();
}
