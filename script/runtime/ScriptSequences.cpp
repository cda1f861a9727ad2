#include "script/runtime/ScriptSequences.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/SequenceScreen.h"

namespace {

constexpr int32_t kScreenApp = iSequenceScreen::kAppId;
constexpr uint16_t kSkipMask = 3075;
constexpr uint16_t kHoldMask = 8;
// The back key skips a held scene like a held touch.
constexpr int32_t kBackKey = 0;
constexpr int32_t kCue = 26;
constexpr int32_t kNormalEnd = 27;
constexpr int32_t kSkipEnd = 28;
constexpr int32_t kHoldEnd = 29;
constexpr size_t kBlockAlign = 32;

std::array<sSequence*, kActiveSequenceCount> gActive{};
std::array<uint32_t, kActiveSequenceCount> gActiveSerial{};
uint32_t gNextSerial = 1;
sSequence* gScreenSequence = nullptr;
// A scene that went before the screen it asked for came: the screen it
// would have gone back to, or -1. Unless another scene takes the screen
// meanwhile, or another screen is asked for in its place (a death or
// arrest asks for its own), the scene screen goes back to it once it is up;
// else it would stand over play after the scene is over.
int32_t gStrandedReturnApp = -1;
uint8_t gNextSkipGuard = 0;
uint32_t gUpdates = 0;
uint32_t gRefusedLoads = 0;

// Plays of refused slots, each with the update count at which it was
// asked; it is delivered by the first later SequenceUpdateAll.
struct sRefusedPlay {
    cScriptSequenceBase* owner = nullptr;
    uint32_t askedAt = 0;
};
constexpr size_t kRefusedPlayLimit = 16;
std::array<sRefusedPlay, kRefusedPlayLimit> gRefusedPlays{};
bool gSkipEdge = false;
bool gHoldEdge = false;
std::vector<std::string> gMissingNames;

// ---- reading ----

class cByteReader {
public:
    explicit cByteReader(std::span<const uint8_t> bytes) : mBytes(bytes) {}
    bool Take(void* out, size_t length) {
        if (length > mBytes.size() - mOffset) return false;
        if (length != 0) std::memcpy(out, mBytes.data() + mOffset, length);
        mOffset += length;
        return true;
    }
    bool Skip(size_t length) {
        if (length > mBytes.size() - mOffset) return false;
        mOffset += length;
        return true;
    }
    bool Int(int32_t& value) { return Take(&value, sizeof value); }
    size_t Left() const { return mBytes.size() - mOffset; }

private:
    std::span<const uint8_t> mBytes;
    size_t mOffset = 0;
};

size_t Round(size_t size) { return (size + 7) & ~size_t{7}; }

void* AllocateBlock(size_t size) {
    if (cMemoryManager* heap = cMemoryManager::DefaultHeap()) {
        if (size <= UINT32_MAX) {
            if (void* block = heap->Allocate(static_cast<uint32_t>(size))) {
                heap->MarkRelocatable(block);
                return block;
            }
        }
        return nullptr;
    }
    return ::operator new(size, std::align_val_t{kBlockAlign}, std::nothrow);
}

void FreeBlock(void* block) {
    if (block == nullptr) return;
    cMemoryManager* heap = cMemoryManager::DefaultHeap();
    if (heap != nullptr && heap->Contains(block)) {
        heap->Free(block);
    } else {
        ::operator delete(block, std::align_val_t{kBlockAlign});
    }
}

// The size of a track array; counts were checked against the file, so a
// count times its record cannot exceed the file's own size.
struct sLayout {
    size_t keyBytes = 0;
    int32_t layerKeys = 0, spriteKeys = 0, textKeys = 0, skipKeys = 0, fadeKeys = 0;
};

// Walks the track blocks without copying, checking each count against the
// bytes left.
bool MeasureTracks(cByteReader reader, const sSeqFileHeader& h, sLayout& layout, std::string& error) {
    const auto counted = [&](int32_t count, size_t record, size_t header, int32_t& total) {
        for (int32_t track = 0; track < count; ++track) {
            int32_t n = 0;
            if (!reader.Skip(header - 4) || !reader.Int(n)) return false;
            if (n < 0 || static_cast<size_t>(n) > reader.Left() / record) return false;
            reader.Skip(static_cast<size_t>(n) * record);
            total += n;
        }
        return true;
    };
    if (!reader.Skip(static_cast<size_t>(h.cameraKeyCount) * sizeof(sSeqCameraKey) +
                     static_cast<size_t>(h.eventCount) * sizeof(sSeqEvent)) ||
        !counted(h.layerTrackCount, sizeof(sSeqLayerKey), 8, layout.layerKeys) ||
        !counted(h.spriteTrackCount, sizeof(sSeqSpriteKey), 12, layout.spriteKeys) ||
        !counted(h.textTrackCount, sizeof(sSeqTextKey), 4, layout.textKeys) ||
        !counted(h.skipTrackCount, sizeof(sSeqSkipKey), 4, layout.skipKeys) ||
        !counted(h.fadeTrackCount, sizeof(sSeqFadeKey), 4, layout.fadeKeys)) {
        error = "a track runs past the end of the file";
        return false;
    }
    return true;
}

// Frames past about 200 days either way are held there, so the player's
// differences of two frames and sums of a frame and a few more never
// overflow.
constexpr int32_t kFrameLimit = 1 << 29;

template <class tKey>
void ClampFrames(tKey* keys, int32_t count) {
    for (int32_t i = 0; i < count; ++i) keys[i].frame = std::clamp(keys[i].frame, -kFrameLimit, kFrameLimit);
}

template <class T>
T* Carve(std::byte*& cursor, size_t count) {
    T* result = reinterpret_cast<T*>(cursor);
    cursor += Round(count * sizeof(T));
    return result;
}

}  // namespace

bool ReadSequenceFile(std::span<const uint8_t> bytes, sSeqFileData& data, std::string& error) {
    data = sSeqFileData{};
    cByteReader reader(bytes);
    sSeqFileHeader h{};
    if (!reader.Take(&h, sizeof h)) {
        error = "shorter than its header";
        return false;
    }
    const int32_t counts[] = {h.cameraKeyCount, h.eventCount,     h.layerTrackCount, h.spriteTrackCount,
                              h.textTrackCount, h.skipTrackCount, h.fadeTrackCount};
    for (int32_t count : counts) {
        if (count < 0 || static_cast<size_t>(count) > reader.Left() / 4) {
            error = "a count is negative or larger than the file";
            return false;
        }
    }
    if (static_cast<size_t>(h.cameraKeyCount) > reader.Left() / sizeof(sSeqCameraKey) ||
        static_cast<size_t>(h.eventCount) >
            (reader.Left() - static_cast<size_t>(h.cameraKeyCount) * sizeof(sSeqCameraKey)) / sizeof(sSeqEvent)) {
        error = "the camera keys or events run past the end of the file";
        return false;
    }
    sLayout layout;
    if (!MeasureTracks(reader, h, layout, error)) return false;

    // A picture without fade tracks gets one of three keys.
    const bool addFade = h.fadeTrackCount == 0 && (layout.layerKeys > 0 || layout.spriteKeys > 0);
    const int32_t fadeTracks = addFade ? 1 : h.fadeTrackCount;
    const int32_t fadeKeyCount = addFade ? 3 : layout.fadeKeys;
    const size_t size = Round(static_cast<size_t>(h.cameraKeyCount) * sizeof(sSeqCameraKey)) +
                        Round(static_cast<size_t>(h.eventCount) * sizeof(sSeqEvent)) +
                        Round(static_cast<size_t>(h.layerTrackCount) * sizeof(sSeqLayerTrack)) +
                        Round(static_cast<size_t>(h.spriteTrackCount) * sizeof(sSeqSpriteTrack)) +
                        Round(static_cast<size_t>(h.textTrackCount) * sizeof(sSeqTextTrack)) +
                        Round(static_cast<size_t>(h.skipTrackCount) * sizeof(sSeqKeyTrack)) +
                        Round(static_cast<size_t>(fadeTracks) * sizeof(sSeqKeyTrack)) +
                        Round(static_cast<size_t>(layout.layerKeys) * sizeof(sSeqLayerKey)) +
                        Round(static_cast<size_t>(layout.spriteKeys) * sizeof(sSeqSpriteKey)) +
                        Round(static_cast<size_t>(layout.textKeys) * sizeof(sSeqTextKey)) +
                        Round(static_cast<size_t>(layout.skipKeys) * sizeof(sSeqSkipKey)) +
                        Round(static_cast<size_t>(fadeKeyCount) * sizeof(sSeqFadeKey));
    if (size == 0) {
        data.header = h;
        return true;
    }
    void* block = AllocateBlock(size);
    if (block == nullptr) {
        error = "no room for its blocks";
        return false;
    }
    std::byte* cursor = static_cast<std::byte*>(block);
    data.header = h;
    data.block = block;
    data.cameraKeys = Carve<sSeqCameraKey>(cursor, static_cast<size_t>(h.cameraKeyCount));
    data.events = Carve<sSeqEvent>(cursor, static_cast<size_t>(h.eventCount));
    data.layers = Carve<sSeqLayerTrack>(cursor, static_cast<size_t>(h.layerTrackCount));
    data.sprites = Carve<sSeqSpriteTrack>(cursor, static_cast<size_t>(h.spriteTrackCount));
    data.texts = Carve<sSeqTextTrack>(cursor, static_cast<size_t>(h.textTrackCount));
    data.skips = Carve<sSeqKeyTrack>(cursor, static_cast<size_t>(h.skipTrackCount));
    data.fades = Carve<sSeqKeyTrack>(cursor, static_cast<size_t>(fadeTracks));
    auto* layerKeys = Carve<sSeqLayerKey>(cursor, static_cast<size_t>(layout.layerKeys));
    auto* spriteKeys = Carve<sSeqSpriteKey>(cursor, static_cast<size_t>(layout.spriteKeys));
    auto* textKeys = Carve<sSeqTextKey>(cursor, static_cast<size_t>(layout.textKeys));
    auto* skipKeys = Carve<sSeqSkipKey>(cursor, static_cast<size_t>(layout.skipKeys));
    auto* fadeKeys = Carve<sSeqFadeKey>(cursor, static_cast<size_t>(fadeKeyCount));
    data.cameraKeyCount = h.cameraKeyCount;
    data.eventCount = h.eventCount;
    data.layerCount = h.layerTrackCount;
    data.spriteCount = h.spriteTrackCount;
    data.textCount = h.textTrackCount;
    data.skipCount = h.skipTrackCount;
    data.fadeCount = fadeTracks;

    // Everything was measured, so these reads cannot come up short.
    reader.Take(data.cameraKeys, static_cast<size_t>(h.cameraKeyCount) * sizeof(sSeqCameraKey));
    reader.Take(data.events, static_cast<size_t>(h.eventCount) * sizeof(sSeqEvent));
    ClampFrames(data.cameraKeys, h.cameraKeyCount);
    ClampFrames(data.events, h.eventCount);
    int32_t earliest = -1, latest = -1;
    const auto note = [&](int32_t first, int32_t last) {
        if (earliest < 0 || first < earliest) earliest = first;
        if (last > latest) latest = last;
    };
    for (int32_t i = 0; i < h.layerTrackCount; ++i) {
        sSeqLayerTrack& track = *new (&data.layers[i]) sSeqLayerTrack{};
        reader.Int(track.layer);
        reader.Int(track.keyCount);
        track.keys = layerKeys;
        track.usable = track.layer >= 0 && track.layer < kSeqLayerLimit;
        reader.Take(layerKeys, static_cast<size_t>(track.keyCount) * sizeof(sSeqLayerKey));
        ClampFrames(layerKeys, track.keyCount);
        if (track.keyCount > 0) note(layerKeys[0].frame, layerKeys[track.keyCount - 1].frame);
        layerKeys += track.keyCount;
    }
    for (int32_t i = 0; i < h.spriteTrackCount; ++i) {
        sSeqSpriteTrack& track = *new (&data.sprites[i]) sSeqSpriteTrack{};
        reader.Int(track.sprite);
        reader.Int(track.kind);
        reader.Int(track.keyCount);
        track.keys = spriteKeys;
        track.usable = track.sprite >= 0 && i < kSeqSpriteLimit;
        reader.Take(spriteKeys, static_cast<size_t>(track.keyCount) * sizeof(sSeqSpriteKey));
        ClampFrames(spriteKeys, track.keyCount);
        if (track.keyCount > 0) {
            const int32_t first = spriteKeys[0].frame;
            const int32_t last = spriteKeys[track.keyCount - 1].frame;
            if (data.spriteFirstFrame < 0 || first < data.spriteFirstFrame) data.spriteFirstFrame = first;
            if (last > data.spriteLastFrame) data.spriteLastFrame = last;
            // The last key counts only for a track that moves.
            note(first, track.keyCount > 1 ? last : first);
        }
        spriteKeys += track.keyCount;
    }
    for (int32_t i = 0; i < h.textTrackCount; ++i) {
        sSeqTextTrack& track = *new (&data.texts[i]) sSeqTextTrack{};
        reader.Int(track.keyCount);
        track.keys = textKeys;
        reader.Take(textKeys, static_cast<size_t>(track.keyCount) * sizeof(sSeqTextKey));
        ClampFrames(textKeys, track.keyCount);
        textKeys += track.keyCount;
    }
    const auto keyTracks = [&](sSeqKeyTrack* tracks, int32_t count, auto*& keys) {
        for (int32_t i = 0; i < count; ++i) {
            sSeqKeyTrack& track = *new (&tracks[i]) sSeqKeyTrack{};
            reader.Int(track.keyCount);
            track.keys = keys;
            reader.Take(keys, static_cast<size_t>(track.keyCount) * sizeof(*keys));
            ClampFrames(keys, track.keyCount);
            keys += track.keyCount;
        }
    };
    keyTracks(data.skips, h.skipTrackCount, skipKeys);
    if (addFade) {
        sSeqKeyTrack& track = *new (&data.fades[0]) sSeqKeyTrack{};
        track.keyCount = 3;
        track.keys = fadeKeys;
        fadeKeys[0] = {0, 0, 0, {}};
        fadeKeys[1] = {earliest, 1, 30, {}};
        fadeKeys[2] = {latest, 0, 30, {}};
    } else {
        keyTracks(data.fades, h.fadeTrackCount, fadeKeys);
    }
    return true;
}

void FreeSequenceFile(sSeqFileData& data) {
    FreeBlock(data.block);
    data = sSeqFileData{};
}

int32_t SequenceFadeValue(const sSeqKeyTrack& track, int32_t frame) {
    const auto* keys = static_cast<const sSeqFadeKey*>(track.keys);
    const sSeqFadeKey* inForce = nullptr;
    for (int32_t i = 0; i < track.keyCount && keys[i].frame <= frame; ++i) inForce = &keys[i];
    if (inForce == nullptr) return 4096;
    int32_t c = 4096;
    if (inForce->duration != 0) {
        const int64_t elapsed = static_cast<int64_t>(frame) - inForce->frame;
        c = static_cast<int32_t>(std::clamp<int64_t>(elapsed * 4096 / inForce->duration, 0, 4096));
    }
    return inForce->fadeIn != 0 ? c : 4096 - c;
}

int32_t sSequence::FirstEventFrame(int32_t id) const {
    for (int32_t i = 0; i < data.eventCount; ++i) {
        if (data.events[i].id == id) return data.events[i].frame;
    }
    return -1;
}

// ---- playback ----

namespace {

cPlayer* Player0() { return GetPlayer(0).Player(); }

bool ScreenCurrent() { return CurrentScreen().GetCurrentAppId() == kScreenApp; }
// The screen is current, or nobody waits for it to come.
bool ScreenNotBlocking() { return ScreenCurrent() || CurrentScreen().RequestedAppId() != kScreenApp; }
// The screen was asked for and has not come yet.
bool ScreenStillComing() { return !ScreenCurrent() && CurrentScreen().RequestedAppId() == kScreenApp; }
bool PlayerFading() { return IsFading(GetPlayer(0), true, true); }

using tEventSlots = std::array<sSequence::sEventSlot, sSequence::kEventSlots>;

bool IsArmedLive(const tEventSlots& events, int32_t id) {
    const sSequence::sEventSlot& event = events[static_cast<size_t>(id)];
    return event.armed != 0 && event.handle.IsLive();
}

bool SameHandle(const sCallbackHandle& a, const sCallbackHandle& b) {
    return a.receiver.Proxy() == b.receiver.Proxy() && a.Index() == b.Index();
}

// The scene armed a cue of its own (an id below the fixed ones) that the
// file has no event for: a missing, empty or malformed file, or one made
// without it.
bool LacksArmedCue(const tEventSlots& events, const sSeqFileData& data) {
    for (int32_t id = 0; id < kCue; ++id) {
        if (!IsArmedLive(events, id)) continue;
        bool found = false;
        for (int32_t e = 0; e < data.eventCount && !found; ++e) found = data.events[e].id == id;
        if (!found) return true;
    }
    return false;
}

// The end event of a scene. A scene that binds 28 with 27 and sends 29
// down a skip path relies on 29 doing what the cues it did not see would
// have done: it ends through 29 whenever it was not played through (held,
// tapped, or a cue it armed missing from the file). Any other scene: 29 on
// a hold, 28 (else 27) on a skip, 27 on a played end, and 28 there only
// for a missing or empty file that left 27 unarmed.
int32_t ChooseEndEvent(const tEventSlots& events, bool hold, bool skipped, bool emptyFile, bool lacksCue) {
    const bool skipPath = IsArmedLive(events, kHoldEnd) && IsArmedLive(events, kNormalEnd) &&
                          IsArmedLive(events, kSkipEnd) &&
                          SameHandle(events[kNormalEnd].handle, events[kSkipEnd].handle);
    if (skipPath && (hold || skipped || lacksCue)) return kHoldEnd;
    if (hold && IsArmedLive(events, kHoldEnd)) return kHoldEnd;
    if (skipped && IsArmedLive(events, kSkipEnd)) return kSkipEnd;
    if (IsArmedLive(events, kNormalEnd)) return kNormalEnd;
    if (!skipped && emptyFile && IsArmedLive(events, kSkipEnd)) return kSkipEnd;
    return -1;
}

void FireSlot(const sSequence::sEventSlot& event) {
    if (event.armed == 0 || !event.handle.IsLive()) return;
    if (auto* receiver = event.handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(event.handle.Index());
}

bool IsAlive(const sSequence* sequence, int32_t entry, uint32_t serial) {
    return entry >= 0 && entry < kActiveSequenceCount && gActive[static_cast<size_t>(entry)] == sequence &&
           gActiveSerial[static_cast<size_t>(entry)] == serial;
}

// The playback of one sequence. Every call that may run a script callback
// answers whether the sequence still exists; a false answer ends the
// caller's work on it at once.
class cSequencePlayer {
public:
    explicit cSequencePlayer(sSequence& s)
        : mSeq(s), mEntry(s.tableEntry), mSerial(s.serial), mPlay(s.playSerial) {}

    bool Alive() const { return IsAlive(&mSeq, mEntry, mSerial); }
    // Still the same play: not freed, not stopped, not played anew by a
    // callback. Anything less ends this player's work on it.
    bool Live() const { return Alive() && mSeq.playing != 0 && mSeq.playSerial == mPlay; }

    bool Fire(int32_t id) {
        if (!mSeq.IsArmedLive(id)) return true;
        if (id == kCue) {
            if (mSeq.cue26Delivered != 0) return true;
            mSeq.cue26Delivered = 1;
        }
        const sCallbackHandle handle = mSeq.events[static_cast<size_t>(id)].handle;
        if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
        return Live();
    }

    // Fires the events from the event index whose frame is at or before
    // frame; ids outside 0-31 are passed over.
    bool FireEventsUpTo(int32_t frame) {
        while (mSeq.eventIndex >= 0 && mSeq.eventIndex < mSeq.data.eventCount &&
               mSeq.data.events[mSeq.eventIndex].frame <= frame) {
            const int32_t id = mSeq.data.events[mSeq.eventIndex].id;
            ++mSeq.eventIndex;
            if (id >= 0 && id < sSequence::kEventSlots && !Fire(id)) return false;
        }
        return true;
    }

    // A cue 26 of the file that a jump passed and nothing delivered yet.
    bool DeliverCueIfPassed(int32_t frame) {
        if (mSeq.cue26Delivered != 0 || !mSeq.IsArmedLive(kCue)) return true;
        const int32_t cue = mSeq.FirstEventFrame(kCue);
        if (cue < 0 || cue > frame) return true;
        return Fire(kCue);
    }
    // Before any end that came without the cue (a missing, empty or
    // cue-less file, or a jump past it): a scene that goes on only at 26
    // still goes on.
    bool DeliverCueBeforeEnd() {
        if (mSeq.cue26Delivered != 0 || !mSeq.IsArmedLive(kCue)) return true;
        return Fire(kCue);
    }

    void CameraStep();
    void UpdateTracks(int32_t frame);
    bool CatchUp(bool camera, bool events);
    // Answers jumped; alive is cleared when the sequence went away.
    bool HandleSkip(bool& alive);
    bool End();
    bool Update();

private:
    sSequence& mSeq;
    int32_t mEntry;
    uint32_t mSerial;
    uint32_t mPlay;
    int32_t mJumpTarget = -1;
};

void ApplyHeading(sSeqCameraKey& key, const cBaseCam& camera) {
    key.x = camera.GetPosition().x;
    key.y = camera.GetPosition().y;
    key.z = camera.GetPosition().z;
    key.yaw = static_cast<uint16_t>(-16384 - static_cast<int32_t>(camera.GetHeading()));
    key.secondAngle = static_cast<int16_t>(camera.GetPitch());
}

sFixedVector KeyPosition(const sSeqCameraKey& key) { return {key.x, key.y, key.z}; }
// The script camera takes its aim as pitch and heading while it has no
// entity to look at.
sFixedVector KeyAim(const sSeqCameraKey& key) {
    return {key.secondAngle, -static_cast<int32_t>(key.yaw) - 16384, 0};
}

void cSequencePlayer::CameraStep() {
    const int32_t count = mSeq.data.cameraKeyCount;
    if (mSeq.cameraKey >= 0 && mSeq.cameraKey < count &&
        mSeq.cameraFrame == mSeq.data.cameraKeys[mSeq.cameraKey].frame) {
        sSeqCameraKey& k = mSeq.data.cameraKeys[mSeq.cameraKey];
        sSeqCameraKey* n = mSeq.cameraKey + 1 < count ? &mSeq.data.cameraKeys[mSeq.cameraKey + 1] : nullptr;
        cPlayer* player = Player0();
        const bool kGame = k.type == 1 || k.type == 2;
        cBaseCam* camera = player != nullptr ? player->CamManager().GetCamera() : nullptr;
        if (mSeq.cameraKey == 0 && kGame && camera != nullptr) ApplyHeading(k, *camera);
        if (n != nullptr && (n->type == 1 || n->type == 2) && n->transition != 1 && player != nullptr) {
            if (n->type == 1) {
                n->secondAngle = static_cast<int16_t>(n->secondAngle + player->GetHeading());
                n->type = 2;
            }
            if (cBaseCam* follow = player->CamManager().MakeCameraFor(player, true, n->secondAngle)) {
                const int16_t angle = n->secondAngle;
                ApplyHeading(*n, *follow);
                n->secondAngle = angle;
                delete follow;
            }
            k.actor = 1;
            mSeq.actors[0].Assign(player);
        }
        if (kGame && n == nullptr) {
            if (player != nullptr) {
                player->CamManager().FollowTarget(player, 0, true, k.secondAngle, k.type == 1 && k.transition == 1,
                                                  true);
            }
        } else if (mSeq.holdSkipRequest == 0 || mSeq.caughtUp != 0) {
            const PlayerIndexHandle handle = GetPlayer(0);
            cEntity* actor = k.actor >= 1 && k.actor <= sSequence::kActorSlots
                                 ? mSeq.actors[static_cast<size_t>(k.actor - 1)].Get<cEntity>()
                                 : nullptr;
            const bool nextMoves = n != nullptr && n->transition != 1;
            const int32_t span = n != nullptr ? n->frame - k.frame : 0;
            // A cut into the last key keeps its own transition as the kind.
            const int32_t cutKind = n != nullptr ? n->transition : k.transition;
            if (k.actor >= 1 && k.actor <= sSequence::kActorSlots && actor != nullptr && actor->IsAlive()) {
                const Entity target(actor);
                if (k.transition == 1) {
                    SetSequenceCameraOnEntity(handle, KeyPosition(k), target, 0, cutKind, k.secondAngle, k.yaw);
                }
                if (nextMoves) {
                    SetSequenceCameraOnEntity(handle, KeyPosition(*n), target, span, n->transition, n->secondAngle,
                                              n->yaw);
                }
            } else {
                const bool lostActor = k.actor >= 1 && k.actor <= sSequence::kActorSlots;
                if (lostActor || k.transition == 1) {
                    SetSequenceCamera(handle, KeyPosition(k), KeyAim(k), KeyAim(k), 0,
                                      lostActor ? k.transition : cutKind);
                }
                if (nextMoves) {
                    SetSequenceCamera(handle, KeyPosition(*n), KeyAim(*n), KeyAim(*n), span, n->transition);
                }
            }
        }
        if (mSeq.cameraKey + 1 < count) ++mSeq.cameraKey;
    }
    ++mSeq.cameraFrame;
}

// The fraction (4096 = 1) of the way from K to N at frame.
int64_t Fraction(int32_t interpolation, int32_t frame, int32_t kFrame, int32_t nFrame) {
    const int64_t span = static_cast<int64_t>(nFrame) - kFrame;
    const int64_t t = span == 0 ? 0 : (static_cast<int64_t>(frame) - kFrame) * 4096 / span;
    const auto angle = [](int64_t value) { return static_cast<int32_t>(static_cast<uint16_t>(value)); };
    if (interpolation == 1) return 0;
    if (interpolation < 2) return t;
    if (interpolation == 3) return FixedSin(angle(t * 4));
    if (interpolation == 4) return FixedSin(angle(t * 4 - 16384));
    return FixedSin(angle(t * 8 - 16384)) / 2;
}

int32_t Move(int32_t from, int32_t to, int32_t interpolation, int32_t frame, int32_t kFrame, int32_t nFrame) {
    const int64_t delta = static_cast<int64_t>(to) - from;
    const int64_t span = static_cast<int64_t>(nFrame) - kFrame;
    if (interpolation != 1 && interpolation < 2) {
        // Linear runs straight on the difference; a zero span stays on K.
        if (span == 0) return from;
        return static_cast<int32_t>(from + delta * (static_cast<int64_t>(frame) - kFrame) / span);
    }
    return static_cast<int32_t>(from + Fraction(interpolation, frame, kFrame, nFrame) * delta / 4096);
}

template <class tKey>
int32_t KeyAt(const tKey* keys, int32_t count, int32_t frame) {
    int32_t found = -1;
    for (int32_t i = 0; i < count && keys[i].frame <= frame; ++i) found = i;
    return found;
}

void cSequencePlayer::UpdateTracks(int32_t f) {
    for (int32_t t = 0; t < mSeq.data.layerCount; ++t) {
        sSeqLayerTrack& track = mSeq.data.layers[t];
        if (!track.usable) continue;
        const int32_t ki = KeyAt(track.keys, track.keyCount, f);
        if (ki < 0) continue;
        const sSeqLayerKey& k = track.keys[ki];
        int32_t x = k.x, y = k.y;
        if (ki + 1 < track.keyCount) {
            const sSeqLayerKey& n = track.keys[ki + 1];
            x = Move(k.x, n.x, n.interpolation, f, k.frame, n.frame);
            y = Move(k.y, n.y, n.interpolation, f, k.frame, n.frame);
        }
        if (k.image != track.image) track.changes |= sSeqLayerTrack::kImageChanged;
        if (x != track.x || y != track.y) track.changes |= sSeqLayerTrack::kPositionChanged;
        if (k.visible != track.visible) track.changes |= sSeqLayerTrack::kVisibilityChanged | 1u;
        if (k.option != track.option) track.changes |= sSeqLayerTrack::kOptionChanged;
        if (std::memcmp(k.window, track.window, 4) != 0) track.changes |= sSeqLayerTrack::kWindowChanged;
        track.image = k.image;
        track.x = x;
        track.y = y;
        track.visible = k.visible;
        track.option = k.option;
        std::memcpy(track.window, k.window, 4);
        const int32_t ahead = KeyAt(track.keys, track.keyCount, f + 4);
        if (ahead >= 0 && track.keys[ahead].image != track.aheadImage) {
            track.aheadImage = track.keys[ahead].image;
            track.changes |= sSeqLayerTrack::kAheadImageChanged;
        }
    }
    for (int32_t t = 0; t < mSeq.data.spriteCount; ++t) {
        sSeqSpriteTrack& track = mSeq.data.sprites[t];
        if (!track.usable) continue;
        const int32_t ki = KeyAt(track.keys, track.keyCount, f);
        if (ki < 0) continue;
        const sSeqSpriteKey& k = track.keys[ki];
        int32_t x = k.x, y = k.y, opacity = k.opacity;
        if (ki + 1 < track.keyCount) {
            const sSeqSpriteKey& n = track.keys[ki + 1];
            x = Move(k.x, n.x, n.interpolation, f, k.frame, n.frame);
            y = Move(k.y, n.y, n.interpolation, f, k.frame, n.frame);
            if (n.holdOpacity == 0) opacity = Move(k.opacity, n.opacity, 0, f, k.frame, n.frame);
        }
        if (x != track.x || y != track.y) track.changes |= sSeqSpriteTrack::kPositionChanged;
        if (k.visible != track.visible) track.changes |= sSeqSpriteTrack::kVisibilityChanged;
        if (k.option != track.option) track.changes |= sSeqSpriteTrack::kOptionChanged;
        if (opacity != track.opacity) track.changes |= sSeqSpriteTrack::kOpacityChanged;
        track.x = x;
        track.y = y;
        track.visible = k.visible;
        track.option = k.option;
        track.opacity = opacity;
    }
    for (int32_t t = 0; t < mSeq.data.textCount; ++t) {
        sSeqTextTrack& track = mSeq.data.texts[t];
        const int32_t ki = KeyAt(track.keys, track.keyCount, f);
        if (ki < 0) continue;
        const sSeqTextKey& k = track.keys[ki];
        // A text id the text tables cannot hold shows nothing.
        const bool valid = k.textId >= 0 && k.textId < kSeqTextIdLimit;
        const int32_t id = valid ? k.textId : -1;
        const uint8_t shown = valid ? k.shown : 0;
        if (id != track.textId) track.changes |= sSeqTextTrack::kTextChanged;
        if (shown != track.shown) track.changes |= sSeqTextTrack::kVisibilityChanged;
        track.textId = id;
        track.shown = shown;
        track.wholeText = k.wholeText;
        track.positionMode = k.positionMode;
    }
}

void ResetTextTracks(sSequence& s) {
    for (int32_t t = 0; t < s.data.textCount; ++t) {
        sSeqTextTrack& track = s.data.texts[t];
        track.textId = -1;
        track.shown = 0;
        track.changes = 0;
    }
}

void ResetPictureTracks(sSequence& s) {
    for (int32_t t = 0; t < s.data.layerCount; ++t) {
        sSeqLayerTrack& track = s.data.layers[t];
        track = sSeqLayerTrack{track.layer, track.keyCount, track.keys, track.usable};
    }
    for (int32_t t = 0; t < s.data.spriteCount; ++t) {
        sSeqSpriteTrack& track = s.data.sprites[t];
        track = sSeqSpriteTrack{track.sprite, track.kind, track.keyCount, track.keys, track.usable};
    }
    ResetTextTracks(s);
}

bool cSequencePlayer::CatchUp(bool camera, bool events) {
    if (camera) {
        while (mSeq.cameraFrame < mSeq.currentFrame) {
            CameraStep();
            AlignCameraBehindPlayer(GetPlayer(0), 1);
        }
        mSeq.caughtUp = 1;
    }
    if (events && mSeq.eventFrame < mSeq.currentFrame) {
        const int32_t upTo = mSeq.currentFrame - 1;
        mSeq.eventFrame = mSeq.currentFrame;
        if (!FireEventsUpTo(upTo)) return false;
    }
    return true;
}

bool cSequencePlayer::HandleSkip(bool& alive) {
    alive = true;
    if (mSeq.data.skipCount <= 0) return false;
    const sSeqKeyTrack& track = mSeq.data.skips[0];
    const auto* keys = static_cast<const sSeqSkipKey*>(track.keys);
    const int32_t f = mSeq.currentFrame;
    int32_t nextSkip = -1, endPoint = -1;
    bool tapSkippable = true, holdAllowed = true;
    bool camNow = true, eventsNow = true, camNext = true, eventsNext = true;
    for (int32_t i = 0; i < track.keyCount; ++i) {
        if (keys[i].kind == 2) endPoint = keys[i].frame;
    }
    const int32_t ki = KeyAt(keys, track.keyCount, f);
    if (track.keyCount > 0) {
        if (ki < 0) {
            nextSkip = keys[0].frame;
            tapSkippable = false;
            camNow = keys[0].catchUpCamera != 0;
        } else if (keys[ki].kind == 2) {
            tapSkippable = holdAllowed = false;
            camNow = keys[ki].catchUpCamera != 0;
            eventsNow = keys[ki].catchUpEvents != 0;
        } else {
            tapSkippable = keys[ki].tapSkippable != 0;
            holdAllowed = keys[ki].kind == 1;
            camNow = keys[ki].catchUpCamera != 0;
            eventsNow = keys[ki].catchUpEvents != 0;
            if (ki + 1 < track.keyCount) {
                nextSkip = keys[ki + 1].frame;
                camNext = keys[ki + 1].catchUpCamera != 0;
                eventsNext = keys[ki + 1].catchUpEvents != 0;
            }
        }
    }
    if (!(alive = CatchUp(camNow && mSeq.cameraFrame < f, eventsNow))) return false;

    const bool screenFree = ScreenNotBlocking() && !PlayerFading();
    // The hold counter follows the touch whatever the segment allows.
    if (TouchInput().DownCount() > 0) {
        if (mSeq.touchHoldFrames < sSequence::kHoldFrames) ++mSeq.touchHoldFrames;
        mSeq.touchX = TouchInput().X();
        mSeq.touchY = TouchInput().Y();
    } else {
        mSeq.touchHoldFrames = 0;
    }
    if (mSeq.skipGuard == 0 && holdAllowed && screenFree) {
        if (KeyInput().IsKeyJustPressed(kBackKey) || mSeq.touchHoldFrames == sSequence::kHoldFrames ||
            gHoldEdge) {
            mSeq.holdSkipRequest = 1;
            mSeq.touchHoldFrames = 0;
            ClearCameraHold(GetPlayer(0));
        }
    }
    if (mSeq.holdSkipRequest == 0 && mSeq.tapSkipRequest == 0) {
        const bool screenTap = TouchInput().IsDownOnFirstTap();
        if (screenTap) TouchInput().ResetGestures();
        if (screenTap || gSkipEdge) {
            // A subtitle still being revealed is completed instead.
            if (ScreenCurrent() && SequenceScreen().IsTextRevealing()) {
                SequenceScreen().FinishTextReveal();
                return false;
            }
            if (tapSkippable) mSeq.tapSkipRequest = 1;
        }
    }
    if (mSeq.holdSkipRequest == 0 && mSeq.tapSkipRequest == 0) {
        // The overlay shows while a tap would skip.
        if (mSeq.skipGuard == 0 && screenFree && tapSkippable) {
            if (cSprite* sprite = mSeq.subtitleSprite.Get()) sprite->visible = 1;
        }
        return false;
    }
    const bool hold = mSeq.holdSkipRequest != 0;
    const int32_t target = hold ? endPoint : nextSkip;
    mJumpTarget = target;
    if (target < 0) {
        ++mSeq.currentFrame;
        return true;
    }
    if (target > mSeq.currentFrame) mSeq.skippedBy = hold ? sSequence::kHoldSkipped : sSequence::kTapSkipped;
    mSeq.currentFrame = target;
    if (!(alive = CatchUp(hold || camNext, hold ? eventsNow : eventsNext))) return false;
    if (!(alive = DeliverCueIfPassed(target))) return false;
    UpdateTracks(target);
    // A jump onto the end frame itself plays that frame before the end,
    // which still ends as the skip it is.
    return mSeq.endFrame == target + 1;
}

bool cSequencePlayer::End() {
    if (mSeq.ending != 0) return false;
    // A jump's catch-up brings the event frame up to it: the jump itself is
    // what tells a skipped play from one played through.
    const bool skipped = mSeq.currentFrame > mSeq.eventFrame || mSeq.tapSkipRequest != 0 ||
                         mSeq.holdSkipRequest != 0 || mSeq.skippedBy != sSequence::kNotSkipped;
    const bool held = mSeq.holdSkipRequest != 0 || mSeq.skippedBy == sSequence::kHoldSkipped;
    const int32_t endEvent =
        ChooseEndEvent(mSeq.events, held, skipped, mSeq.emptyFile != 0, LacksArmedCue(mSeq.events, mSeq.data));
    uint8_t armedEnds = 0;
    for (const int32_t id : {kNormalEnd, kSkipEnd, kHoldEnd}) {
        if (IsArmedLive(mSeq.events, id)) armedEnds |= static_cast<uint8_t>(1u << (id - kNormalEnd));
    }
    ScriptProbe().OnSceneEnded(mSeq.fileName, endEvent, mSeq.skippedBy, armedEnds);
    if (endEvent >= 0) {
        mSeq.ending = 1;
        const bool live = Fire(endEvent);
        if (!Alive()) return false;
        mSeq.ending = 0;
        // The callback played it anew: that play goes on.
        if (!live) return false;
    }

    if (mSeq.giveBackControl != 0) {
        const ScriptPlayer& player = GetScriptPlayer(0);
        player.SetCutsceneMode(false);
        player.SetControlLock(1, 1);
        player.SetControlState(true, true);
        EndScriptCameraShot(GetPlayer(0), 0, mSeq.restoreCamera);
    }
    mSeq.playing = 0;
    mSeq.currentFrame = mSeq.cameraKey = mSeq.eventIndex = -1;
    if (mSeq.repeat != 0) {
        if (gScreenSequence == &mSeq && ScreenCurrent()) SequenceScreen().ClearLayers();
        // The stored arguments, without a second log.
        mSeq.owner->PlaySequence(mSeq.slot, mSeq.headingId, mSeq.headingStyle, mSeq.widescreen != 0, true,
                                 mSeq.freeWhenEnded != 0, false);
        return Alive();
    }
    DeleteSprite(mSeq.subtitleSprite);
    if (gScreenSequence == &mSeq) {
        if (ScreenCurrent()) {
            SequenceScreen().ClearLayers();
            ResetPictureTracks(mSeq);
        }
        const int32_t app = mSeq.returnApp == -1 ? sSequence::kDefaultReturnApp : mSeq.returnApp;
        if (app != kScreenApp && app != sSequence::kNoReturnApp) {
            if (app != CurrentScreen().GetCurrentAppId()) {
                CurrentScreen().OpenApp(app);
            } else if (ScreenStillComing()) {
                gStrandedReturnApp = app;
            }
        }
        gScreenSequence = nullptr;
    }
    if (mSeq.audioStream != -1) {
        SoundManager().Radio().ClearStreamOverride();
        mSeq.audioStream = -1;
    }
    if (mSeq.freeWhenEnded != 0) {
        mSeq.owner->UnloadSequence(mSeq.slot);
        return false;
    }
    return true;
}

bool cSequencePlayer::Update() {
    if (mSeq.loaded == 0 || mSeq.playing == 0) return true;
    // The guard runs out with the played frames, skip points or not.
    if (mSeq.skipGuard != 0) --mSeq.skipGuard;
    bool alive = true;
    const bool jumped = HandleSkip(alive);
    if (!alive) return false;
    if (mSeq.currentFrame != -1 && mSeq.skipGuard == 0 && ScreenNotBlocking() && !PlayerFading()) {
        const auto ending = [&] {
            return mSeq.currentFrame > mSeq.endFrame ||
                   (jumped && (mJumpTarget < 0 || mSeq.endFrame <= mSeq.currentFrame + 1));
        };
        if (ending()) {
            // A cue nobody reached comes just before the end, which the
            // callback may move.
            if (!DeliverCueBeforeEnd()) return false;
            if (ending()) return End();
        }
    }
    // A callback may have freed, stopped or restarted it.
    if (!FireEventsUpTo(mSeq.eventFrame)) return false;
    ++mSeq.eventFrame;
    CameraStep();
    UpdateTracks(mSeq.currentFrame);
    mSeq.tapSkipRequest = mSeq.holdSkipRequest = mSeq.caughtUp = 0;
    ++mSeq.currentFrame;
    return true;
}

// Every text a text track newly shows from frame 0 to the end frame, in
// frame order and track order. The texts change only at their keys, so the
// walk goes from one key frame to the next.
void LogShownTexts(sSequence& s) {
    cSequencePlayer logger(s);
    const sSeqFileData& d = s.data;
    int64_t f = 0;
    while (f <= s.endFrame) {
        logger.UpdateTracks(static_cast<int32_t>(f));
        int64_t next = INT64_MAX;
        for (int32_t t = 0; t < d.textCount; ++t) {
            sSeqTextTrack& track = d.texts[t];
            if ((track.changes & sSeqTextTrack::kTextChanged) != 0 && track.textId >= 0 && track.shown != 0) {
                LogSequenceText(static_cast<uint16_t>(track.textId), 0);
            }
            track.changes = 0;
            // The key after the one in force is the track's next change.
            const int32_t after = KeyAt(track.keys, track.keyCount, static_cast<int32_t>(f)) + 1;
            if (after < track.keyCount && track.keys[after].frame > f) {
                next = std::min<int64_t>(next, track.keys[after].frame);
            }
        }
        f = next;
    }
}

int32_t FirstFreeEntry() {
    for (int32_t i = 0; i < kActiveSequenceCount; ++i) {
        if (gActive[static_cast<size_t>(i)] == nullptr) return i;
    }
    return -1;
}

bool IsNamedMissing(std::string_view name) {
    return std::find(gMissingNames.begin(), gMissingNames.end(), name) != gMissingNames.end();
}

}  // namespace

bool LoadSequenceFile(std::string_view name, sSeqFileData& data) {
    data = sSeqFileData{};
    const int length = static_cast<int>(name.size());
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes(IsNamedMissing(name) ? nullptr : RomArchive().LoadFile(name, &size));
    if (!bytes) {
        Trace("sequence %.*s: missing; it plays as an empty sequence", length, name.data());
        return false;
    }
    std::string error;
    if (!ReadSequenceFile({bytes.get(), size}, data, error)) {
        Trace("sequence %.*s: %s; it plays as an empty sequence", length, name.data(), error.c_str());
        return false;
    }
    return true;
}

// ---- cScriptSequenceBase ----

cScriptSequenceBase::cScriptSequenceBase(uint16_t capacity) : cScriptProcessBase(capacity), mHandler(*this, 0) {}

void cScriptSequenceBase::BindSlots(sSequence** slots, uint32_t count, uint16_t handlerCapacity) {
    mSlots = slots;
    mSlotCount = count;
    mHandler.SetCapacity(handlerCapacity);
}

cScriptSequenceBase::~cScriptSequenceBase() {
    DropRefusedPlay();
    for (uint32_t i = 0; i < mSlotCount; ++i) UnloadSequence(static_cast<int32_t>(i));
}

void cScriptSequenceBase::DropRefusedPlay() {
    mRefused = sRefusedSequence{};
    for (sRefusedPlay& play : gRefusedPlays) {
        if (play.owner == this) play = sRefusedPlay{};
    }
}

void cScriptSequenceBase::DeliverRefusedPlay() {
    // Copies: the callbacks may load, arm and play the refused slot anew.
    const tEventSlots events = mRefused.events;
    DropRefusedPlay();
    FireSlot(events[kCue]);
    const int32_t end = ChooseEndEvent(events, false, false, true, LacksArmedCue(events, sSeqFileData{}));
    if (end >= 0) FireSlot(events[static_cast<size_t>(end)]);
}

sSequence* cScriptSequenceBase::Slot(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= mSlotCount) return nullptr;
    sSequence* s = mSlots[index];
    return s != nullptr && s->loaded != 0 ? s : nullptr;
}

void cScriptSequenceBase::ClearSlot(int32_t index) {
    if (index >= 0 && static_cast<uint32_t>(index) < mSlotCount) mSlots[index] = nullptr;
}

int32_t cScriptSequenceBase::LoadSequence(std::string_view name, uint8_t mode) {
    int32_t slot = -1;
    for (uint32_t i = 0; i < mSlotCount && slot < 0; ++i) {
        if (mSlots[i] == nullptr) slot = static_cast<int32_t>(i);
    }
    const int32_t entry = slot < 0 ? -1 : FirstFreeEntry();
    if (slot >= 0 && entry < 0) {
        // A ninth sequence would never be stepped and never end.
        Trace("LoadSequence %.*s: all %d active sequences are in use; refused", static_cast<int>(name.size()),
              name.data(), kActiveSequenceCount);
        ++gRefusedLoads;
    }
    if (entry < 0) {
        // A fresh refused slot: what was armed on an earlier one is gone.
        DropRefusedPlay();
        return kRefusedSlot;
    }
    auto* s = new sSequence();
    s->owner = this;
    s->slot = slot;
    s->mode = mode;
    s->fileName.assign(name);
    s->tableEntry = entry;
    s->serial = gNextSerial++;
    gActive[static_cast<size_t>(entry)] = s;
    gActiveSerial[static_cast<size_t>(entry)] = s->serial;
    LoadSequenceFile(s->fileName, s->data);
    s->emptyFile = s->data.cameraKeyCount == 0 && s->data.eventCount == 0 ? 1 : 0;
    for (sSequence::sEventSlot& event : s->events) event.armed = 0;
    s->loaded = 1;
    iCurrentScreen& screen = CurrentScreen();
    if (screen.GetCurrentAppId() != kScreenApp && screen.RequestedAppId() != kScreenApp) {
        screen.OpenApp(kScreenApp);
        s->openedScreen = 1;
    }
    gScreenSequence = s;
    mSlots[slot] = s;
    s->skipGuard = gNextSkipGuard;
    gNextSkipGuard = 0;
    SetSequenceCallback(slot, 30, IgnoreHandle(false));
    SetSequenceCallback(slot, 31, IgnoreHandle(true));
    return slot;
}

void cScriptSequenceBase::SetSequenceCallback(int32_t index, int32_t eventId, const sCallbackHandle& handle) {
    if (index == kRefusedSlot && eventId >= 0 && eventId < sSequence::kEventSlots) {
        mRefused.events[static_cast<size_t>(eventId)].armed = 1;
        mRefused.events[static_cast<size_t>(eventId)].handle = handle;
        return;
    }
    sSequence* s = Slot(index);
    if (s == nullptr || eventId < 0 || eventId >= sSequence::kEventSlots) return;
    s->events[static_cast<size_t>(eventId)].armed = 1;
    s->events[static_cast<size_t>(eventId)].handle = handle;
}

void cScriptSequenceBase::PlaySequence(int32_t index, int32_t headingId, int32_t headingStyle, bool widescreen,
                                       bool repeat, bool freeWhenEnded, bool logTexts) {
    if (index == kRefusedSlot) {
        // Played as an empty file, at the next update; the player's control
        // is not taken, as no scene will give it back.
        if (mRefused.playPending != 0) return;
        const auto free = std::find_if(gRefusedPlays.begin(), gRefusedPlays.end(),
                                       [](const sRefusedPlay& play) { return play.owner == nullptr; });
        if (free == gRefusedPlays.end()) {
            Trace("PlaySequence: %zu plays of refused sequences wait already; %s gets no end",
                  kRefusedPlayLimit, ClassName().c_str());
            return;
        }
        *free = {this, gUpdates};
        mRefused.playPending = 1;
        return;
    }
    sSequence* s = Slot(index);
    if (s == nullptr) return;
    if (s->takeControl != 0) {
        const ScriptPlayer& player = GetScriptPlayer(0);
        player.SetCutsceneMode(true);
        player.SetControlLock(0, 1);
        player.SetControlState(false, false);
        BeginScriptCameraShot(GetPlayer(0), widescreen, 0);
    }
    s->playing = 1;
    ++s->playSerial;
    s->repeat = repeat ? 1 : 0;
    s->widescreen = widescreen ? 1 : 0;
    s->freeWhenEnded = freeWhenEnded ? 1 : 0;
    s->headingId = headingId;
    s->headingStyle = headingStyle;
    s->cameraFrame = s->eventFrame = s->currentFrame = 0;
    s->cue26Delivered = 0;
    s->tapSkipRequest = s->holdSkipRequest = s->caughtUp = 0;
    s->skippedBy = sSequence::kNotSkipped;
    const sSeqFileData& d = s->data;
    s->cameraKey = d.cameraKeyCount > 0 ? 0 : -1;
    s->endFrame = d.cameraKeyCount > 0 ? d.cameraKeys[d.cameraKeyCount - 1].frame : -1;
    s->eventIndex = 0;
    if (d.eventCount > 0) s->endFrame = std::max(s->endFrame, d.events[d.eventCount - 1].frame);
    const int32_t cue = s->FirstEventFrame(kCue);
    if (s->events[kCue].armed != 0 && cue >= 0) {
        s->endFrame = cue + 1;
        if (s->droppedKey < 0 && s->data.cameraKeyCount > 0) {
            s->droppedKey = s->data.cameraKeyCount - 1;
            s->data.cameraKeyCount = s->droppedKey;
            if (s->cameraKey >= s->data.cameraKeyCount) s->cameraKey = s->data.cameraKeyCount > 0 ? 0 : -1;
        }
    }
    if (d.layerCount > 0 && gScreenSequence == nullptr) {
        if (s->openedScreen == 0) {
            CurrentScreen().OpenApp(kScreenApp);
            s->openedScreen = 1;
        }
    } else if (d.layerCount > 0 && ScreenCurrent()) {
        ResetPictureTracks(*s);
    }
    if (logTexts && !repeat) {
        if (headingId != -1 && d.textCount > 0) {
            LogSequenceHeading(static_cast<uint16_t>(headingId), static_cast<uint8_t>(headingStyle), 0);
        }
        LogShownTexts(*s);
        ResetTextTracks(*s);
        ResetPictureTracks(*s);
    }
    cSequencePlayer(*s).CameraStep();
}

void cScriptSequenceBase::SetSequenceFlags(int32_t index, bool takeControl, bool giveBackControl) {
    if (sSequence* s = Slot(index)) {
        s->takeControl = takeControl ? 1 : 0;
        s->giveBackControl = giveBackControl ? 1 : 0;
    }
}

void cScriptSequenceBase::SetRestoreCameraAtEnd(int32_t index, bool restore) {
    if (sSequence* s = Slot(index)) s->restoreCamera = restore ? 1 : 0;
}

void cScriptSequenceBase::SetSequenceReturnApp(int32_t index, int32_t app) {
    if (sSequence* s = Slot(index)) s->returnApp = app;
}

void cScriptSequenceBase::SetSequenceAudio(int32_t index, int32_t stream) {
    sSequence* s = Slot(index);
    if (s == nullptr) return;
    s->audioStream = stream;
    SoundManager().Radio().SetStreamOverride(stream, 0);
}

void cScriptSequenceBase::SetSequenceEndMode(int32_t index, uint8_t mode) {
    if (sSequence* s = Slot(index)) s->mode = mode;
}

void cScriptSequenceBase::StopSequence(int32_t index) {
    if (index == kRefusedSlot) {
        if (mRefused.playPending != 0) DeliverRefusedPlay();
        return;
    }
    sSequence* s = Slot(index);
    if (s == nullptr || s->playing == 0 || s->ending != 0) return;
    cSequencePlayer(*s).End();
}

void cScriptSequenceBase::LogTextsAndUnload(int32_t index, int32_t headingId, int32_t headingStyle) {
    sSequence* s = Slot(index);
    if (s == nullptr) return;
    const sSeqFileData& d = s->data;
    s->endFrame = d.cameraKeyCount > 0 ? d.cameraKeys[d.cameraKeyCount - 1].frame : -1;
    if (d.eventCount > 0) s->endFrame = std::max(s->endFrame, d.events[d.eventCount - 1].frame);
    if (headingId != -1 && d.textCount > 0) {
        LogSequenceHeading(static_cast<uint16_t>(headingId), static_cast<uint8_t>(headingStyle), 0);
    }
    LogShownTexts(*s);
    UnloadSequence(index);
}

void cScriptSequenceBase::UnloadSequence(int32_t index) {
    if (index == kRefusedSlot) DropRefusedPlay();
    if (index < 0 || static_cast<uint32_t>(index) >= mSlotCount || mSlots[index] == nullptr) return;
    sSequence* s = mSlots[index];
    const int32_t app = s->returnApp == -1 ? sSequence::kDefaultReturnApp : s->returnApp;
    if (s->playing != 0 && ScreenCurrent()) {
        if (app != sSequence::kNoReturnApp) CurrentScreen().OpenApp(app);
    } else if (gScreenSequence == s && app != sSequence::kNoReturnApp && app != kScreenApp && ScreenStillComing()) {
        gStrandedReturnApp = app;
    }
    FreeSequenceFile(s->data);
    DeleteSprite(s->subtitleSprite);
    if (s->tableEntry >= 0 && gActive[static_cast<size_t>(s->tableEntry)] == s) {
        gActive[static_cast<size_t>(s->tableEntry)] = nullptr;
        gActiveSerial[static_cast<size_t>(s->tableEntry)] = 0;
    }
    if (gScreenSequence == s) gScreenSequence = nullptr;
    mSlots[index] = nullptr;
    delete s;
}

bool cScriptSequenceBase::HasCameraKeys(int32_t index) const {
    const sSequence* s = Slot(index);
    return s != nullptr && s->data.cameraKeyCount > 0;
}

void cScriptSequenceBase::SetFirstCamera(int32_t index, int32_t delay) {
    sSequence* s = Slot(index);
    if (s == nullptr || s->data.cameraKeyCount <= 0) return;
    const sSeqCameraKey& key = s->data.cameraKeys[0];
    int32_t kind = 1;
    if (delay != 0) {
        cPlayer* player = Player0();
        const cBaseCam* camera = player != nullptr ? player->CamManager().GetCamera() : nullptr;
        const int32_t pitch = camera != nullptr ? camera->GetPitch() : 0;
        kind = static_cast<uint16_t>(pitch - key.secondAngle) < 65357 ? 2 : 0;
    }
    SetSequenceCamera(GetPlayer(0), KeyPosition(key), KeyAim(key), KeyAim(key), delay, kind);
}

namespace {

// The camera key index rests on the last key once that key has run; with
// the dropped key back behind it, it moves on so the camera still reaches
// the restored key.
void StepOntoRestoredKey(sSequence& s) {
    if (s.cameraKey >= 0 && s.cameraKey + 1 == s.droppedKey &&
        s.data.cameraKeys[s.cameraKey].frame < s.cameraFrame) {
        s.cameraKey = s.droppedKey;
    }
}

}  // namespace

void cScriptSequenceBase::AddGameCameraTransition(int32_t index) {
    sSequence* s = Slot(index);
    if (s == nullptr || s->droppedKey < 0 || s->data.cameraKeyCount != s->droppedKey) return;
    ++s->data.cameraKeyCount;
    s->endFrame = s->data.cameraKeys[s->droppedKey].frame;
    StepOntoRestoredKey(*s);
}

void cScriptSequenceBase::SnapToEndCamera(int32_t index, int32_t delay) {
    sSequence* s = Slot(index);
    if (s == nullptr || s->droppedKey < 0) return;
    sSeqCameraKey& key = s->data.cameraKeys[s->droppedKey];
    key.frame = s->cameraFrame + delay + 1;
    key.transition = 1;
    s->data.cameraKeyCount = s->droppedKey + 1;
    s->endFrame = key.frame;
    StepOntoRestoredKey(*s);
}

int32_t cScriptSequenceBase::GetFramesLeft(int32_t index) const {
    const sSequence* s = Slot(index);
    return s != nullptr ? s->endFrame - s->cameraFrame : 0;
}

void cScriptSequenceBase::HideOverlaySprite(int32_t index) {
    sSequence* s = Slot(index);
    if (s == nullptr) return;
    if (cSprite* sprite = s->subtitleSprite.Get()) sprite->visible = 0;
    DeleteSprite(s->subtitleSprite);
}

void cScriptSequenceBase::MoveOverlaySprite(int32_t index) {
    const sSequence* s = Slot(index);
    if (s == nullptr) return;
    if (cSprite* sprite = s->subtitleSprite.Get()) {
        sprite->x = static_cast<int16_t>(kOverlayCornerX);
        sprite->y = static_cast<int16_t>(kOverlayCornerY);
    }
}

// ---- the global table ----

std::span<sSequence* const, kActiveSequenceCount> ActiveSequenceTable() { return gActive; }
sSequence* CutsceneScreenSequence() { return gScreenSequence; }
void SetNextSequenceSkipGuard(uint8_t frames) { gNextSkipGuard = frames; }
uint8_t NextSequenceSkipGuard() { return gNextSkipGuard; }

namespace {

void ReturnFromStrandedScreen() {
    if (gStrandedReturnApp == -1) return;
    // A death or arrest under way takes the screens over with its respawn.
    if (const cPlayer* player = Player0(); player != nullptr && player->RespawnSequence().IsRunning()) {
        gStrandedReturnApp = -1;
        return;
    }
    if (gScreenSequence == nullptr && ScreenStillComing()) return;
    if (gScreenSequence == nullptr && ScreenCurrent()) CurrentScreen().OpenApp(gStrandedReturnApp);
    gStrandedReturnApp = -1;
}

}  // namespace

void SequenceUpdateAll() {
    ++gUpdates;
    ReturnFromStrandedScreen();
    const uint16_t pressed = PadInput().JustPressedButtons(0);
    gSkipEdge = (pressed & kSkipMask) != 0;
    gHoldEdge = (pressed & kHoldMask) != 0;
    // Plays of refused slots asked before this update; the list is read
    // afresh each time, as a callback may delete a process or ask anew.
    for (sRefusedPlay& play : gRefusedPlays) {
        if (play.owner == nullptr || play.askedAt >= gUpdates) continue;
        cScriptSequenceBase* owner = play.owner;
        play = sRefusedPlay{};
        owner->DeliverRefusedPlay();
    }
    for (int32_t i = 0; i < kActiveSequenceCount; ++i) {
        if (sSequence* s = gActive[static_cast<size_t>(i)]) cSequencePlayer(*s).Update();
    }
}

void SequenceFixUpAll() {
    cMemoryManager* heap = cMemoryManager::DefaultHeap();
    if (heap == nullptr) return;
    for (sSequence* s : gActive) {
        if (s == nullptr || s->data.block == nullptr) continue;
        sSeqFileData& d = s->data;
        heap->FixupPointer(d.block);
        heap->FixupPointer(d.cameraKeys);
        heap->FixupPointer(d.events);
        heap->FixupPointer(d.layers);
        heap->FixupPointer(d.sprites);
        heap->FixupPointer(d.texts);
        heap->FixupPointer(d.skips);
        heap->FixupPointer(d.fades);
        for (int32_t i = 0; i < d.layerCount; ++i) heap->FixupPointer(d.layers[i].keys);
        for (int32_t i = 0; i < d.spriteCount; ++i) heap->FixupPointer(d.sprites[i].keys);
        for (int32_t i = 0; i < d.textCount; ++i) heap->FixupPointer(d.texts[i].keys);
        for (int32_t i = 0; i < d.skipCount; ++i) heap->FixupPointer(d.skips[i].keys);
        for (int32_t i = 0; i < d.fadeCount; ++i) heap->FixupPointer(d.fades[i].keys);
    }
}

uint32_t SequenceUpdateCount() { return gUpdates; }
uint32_t SequenceLoadsRefused() { return gRefusedLoads; }

void SetSequenceFilesMissing(std::span<const std::string_view> names) {
    gMissingNames.assign(names.begin(), names.end());
}

void ClearSequenceFilesMissing() { gMissingNames.clear(); }
