#include "platform/host/vellum/app/DrawnText.h"

#include <string>
#include <vector>

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/TextView.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool Reads(const cTextView& view, std::string_view text) {
    std::string all;
    for (const sSpan& span : view.spans) all += span.text;
    return Trimmed(all) == text;
}

class cDrawnTextSearch {
public:
    cDrawnTextSearch(cNode& root, std::string_view text) : mRoot(root), mText(Trimmed(text)) {}

    // Topmost first: what paints last, the later children and their
    // subtrees, is asked first. clip is the part of the root's space that
    // every box above the node leaves open.
    std::optional<sRect> Search(cNode& node, sPoint origin, const sRect& clip) {
        if (const auto* fade = dynamic_cast<const cOpacityView*>(&node.View()); fade != nullptr && fade->opacity <= 0.0) {
            return std::nullopt;
        }
        const sRect open = clip.Intersect(sRect::FromOrigin(origin, node.size));
        if (open.IsEmpty()) return std::nullopt;
        const auto& children = node.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (auto found = Search(**it, origin + (*it)->offset, open)) return found;
        }
        const auto* text = dynamic_cast<const cTextView*>(&node.View());
        if (text == nullptr || !Reads(*text, mText) || !Reaches(node, open.Center())) return std::nullopt;
        return open;
    }

private:
    // Whether a pointer going down there lands on the node first.
    bool Reaches(const cNode& node, sPoint at) {
        mPath.clear();
        return mRoot.HitTest(at - mRoot.offset, mPath) && !mPath.empty() && mPath.front() == &node;
    }

    cNode& mRoot;
    std::string_view mText;
    std::vector<cNode*> mPath;
};

}  // namespace

std::optional<sRect> FindDrawnText(cNode& root, std::string_view text) {
    if (Trimmed(text).empty()) return std::nullopt;  // no text reads nothing
    cDrawnTextSearch search(root, text);
    return search.Search(root, root.offset, sRect::FromOrigin(root.offset, root.size));
}
