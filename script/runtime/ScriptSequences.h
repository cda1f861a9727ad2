#pragma once
// Cut-scene sequences: a ".seq" file from the game archive played as a
// timeline of camera keys, timed events and the cut-scene screen's tracks.
// A cut-scene script is a cScriptSequence process that owns S slots; each
// loaded file is an sSequence in one of them and in the global table of 8
// active sequences that SequenceUpdateAll steps once a frame.
//
// File layout (little-endian), read in this order: a 48-byte header, C
// camera keys of 32 bytes, E events of 8 bytes, L layer tracks {8-byte
// header, keys of 28}, P sprite tracks {12-byte header, keys of 24}, T text
// tracks {4-byte count, keys of 12}, K skip-point tracks and F fade tracks
// {4-byte count, keys of 8}. The records below mirror those layouts byte for
// byte; all of a file's blocks live in one movable block of the resource
// heap that SequenceFixUpAll follows after a compaction.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/foundation/WeakRef.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSprite.h"

static_assert(std::endian::native == std::endian::little, "sequence records are read in place");

// ---- file records ----
struct sSeqFileHeader {
    uint32_t reserved;
    int32_t cameraKeyCount;
    int32_t eventCount;
    int32_t layerTrackCount;
    int32_t spriteTrackCount;
    int32_t textTrackCount;
    int32_t skipTrackCount;
    int32_t fadeTrackCount;
    char textTable[16];
};
static_assert(sizeof(sSeqFileHeader) == 48);

struct sSeqCameraKey {
    int32_t frame;
    int32_t x, y, z;
    int32_t transition;  // 1 = cut
    int32_t actor;       // 0 none, n = actor slot n - 1
    int32_t type;        // 1 or 2 the in-game camera
    uint16_t yaw;
    int16_t secondAngle;
};
static_assert(sizeof(sSeqCameraKey) == 32);

struct sSeqEvent {
    int32_t frame;
    int32_t id;
};
static_assert(sizeof(sSeqEvent) == 8);

struct sSeqLayerKey {
    int16_t image;
    int16_t option;
    int32_t x, y;
    int32_t visible;
    int32_t interpolation;
    int32_t frame;
    uint8_t window[4];
};
static_assert(sizeof(sSeqLayerKey) == 28);

struct sSeqSpriteKey {
    int32_t x, y;
    int32_t visible;
    uint16_t interpolation;
    int16_t option;
    int32_t frame;
    uint16_t opacity;
    uint16_t holdOpacity;
};
static_assert(sizeof(sSeqSpriteKey) == 24);

struct sSeqTextKey {
    int32_t textId;
    uint8_t wholeText;
    uint8_t shown;
    uint8_t positionMode;
    uint8_t reserved;
    int32_t frame;
};
static_assert(sizeof(sSeqTextKey) == 12);

struct sSeqSkipKey {
    int32_t frame;
    uint8_t tapSkippable;
    uint8_t kind;  // 1 hold-skip allowed, 2 end point
    uint8_t catchUpCamera;
    uint8_t catchUpEvents;
};
static_assert(sizeof(sSeqSkipKey) == 8);

struct sSeqFadeKey {
    int32_t frame;
    uint8_t fadeIn;  // 1 in, 0 out
    uint8_t duration;
    uint8_t reserved[2];
};
static_assert(sizeof(sSeqFadeKey) == 8);

// ---- tracks in memory: header, key pointer, current values ----
struct sSeqLayerTrack {
    static constexpr uint32_t kImageChanged = 1, kPositionChanged = 2, kVisibilityChanged = 4,
                              kAheadImageChanged = 8, kOptionChanged = 16, kWindowChanged = 64;
    int32_t layer = 0;
    int32_t keyCount = 0;
    sSeqLayerKey* keys = nullptr;
    bool usable = false;  // the layer number names a layer of the screen
    int16_t image = -1;
    int16_t aheadImage = -1;
    int16_t option = 0;
    int32_t x = 0, y = 0;
    int32_t visible = 0;
    uint8_t window[4] = {};
    uint32_t changes = 0;
};

struct sSeqSpriteTrack {
    static constexpr uint32_t kPositionChanged = 2, kVisibilityChanged = 4, kOptionChanged = 16,
                              kOpacityChanged = 128;
    int32_t sprite = 0;
    int32_t kind = 0;
    int32_t keyCount = 0;
    sSeqSpriteKey* keys = nullptr;
    bool usable = false;  // a slot of the screen is left for it
    int32_t x = 0, y = 0;
    int32_t visible = 0;
    int16_t option = 0;
    int32_t opacity = 0;
    uint32_t changes = 0;
};

struct sSeqTextTrack {
    static constexpr uint32_t kTextChanged = 1, kVisibilityChanged = 4;
    int32_t keyCount = 0;
    sSeqTextKey* keys = nullptr;
    int32_t textId = -1;  // -1: none shown yet
    uint8_t shown = 0;
    uint8_t wholeText = 0;
    uint8_t positionMode = 0;
    uint32_t changes = 0;
};

struct sSeqKeyTrack {
    int32_t keyCount = 0;
    void* keys = nullptr;
};

// Limits of the cut-scene screen that the track indexes are checked against:
// its 10 layer slots (by layer number) and 20 sprite slots (by track order;
// a sprite track's index picks an image, none below 0).
inline constexpr int32_t kSeqLayerLimit = 10;
inline constexpr int32_t kSeqSpriteLimit = 20;
inline constexpr int32_t kSeqTextIdLimit = 0x10000;

// The blocks of one loaded file, all inside block.
struct sSeqFileData {
    sSeqFileHeader header{};
    void* block = nullptr;
    sSeqCameraKey* cameraKeys = nullptr;
    sSeqEvent* events = nullptr;
    sSeqLayerTrack* layers = nullptr;
    sSeqSpriteTrack* sprites = nullptr;
    sSeqTextTrack* texts = nullptr;
    sSeqKeyTrack* skips = nullptr;  // keys are sSeqSkipKey
    sSeqKeyTrack* fades = nullptr;  // keys are sSeqFadeKey
    int32_t cameraKeyCount = 0;
    int32_t eventCount = 0;
    int32_t layerCount = 0;
    int32_t spriteCount = 0;
    int32_t textCount = 0;
    int32_t skipCount = 0;
    int32_t fadeCount = 0;
    int32_t spriteFirstFrame = -1;
    int32_t spriteLastFrame = -1;
};

// Reads a whole file image into data, its blocks from the resource heap.
// A negative count, a block that runs past the bytes or a short file make
// it empty: the answer is false and error says why. An empty image (0
// bytes) is refused too.
bool ReadSequenceFile(std::span<const uint8_t> bytes, sSeqFileData& data, std::string& error);
// The archive's file of that name read as above; a missing or refused file
// leaves data empty with one trace line naming it.
bool LoadSequenceFile(std::string_view name, sSeqFileData& data);
// Gives the block back; data is empty afterwards.
void FreeSequenceFile(sSeqFileData& data);

class cScriptSequenceBase;

// The fade value of a fade track at frame: 4096 opaque, 0 not drawn.
int32_t SequenceFadeValue(const sSeqKeyTrack& track, int32_t frame);

// One loaded file and its playback state.
struct sSequence {
    static constexpr int32_t kEventSlots = 32;
    static constexpr int32_t kActorSlots = 10;
    static constexpr int32_t kHoldFrames = 36;
    static constexpr int32_t kDefaultReturnApp = 16;
    static constexpr int32_t kNoReturnApp = 89;

    struct sEventSlot {
        uint8_t armed = 0;
        sCallbackHandle handle;
    };

    cScriptSequenceBase* owner = nullptr;
    int32_t slot = -1;
    int32_t tableEntry = -1;
    uint32_t serial = 0;
    std::string fileName;
    int32_t touchHoldFrames = 0;
    int16_t touchX = 0, touchY = 0;
    uint8_t tapSkipRequest = 0;
    uint8_t holdSkipRequest = 0;
    // How this play last jumped over frames: the end it makes is a skip's
    // (a tap's or a hold's) whatever frames are played after the jump.
    enum : uint8_t { kNotSkipped = 0, kTapSkipped = 1, kHoldSkipped = 2 };
    uint8_t skippedBy = kNotSkipped;
    uint8_t caughtUp = 0;
    uint8_t loaded = 0;
    uint8_t playing = 0;
    uint8_t widescreen = 0;
    uint8_t repeat = 0;
    uint8_t freeWhenEnded = 1;
    uint8_t takeControl = 1;
    uint8_t giveBackControl = 1;
    uint8_t restoreCamera = 1;
    uint8_t skipGuard = 0;
    uint8_t mode = 0;
    uint8_t openedScreen = 0;
    // The file was missing, unreadable or held no keys and no events.
    uint8_t emptyFile = 0;
    uint8_t cue26Delivered = 0;
    // Set while its end runs, so an end callback that stops it again does
    // not end it twice.
    uint8_t ending = 0;
    // Counts the plays; a player that sees it change stops touching the
    // sequence (a callback stopped it and played it again).
    uint32_t playSerial = 0;
    int32_t returnApp = kDefaultReturnApp;
    int32_t audioStream = -1;
    int32_t droppedKey = -1;
    int32_t headingId = -1;
    int32_t headingStyle = 0;
    int32_t cameraFrame = -1, eventFrame = -1, currentFrame = -1, endFrame = -1;
    int32_t cameraKey = -1, eventIndex = -1;
    sSeqFileData data;
    // The text sprite shown for subtitles; empty while none is.
    Sprite subtitleSprite;
    std::array<sEventSlot, kEventSlots> events{};
    std::array<cWeakRef, kActorSlots> actors{};

    bool IsArmedLive(int32_t id) const {
        return id >= 0 && id < kEventSlots && events[static_cast<size_t>(id)].armed != 0 &&
               events[static_cast<size_t>(id)].handle.IsLive();
    }
    int32_t FirstEventFrame(int32_t id) const;
};

// Calls the sequence process back at an index of its handler table. Handles
// made on it outlive the owner's state changes; only its end kills them.
class cSeqEventHandler final : public cEventHandler {
public:
    explicit cSeqEventHandler(cScriptSequenceBase& owner, uint16_t capacity) : mOwner(owner), mCapacity(capacity) {}
    void HandleEvent(uint32_t index) override;
    uint16_t Capacity() const { return mCapacity; }
    uint16_t Count() const { return mCount; }
    void SetCount(uint16_t count) { mCount = count; }
    void SetCapacity(uint16_t capacity) { mCapacity = capacity; }
    cScriptSequenceBase& Owner() const { return mOwner; }

private:
    cScriptSequenceBase& mOwner;
    uint16_t mCapacity;
    uint16_t mCount = 0;
};

class cScriptSequenceBase : public cScriptProcessBase {
public:
    ~cScriptSequenceBase() override;

    // The slot index, or -1 when no slot is free or the active table is
    // full. The slot operations take -1 as a sequence that could not load:
    // events armed on it, and its play, get at the next SequenceUpdateAll
    // what a played empty file delivers, without taking the player's
    // control; its unload drops them.
    static constexpr int32_t kRefusedSlot = -1;
    int32_t LoadSequence(std::string_view name, uint8_t mode);
    void SetSequenceCallback(int32_t index, int32_t eventId, const sCallbackHandle& handle);
    void PlaySequence(int32_t index, int32_t headingId, int32_t headingStyle, bool widescreen, bool repeat,
                      bool freeWhenEnded, bool logTexts);
    void SetSequenceFlags(int32_t index, bool takeControl, bool giveBackControl);
    void SetRestoreCameraAtEnd(int32_t index, bool restore);
    void SetSequenceReturnApp(int32_t index, int32_t app);
    void SetSequenceAudio(int32_t index, int32_t stream);
    void SetSequenceEndMode(int32_t index, uint8_t mode);
    void StopSequence(int32_t index);
    void LogTextsAndUnload(int32_t index, int32_t headingId, int32_t headingStyle);
    void UnloadSequence(int32_t index);
    bool HasCameraKeys(int32_t index) const;
    void SetFirstCamera(int32_t index, int32_t delay);
    void AddGameCameraTransition(int32_t index);
    void SnapToEndCamera(int32_t index, int32_t delay);
    // 0 for an index without a loaded sequence.
    int32_t GetFramesLeft(int32_t index) const;

    // The sequence's own overlay sprite, hidden and destroyed, or moved to
    // the corner (1016, 760); an index without a sequence or a sequence
    // without a sprite is left alone.
    void HideOverlaySprite(int32_t index);
    void MoveOverlaySprite(int32_t index);
    static constexpr int32_t kOverlayCornerX = 1016;
    static constexpr int32_t kOverlayCornerY = 760;

    uint32_t SlotCount() const { return mSlotCount; }
    // Null for an index that names no loaded slot.
    sSequence* Slot(int32_t index) const;
    cSeqEventHandler& SequenceHandler() { return mHandler; }
    const cSeqEventHandler& SequenceHandler() const { return mHandler; }
    // "cClass::Member" of a handler entry; null outside the entries in use.
    virtual const char* SequenceEntryName(uint32_t index) const = 0;

    // Slot operations of the player on a slot it empties.
    void ClearSlot(int32_t index);
    // The two empty members that LoadSequence arms 30 and 31 with.
    void SequenceIgnoreA() {}
    void SequenceIgnoreB() {}

    // A play of the refused slot waits for the next SequenceUpdateAll.
    bool IsRefusedPlayPending() const { return mRefused.playPending != 0; }
    // What the scripts armed on the refused slot.
    const std::array<sSequence::sEventSlot, sSequence::kEventSlots>& RefusedEvents() const {
        return mRefused.events;
    }
    // The events of the refused slot, then its end, as an empty file's.
    void DeliverRefusedPlay();

protected:
    explicit cScriptSequenceBase(uint16_t capacity);
    void BindSlots(sSequence** slots, uint32_t count, uint16_t handlerCapacity);
    virtual void CallSequenceEntry(uint32_t index) = 0;
    virtual sCallbackHandle IgnoreHandle(bool second) = 0;

private:
    friend class cSeqEventHandler;
    // What the scripts armed on the slot LoadSequence could not give.
    struct sRefusedSequence {
        std::array<sSequence::sEventSlot, sSequence::kEventSlots> events{};
        uint8_t playPending = 0;
    };
    void DropRefusedPlay();

    cSeqEventHandler mHandler;
    sRefusedSequence mRefused;
    uint32_t mSlotCount = 0;
    sSequence** mSlots = nullptr;
};

inline void cSeqEventHandler::HandleEvent(uint32_t index) {
    if (index < mCount) mOwner.CallSequenceEntry(index);
}

// A cut-scene process: T the class, S sequence slots, N process callbacks.
template <class T, uint32_t S, uint16_t N>
class cScriptSequence : public cScriptProcess<T, N, cScriptSequenceBase> {
public:
    static constexpr uint16_t kHandlerEntries = static_cast<uint16_t>(32 * S);

    // A handle on the sequence handler for member; empty (traced) past the
    // table's 32 x S entries.
    template <class C>
    sCallbackHandle SeqMakeCallback(const sScriptFn<C>& member) {
        static_assert(std::is_base_of_v<T, C> || std::is_base_of_v<C, T>, "a member of this process");
        return MakeSeqHandle(static_cast<tMember>(member.function), member.name);
    }

    const char* SequenceEntryName(uint32_t index) const final {
        return index < this->SequenceHandler().Count() ? mEntryNames[index] : nullptr;
    }

protected:
    cScriptSequence() { this->BindSlots(mSlots.data(), S, kHandlerEntries); }

private:
    using tMember = void (T::*)();

    sCallbackHandle MakeSeqHandle(tMember function, const char* name) {
        cSeqEventHandler& handler = this->SequenceHandler();
        uint16_t index = 0;
        while (index < handler.Count() && mEntries[index] != function) ++index;
        if (index == handler.Count()) {
            if (index == kHandlerEntries) {
                this->TraceCallbackRefused(name);
                return sCallbackHandle();
            }
            mEntries[index] = function;
            mEntryNames[index] = name;
            handler.SetCount(static_cast<uint16_t>(index + 1));
        }
        return sCallbackHandle(handler.WeakProxy(), index);
    }
    void CallSequenceEntry(uint32_t index) final { (static_cast<T*>(this)->*mEntries[index])(); }
    sCallbackHandle IgnoreHandle(bool second) final {
        return second ? MakeSeqHandle(&cScriptSequenceBase::SequenceIgnoreB, "cScriptSequenceBase::SequenceIgnoreB")
                      : MakeSeqHandle(&cScriptSequenceBase::SequenceIgnoreA, "cScriptSequenceBase::SequenceIgnoreA");
    }

    std::array<sSequence*, S> mSlots{};
    std::array<tMember, kHandlerEntries> mEntries{};
    std::array<const char*, kHandlerEntries> mEntryNames{};
};

// ---- the global table ----
inline constexpr int32_t kActiveSequenceCount = 8;
std::span<sSequence* const, kActiveSequenceCount> ActiveSequenceTable();
// The sequence the cut-scene screen shows; null when none.
sSequence* CutsceneScreenSequence();
// Copied by the next LoadSequence into its skip guard, then reset to 0.
void SetNextSequenceSkipGuard(uint8_t frames);
uint8_t NextSequenceSkipGuard();

// Once a frame, first of the running world's updates: the pad's skip edges,
// then every active sequence in table order.
void SequenceUpdateAll();
// After a compaction of the resource heap: every block pointer of the
// active sequences follows its block.
void SequenceFixUpAll();
// The resource manager's way to SequenceFixUpAll.
class cSequenceHeapPointers final : public iSequenceHeapPointers {
public:
    void FixupAfterCompaction() override { SequenceFixUpAll(); }
};
uint32_t SequenceUpdateCount();
// Loads refused because the active table was full, since program start.
uint32_t SequenceLoadsRefused();

// Names a test gives here open as missing files (the probe's "missing" run).
void SetSequenceFilesMissing(std::span<const std::string_view> names);
void ClearSequenceFilesMissing();
