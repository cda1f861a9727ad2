/*
 * Makes the texts that scripts show, queues them for display and keeps a nested log of messages.
 * TextList shows its front text as a sprite, counts its frames and shows the next when time runs
 * out. MessageLog keeps its nodes as a tree; opening or closing a group only sets state, which the
 * next Add turns into a position. Texts and nodes remember the heap they came from and are freed
 * there.
 */
#include "script/runtime/ScriptText.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/MemoryManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"

namespace {

// Null means the default heap, which may be made after a heap was lent.
cMemoryManager* gLentHeap = nullptr;
uint32_t gLiveTexts = 0;
uint32_t gLiveNodes = 0;

constexpr int32_t kTextDrawType = 0;
constexpr uint32_t kTextProjectionFlags = 8;
// Every line of a text, measured and laid out: the last line asked for is
// the highest there is.
constexpr int32_t kLastLine = 0xFFFF;
constexpr uint64_t kWholeText = uint64_t{kLastLine} << 48;

const cTextTable* TableForKind(uint8_t kind) {
    switch (kind) {
        case cScriptText::kMainId:
            return GetMainTextTable();
        case cScriptText::kSequenceId:
            return GetSequenceTextTable();
        case cScriptText::kEmailId:
            return GetEmailTextTable();
        case cScriptText::kStatsId:
            return GetStatsTextTable();
        case cScriptText::kAppId:
            return GetAppTextTable();
        case cScriptText::kMissionId:
            return GetMissionTextTable();
        default:
            return nullptr;
    }
}

bool SameText(const uint16_t* a, const uint16_t* b) { return a != nullptr && b != nullptr && WideStrEqual(a, b); }

}  // namespace

cMemoryManager* ScriptTextHeap() { return gLentHeap != nullptr ? gLentHeap : cMemoryManager::DefaultHeap(); }

// Affects later allocations only. Texts and nodes already made still go back to their own heap, so
// a lent heap has to outlive them.
void SetScriptTextHeap(cMemoryManager* heap) { gLentHeap = heap; }

void RestoreScriptTextHeap() { gLentHeap = nullptr; }

const uint16_t* ScriptTextById(uint32_t id) {
    const uint32_t last = GetLastMainTextId();
    // Ids past the main table carry on into the mission table, counted from 0 again. With a last
    // main id of 999, id 1000 is mission entry 0 and 1005 is entry 5.
    if (id > last) return cTextTable::GetEntry(GetMissionTextTable(), id - last - 1);
    return cTextTable::GetEntry(GetMainTextTable(), id);
}

// ---------------------------------------------------------------------------
// cScriptText

cScriptText* cScriptText::Create() {
    cMemoryManager* heap = ScriptTextHeap();
    if (heap == nullptr) return nullptr;
    void* memory = heap->Allocate(sizeof(cScriptText));
    if (memory == nullptr) return nullptr;
    return new (memory) cScriptText(heap);
}

void cScriptText::operator delete(cScriptText* text, std::destroying_delete_t) {
    // The heap pointer lives in the text, so it is read before the destructor runs. This form of
    // delete leaves both destruction and freeing to the function.
    cMemoryManager* heap = text->mHeap;
    text->~cScriptText();
    heap->Free(text);
}

cScriptText::cScriptText(cMemoryManager* heap) : mHeap(heap) { ++gLiveTexts; }

cScriptText::~cScriptText() {
    Hide();
    FreeOwnedString();
    mLink.Assign(nullptr);
    // A text may die without having joined a list. One that is listed takes itself out, which is
    // what ends the loop in TextList::Clear.
    if (mNext != nullptr) Unlink();
    --gLiveTexts;
}

uint32_t cScriptText::LiveCount() { return gLiveTexts; }

void cScriptText::FreeOwnedString() {
    // A borrowed string is never freed. The old kind decides, so SetText and SetTextId call this
    // before they overwrite mKind.
    if (mKind == kOwnedString && mString != nullptr) mHeap->Free(const_cast<uint16_t*>(mString));
    if (mKind == kOwnedString) mString = nullptr;
}

void cScriptText::SetText(bool ownCopy, const uint16_t* string, int32_t x, int32_t y, int32_t duration,
                          uint8_t font, bool shadow, bool largeScale) {
    // The string passed in must not be this text's present own copy, which is freed here before
    // the new string is read.
    FreeOwnedString();
    mString = string;
    mKind = kBorrowedString;
    if (ownCopy) {
        mKind = kOwnedString;
        mString = nullptr;
        if (string != nullptr) {
            const auto bytes = static_cast<uint32_t>((WideStrLength(string) + 1) * sizeof(uint16_t));
            // Without room the text stays empty: it measures 0 and never shows.
            auto* copy = static_cast<uint16_t*>(mHeap->Allocate(bytes));
            if (copy != nullptr) std::memcpy(copy, string, bytes);
            mString = copy;
        }
    }
    mX = static_cast<int16_t>(x);
    mY = static_cast<int16_t>(y);
    mDuration = static_cast<int16_t>(duration);
    mFramesLeft = mDuration;
    mFont = font;
    mShadow = shadow ? 1 : 0;
    if (mString != nullptr) {
        // Measured at the scale the sprite is laid out at, whenever it shows.
        const float oldScale = largeScale ? SetTextScale(kLargeScale) : 0.0f;
        const uint32_t measured = MeasureText(mString, mWrapWidth & kTextWidthMask, font, 0, kLastLine);
        if (largeScale) SetTextScale(oldScale);
        // The width is in the low 16 bits of the result, the height in the high 16. The height is
        // capped, so 288 is stored as 255 instead of wrapping to 32.
        mWidth = static_cast<uint16_t>(measured & 0xFFFF & kTextWidthMask);
        mHeight = static_cast<uint8_t>(std::min<uint32_t>(measured >> 16, 0xFF));
    } else {
        mWidth = 0;
        mHeight = 0;
    }
    mLargeScale = largeScale ? 1 : 0;
}

void cScriptText::SetTextId(uint8_t kind, uint16_t id, uint8_t font) {
    FreeOwnedString();
    mKind = kind;
    mId = id;
    mString = nullptr;
    mFont = font;
    mX = mY = 0;
    mDuration = mFramesLeft = 0;
    mShadow = 0;
    mLargeScale = 0;
}

const uint16_t* cScriptText::GetString() const {
    // The order of the kinds matters: up to kOwnedString the pointer counts, above it the id does.
    // Show relies on the same split and makes no sprite for id kinds.
    if (mKind <= kOwnedString) return mString;
    return cTextTable::GetEntry(TableForKind(mKind), mId);
}

void cScriptText::Show() {
    if (mKind > kOwnedString || mString == nullptr || mSprite != nullptr) return;
    // The text scale is shared state, so it is changed only around the sprite's creation and put
    // back before the failure return.
    const float oldScale = mLargeScale != 0 ? SetTextScale(kLargeScale) : 0.0f;
    // The sprite manager has no priorities within a layer: the texts go
    // into the HUD's own layer, drawn above the world as priority 10 asks.
    mSprite = SpriteManager().CreateTextSprite(mString, mFont, mX, mY, kTextDrawType, kSpriteStyleNormal,
                                               mWrapWidth, kWholeText, nullptr, nullptr, kTextProjectionFlags);
    if (mLargeScale != 0) SetTextScale(oldScale);
    if (mSprite == nullptr) return;
    if (mShadow == 0) SpriteManager().DestroyShadows(mSprite);
    mSprite->SetVisible(true);
}

void cScriptText::Hide() {
    SpriteManager().DestroySprite(mSprite, true);
    mSprite = nullptr;
}

void cScriptText::SetPosition(int32_t x, int32_t y) {
    mX = static_cast<int16_t>(x);
    mY = static_cast<int16_t>(y);
    if (mSprite != nullptr) mSprite->SetPosition(x, y);
}

// A text of duration 0 never runs out. With duration 3, unpaused calls return false, false, true;
// paused calls leave the count alone.
bool cScriptText::Tick(bool paused) {
    if (!paused) --mFramesLeft;
    return mDuration != 0 && mFramesLeft == 0;
}

// ---------------------------------------------------------------------------
// ScriptTextRef

void ScriptTextRef::Replace(cScriptText* text) {
    delete Get();
    mRef.Assign(text);
}

// ---------------------------------------------------------------------------
// TextList

TextList::~TextList() {
    while (!mAnchor.IsEmptyList()) mAnchor.mNext->Unlink();
}

// The front text is the one on show. A text put before it hides it, and the hidden one keeps its
// remaining frames, since Update ticks shown texts only. Without showNow, a text joins the back of
// a list that has entries.
void TextList::Add(cScriptText* text, bool showNow) {
    if (text == nullptr) return;
    if (showNow || IsEmpty()) {
        cScriptText* first = First();
        if (first != nullptr) first->Hide();
        text->InsertBefore(mAnchor.mNext);
        text->Show();
        return;
    }
    text->InsertBefore(&mAnchor);
}

void TextList::RemoveAndShowNext(cScriptText* text) {
    // Asked before the delete, after which First already gives the successor.
    const bool wasFirst = text == First();
    delete text;
    if (wasFirst && !IsEmpty()) First()->Show();
}

void TextList::Remove(cScriptText* text) {
    // Contains compares addresses without reading the text, so a pointer to a text that is no
    // longer listed is turned away.
    if (text == nullptr || !Contains(text)) return;
    RemoveAndShowNext(text);
}

void TextList::RemoveById(uint32_t id) {
    const uint16_t* wanted = ScriptTextById(id);
    if (wanted == nullptr) return;
    for (cListLink<cScriptText>* link = mAnchor.mNext; link != &mAnchor; link = link->mNext) {
        // Matches by wording, so a text with its own string is found too. Only the first match
        // goes, and the loop has to end there because the link is freed with its text.
        if (SameText(link->Object()->GetString(), wanted)) {
            RemoveAndShowNext(link->Object());
            return;
        }
    }
}

void TextList::Clear() {
    while (!IsEmpty()) delete First();
}

bool TextList::Contains(const cScriptText* text) const {
    for (const cListLink<cScriptText>* link = mAnchor.mNext; link != &mAnchor; link = link->mNext) {
        if (link->Object() == text) return true;
    }
    return false;
}

bool TextList::ContainsId(uint32_t id) const {
    const uint16_t* wanted = ScriptTextById(id);
    if (wanted == nullptr) return false;
    for (const cListLink<cScriptText>* link = mAnchor.mNext; link != &mAnchor; link = link->mNext) {
        if (SameText(link->Object()->GetString(), wanted)) return true;
    }
    return false;
}

uint32_t TextList::Count() const {
    uint32_t count = 0;
    for (const cListLink<cScriptText>* link = mAnchor.mNext; link != &mAnchor; link = link->mNext) ++count;
    return count;
}

void TextList::Update(bool paused) {
    cListLink<cScriptText>* link = mAnchor.mNext;
    while (link != &mAnchor) {
        cListLink<cScriptText>* next = link->mNext;
        cScriptText* text = link->Object();
        if (text->IsShown() && text->Tick(paused)) {
            delete text;
            // The anchor holds no text, so there is nothing to show after the last entry.
            if (next == &mAnchor) break;
            // The next text starts its time with the next frame.
            next->Object()->Show();
            next = next->mNext;
        }
        link = next;
    }
}

// ---------------------------------------------------------------------------
// MessageLog

uint32_t MessageLog::NodeCount() { return gLiveNodes; }

void MessageLog::Clear() {
    while (mRoot != nullptr) Remove(mRoot);
    mRoot = mHead = nullptr;
    mOpenGroup = 0;
    mCloseCount = 0;
    mDepth = 0;
}

void MessageLog::OpenGroup() {
    mOpenGroup = 1;
    mCloseCount = 0;
    ++mDepth;
}

// Closes add up until the next Add, which climbs that many parents from the head. The depth stops
// at 0 on surplus closes.
void MessageLog::CloseGroup() {
    mOpenGroup = 0;
    ++mCloseCount;
    if (mDepth > 0) --mDepth;
}

// Removes at most one node, with its subtree, when the largest free block is too small. It tries
// the first child of the root's first child, then the root's first child, then the top-level node
// after the root. The root itself is never picked.
void MessageLog::Prune() {
    if (mRoot == nullptr) return;
    cMemoryManager* heap = ScriptTextHeap();
    if (heap == nullptr) return;
    const uint32_t largest = heap->LargestFreeBlock();
    // The first test keeps the unsigned subtraction from wrapping, which would make a block
    // smaller than the allowance look huge.
    if (largest > kPruneAllowance && largest - kPruneAllowance > kPruneThreshold) return;
    sNode* child = mRoot->firstChild;
    if (child != nullptr) {
        if (child->firstChild != nullptr) {
            Remove(child->firstChild);
            return;
        }
        Remove(child);
        return;
    }
    if (mRoot->next != nullptr) Remove(mRoot->next);
}

// Takes over the text: without room for a node it is deleted, so the caller cannot count on its
// pointer afterwards.
void MessageLog::Add(cScriptText* text, bool removeDuplicates, uint8_t kind) {
    if (text == nullptr) return;
    Prune();
    cMemoryManager* heap = ScriptTextHeap();
    void* memory = heap != nullptr ? heap->Allocate(sizeof(sNode)) : nullptr;
    if (memory == nullptr) {
        delete text;
        return;
    }
    auto* node = new (memory) sNode;
    ++gLiveNodes;
    node->heap = heap;
    node->text.Assign(text);
    node->depth = mDepth;
    node->kind = kind;

    auto linkAfter = [](sNode* node, sNode* after) {
        node->parent = after->parent;
        node->previous = after;
        node->next = after->next;
        if (after->next != nullptr) after->next->previous = node;
        after->next = node;
    };
    if (mRoot == nullptr) {
        // The first node gets kind 0 whatever was asked for. A group opened on the empty log stays
        // open here, so the next entry can still become the root's child.
        node->kind = 0;
        mRoot = node;
    } else if (mOpenGroup != 0) {
        node->parent = mHead;
        node->next = mHead->firstChild;
        if (node->next != nullptr) node->next->previous = node;
        mHead->firstChild = node;
        mOpenGroup = 0;
    } else if (mCloseCount > 0) {
        sNode* reached = mHead;
        // With the head at C inside B inside A, two closes reach A and the new node follows A.
        // Surplus closes stop at the top level.
        for (uint16_t n = 0; n < mCloseCount && reached->parent != nullptr; ++n) reached = reached->parent;
        linkAfter(node, reached);
        mCloseCount = 0;
    } else {
        linkAfter(node, mHead);
    }
    mHead = node;

    if (removeDuplicates) {
        const uint16_t* string = text->GetString();
        // Looks only through earlier siblings, nearest first, and removes one match at most. The
        // new node is already the head and does not lie under the match, so the removal leaves the
        // head where it is.
        for (sNode* older = node->previous; older != nullptr; older = older->previous) {
            const cScriptText* olderText = older->Text();
            if (olderText != nullptr && SameText(olderText->GetString(), string)) {
                Remove(older);
                break;
            }
        }
    }
}

void MessageLog::MoveAnchorsOff(sNode* node) {
    // The head may be the node or lie anywhere under it: the next entry
    // would link to freed memory. It moves to the node's previous sibling,
    // else its parent; the root moves on to the next top-level node.
    for (sNode* walk = mHead; walk != nullptr; walk = walk->parent) {
        if (walk == node) {
            mHead = node->previous != nullptr ? node->previous : node->parent;
            // The open group hung under a node that goes.
            mOpenGroup = 0;
            break;
        }
    }
    if (mRoot == node) mRoot = node->next;
    // The root has neither previous nor parent, so removing it can leave the head null. The head
    // then falls to the new root, or stays null when the log is empty.
    if (mHead == nullptr) mHead = mRoot;
}

void MessageLog::DeleteSubtree(sNode* node) {
    sNode* child = node->firstChild;
    while (child != nullptr) {
        // Read before the child is freed. Siblings are handled by the loop and only nesting
        // recurses, so stack use grows with depth.
        sNode* next = child->next;
        DeleteSubtree(child);
        child = next;
    }
    delete node->Text();
    cMemoryManager* heap = node->heap;
    node->~sNode();
    heap->Free(node);
    --gLiveNodes;
}

void MessageLog::Remove(sNode* node) {
    if (node == nullptr) return;
    // The head, the root and the neighbours' links all move off the node before DeleteSubtree, so
    // none of them points at freed memory.
    MoveAnchorsOff(node);
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    } else if (node->parent != nullptr) {
        node->parent->firstChild = node->next;
    }
    if (node->next != nullptr) node->next->previous = node->previous;
    DeleteSubtree(node);
    if (mRoot == nullptr) {
        // An emptied log starts over, so its next root inherits no depth or pending group.
        mHead = nullptr;
        mOpenGroup = 0;
        mCloseCount = 0;
        mDepth = 0;
    }
}

MessageLog::sNode* MessageLog::FindByText(const uint16_t* string) const {
    if (string == nullptr) return nullptr;
    // Goes back from the head along its own level only; entries above or below that level are not
    // found.
    for (sNode* node = mHead; node != nullptr; node = node->previous) {
        const cScriptText* text = node->Text();
        if (text != nullptr && SameText(text->GetString(), string)) return node;
    }
    return nullptr;
}

void MessageLog::RemoveByText(const uint16_t* string) { Remove(FindByText(string)); }

bool MessageLog::IsHeadText(const uint16_t* string) const {
    const cScriptText* text = mHead != nullptr ? mHead->Text() : nullptr;
    return text != nullptr && SameText(text->GetString(), string);
}

// Visits a node, then its children, then what follows it. For A holding B, with D after A, the
// order is A, B, D; with A not expanded and all false it is A, D.
MessageLog::sNode* MessageLog::Next(const sNode* node, bool all) {
    if (node == nullptr) return nullptr;
    if (node->firstChild != nullptr && (all || node->expanded != 0)) return node->firstChild;
    // Starts at the node itself, so its own sibling comes before an ancestor's.
    for (const sNode* walk = node; walk != nullptr; walk = walk->parent) {
        if (walk->next != nullptr) return walk->next;
    }
    return nullptr;
}

uint32_t MessageLog::Count() const {
    uint32_t count = 0;
    for (const sNode* node = mRoot; node != nullptr; node = Next(node, true)) ++count;
    return count;
}
