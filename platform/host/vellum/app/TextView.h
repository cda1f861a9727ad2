#pragma once
// Text: a paragraph of styled spans, wrapped to the room it gets, some of
// which may be tapped. Sizes follow the text scale in force at the node.

#include <functional>
#include <string>
#include <vector>

#include "platform/host/vellum/app/Node.h"
#include "platform/host/vellum/text/Paragraph.h"

struct sSpan {
    std::string text;
    sTextStyle style;
    std::function<void()> onTap;  // empty: not tappable
};

class cTextView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    std::vector<sSpan> spans;
    eTextAlign align = eTextAlign::Left;
};

tView Text(std::string text, sTextStyle style, eTextAlign align = eTextAlign::Left);
tView RichText(std::vector<sSpan> spans, eTextAlign align = eTextAlign::Left);
