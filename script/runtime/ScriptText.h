#pragma once
// Script-owned on-screen texts, the lists that queue them, and the script
// message log that keeps what was said for the pause menu's brief.
//
// Texts and log nodes take their memory from the engine's default heap,
// unless a screen lends a heap of its own while it is open; each remembers
// the heap it came from, so a text made on a lent heap goes back there.

#include <cstdint>
#include <new>

#include "engine/foundation/ListNode.h"
#include "engine/foundation/WeakRef.h"

class cMemoryManager;
struct cSprite;

// The heap script texts are allocated from now; null while neither a heap
// is lent nor the default heap exists.
cMemoryManager* ScriptTextHeap();

void SetScriptTextHeap(cMemoryManager* heap);
// Back to the default heap.
void RestoreScriptTextHeap();

// The text id rule of the script commands: ids above the main table's last
// id address the mission table at id - (last + 1); null when the table is
// not loaded or the entry is missing.
const uint16_t* ScriptTextById(uint32_t id);

class cScriptText final : public cListNode<cScriptText, cWeakPtrTarget> {
public:
    enum eKind : uint8_t {
        kBorrowedString = 0,
        kOwnedString = 1,
        kMainId = 2,
        kSequenceId = 3,
        // The three further tables: chosen as the e-mail, statistics and
        // app tables, the other tables scripts log from.
        kEmailId = 4,
        kStatsId = 5,
        kAppId = 6,
        kMissionId = 7,
        kNoText = 8,
    };
    static constexpr uint16_t kWrapWidth = 1016;
    // The engine's text scale is a plain factor: large texts are laid out
    // at the 1.5 that the HUD's big and centred messages are measured at.
    static constexpr float kLargeScale = 1.5f;

    // Null when the heap has no room (or there is no heap).
    static cScriptText* Create();
    // The text goes back to the heap it came from.
    static void operator delete(cScriptText* text, std::destroying_delete_t);

    ~cScriptText() override;
    cScriptText(const cScriptText&) = delete;
    cScriptText& operator=(const cScriptText&) = delete;

    // ownCopy keeps a copy of the string; the text is measured with the
    // font within the wrap width, at the large scale with largeScale, else
    // at the text scale in force.
    void SetText(bool ownCopy, const uint16_t* string, int32_t x, int32_t y, int32_t duration, uint8_t font,
                 bool shadow, bool largeScale);
    // A text by table id, for the log only: it is never shown.
    void SetTextId(uint8_t kind, uint16_t id, uint8_t font);
    // Null for an unloaded table, a missing entry or no text.
    const uint16_t* GetString() const;

    // Only texts holding a string get a sprite, and only once.
    void Show();
    void Hide();
    void SetPosition(int32_t x, int32_t y);
    // Counts a frame down unless paused; true when a timed text has run out.
    bool Tick(bool paused);

    cSprite* Sprite() const { return mSprite; }
    bool IsShown() const { return mSprite != nullptr; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    int32_t FramesLeft() const { return mFramesLeft; }
    int32_t Duration() const { return mDuration; }
    uint16_t Width() const { return mWidth; }
    // The width the text wraps within, when measured and when shown.
    void SetWrapWidth(uint16_t width) { mWidth = mWrapWidth = width; }
    uint16_t WrapWidth() const { return mWrapWidth; }
    bool IsLargeScale() const { return mLargeScale != 0; }
    uint8_t Height() const { return mHeight; }
    uint8_t Font() const { return mFont; }
    uint8_t Kind() const { return mKind; }
    uint16_t TextId() const { return mId; }

    // Texts alive now, on any heap.
    static uint32_t LiveCount();

private:
    explicit cScriptText(cMemoryManager* heap);
    void FreeOwnedString();

    cMemoryManager* mHeap;
    const uint16_t* mString = nullptr;
    uint16_t mId = 0;
    cSprite* mSprite = nullptr;
    int16_t mX = 0;
    int16_t mY = 0;
    int16_t mFramesLeft = 0;
    int16_t mDuration = 0;
    uint16_t mWidth = kWrapWidth;
    // Kept apart from the measured width, so that the sprite breaks its
    // lines where the measure did.
    uint16_t mWrapWidth = kWrapWidth;
    uint8_t mHeight = 0;
    uint8_t mShadow = 0;
    uint8_t mFont = 0;
    uint8_t mKind = kNoText;
    uint8_t mLargeScale = 0;
    cWeakRef mLink;
    uint32_t mWord = 0;
};

// A weak reference to a script text: empty once the text dies.
class ScriptTextRef {
public:
    ScriptTextRef() = default;
    explicit ScriptTextRef(cScriptText* text) { mRef.Assign(text); }

    void Reset() { mRef.Assign(nullptr); }
    void Release() { mRef.Release(); }
    bool IsAlive() const { return mRef.Target() != nullptr; }
    cScriptText* Get() const { return static_cast<cScriptText*>(mRef.Target()); }
    void Assign(const ScriptTextRef& other) { mRef = other.mRef; }
    void SetPosition(int32_t x, int32_t y) {
        if (cScriptText* text = Get()) text->SetPosition(x, y);
    }
    // The old text, when alive, is deleted; then the reference points at
    // text.
    void Replace(cScriptText* text);

private:
    cWeakRef mRef;
};

// A queue of texts of one kind: the first is the shown one, the others
// wait. The list owns its texts.
class TextList {
public:
    TextList() { mAnchor.MakeEmpty(); }
    // The program's exit: the texts are unlinked, not deleted.
    ~TextList();
    TextList(const TextList&) = delete;
    TextList& operator=(const TextList&) = delete;

    void Init() { mAnchor.MakeEmpty(); }
    // showNow (or an empty list) puts the text first and shows it; the
    // text shown before keeps its place behind it, without its sprite.
    void Add(cScriptText* text, bool showNow);
    // Unlinks and deletes; when it was the shown one the next shows.
    void Remove(cScriptText* text);
    // The first text whose string equals that of the id (the id rule of
    // ScriptTextById); nothing when the id has no text.
    void RemoveById(uint32_t id);
    void Clear();
    cScriptText* First() const { return IsEmpty() ? nullptr : mAnchor.mNext->Object(); }
    bool IsEmpty() const { return mAnchor.IsEmptyList(); }
    bool Contains(const cScriptText* text) const;
    // Whether a text of the id (by the same rule as RemoveById) is listed.
    bool ContainsId(uint32_t id) const;
    uint32_t Count() const;
    // Once a frame: shown texts count down unless paused, and a timed text
    // that ran out goes and lets the next show.
    void Update(bool paused);

private:
    void RemoveAndShowNext(cScriptText* text);

    cListLink<cScriptText> mAnchor;
};

// The message log: a tree of past messages grouped under headings. A node
// owns its text through a weak reference (the text may also be deleted by
// whoever shows it, which only leaves the node without a text).
class MessageLog {
public:
    struct sNode {
        cWeakRef text;
        sNode* next = nullptr;
        sNode* previous = nullptr;
        sNode* firstChild = nullptr;
        sNode* parent = nullptr;
        uint8_t expanded = 0;
        uint8_t depth = 0;
        uint8_t kind = 0;
        cMemoryManager* heap = nullptr;

        cScriptText* Text() const { return text.Get<cScriptText>(); }
    };

    // The heap's largest free block, less the allowance, must stay above
    // this for the log to keep its oldest entries.
    static constexpr uint32_t kPruneAllowance = 40;
    static constexpr uint32_t kPruneThreshold = 399;

    MessageLog() = default;
    ~MessageLog() { Clear(); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void Clear();
    void OpenGroup();
    void CloseGroup();
    // The log takes the text; without one nothing happens. A text whose node
    // cannot be allocated is deleted.
    void Add(cScriptText* text, bool removeDuplicates, uint8_t kind);
    // With its whole subtree and their texts.
    void Remove(sNode* node);
    // From the head back through its previous siblings.
    sNode* FindByText(const uint16_t* string) const;
    void RemoveByText(const uint16_t* string);
    bool IsHeadText(const uint16_t* string) const;
    // Pre-order; children only when all or the node is expanded.
    static sNode* Next(const sNode* node, bool all);

    sNode* Root() const { return mRoot; }
    sNode* Head() const { return mHead; }
    uint32_t Count() const;
    bool IsGroupOpen() const { return mOpenGroup != 0; }
    uint8_t Depth() const { return mDepth; }

    // Log nodes alive now, of every log.
    static uint32_t NodeCount();

private:
    void Prune();
    // The head (and root) leave every node of the subtree about to go.
    void MoveAnchorsOff(sNode* node);
    void DeleteSubtree(sNode* node);

    sNode* mRoot = nullptr;
    sNode* mHead = nullptr;
    uint8_t mOpenGroup = 0;
    uint16_t mCloseCount = 0;
    uint8_t mDepth = 0;
};
