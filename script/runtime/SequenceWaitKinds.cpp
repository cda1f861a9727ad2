/*
 * Lists the callback handles armed on the event slots of script sequences, judges whether each can
 * still fire, and helps a caller bring such an event about. ListWaits walks the active sequences
 * first and then the slots of refused loads, which it finds through their owning processes. Each
 * row keeps the owner's process id, the event id in word and the slot number in dueFrame. The
 * Inject functions read those three fields back to find the sequence again, so they work only on
 * rows made here. They return the number of frames to allow for the event, or -1 when it cannot be
 * brought about.
 */
#include "script/runtime/SequenceWaitKinds.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/peds/PlayerInput.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"

namespace {

constexpr uint16_t kTapButton = 1;   // in the skip mask 3075
constexpr uint16_t kHoldButton = 8;  // the hold mask
// When armed, these two ids are still listed, but ListWaits rules them out itself and does not ask
// Judge.
constexpr int32_t kIgnoredA = 30;
constexpr int32_t kIgnoredB = 31;

// The frame of the first event with the id still ahead of the event index;
// -1 when none is.
int32_t FrameAhead(const sSequence& s, int32_t id) {
    // A negative index means no event has been passed yet, so the search starts at 0. With ids 5,
    // 7, 5, 9 and index 2, id 5 gives the frame of the third event, while id 7 gives -1 because it
    // lies behind.
    for (int32_t i = s.eventIndex < 0 ? 0 : s.eventIndex; i < s.data.eventCount; ++i) {
        if (s.data.events[i].id == id) return s.data.events[i].frame;
    }
    return -1;
}

class cSequenceEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "sequence event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        for (const sSequence* s : ActiveSequenceTable()) {
            // The table has gaps: an entry without a sequence is null.
            if (s == nullptr) continue;
            for (int32_t id = 0; id < sSequence::kEventSlots; ++id) {
                const sSequence::sEventSlot& slot = s->events[static_cast<size_t>(id)];
                if (slot.armed == 0) continue;
                sScriptWait* row = list.Add(slot.handle.receiver.Proxy(), slot.handle.Index());
                if (row == nullptr) continue;
                row->subject = "sequence " + s->fileName + " (slot " + std::to_string(s->slot) + "): event " +
                               std::to_string(id);
                row->ownerProcess = ScriptProbe().IdOf(*s->owner);
                row->word = static_cast<uint8_t>(id);
                // Here dueFrame holds the slot number, not a frame. SequenceOf passes it to the
                // owner's Slot to find the sequence again.
                row->dueFrame = s->slot;
                if (id == kIgnoredA || id == kIgnoredB) {
                    // The load arms them with empty members: the scene holds
                    // the handles, but nothing waits on them.
                    row->outlook = eWaitOutlook::kCannotFire;
                    row->why = "an empty member ends no wait";
                    // Judge must not run for these: for a sequence not yet playing it would
                    // replace the verdict with kThroughHolder.
                    continue;
                }
                Judge(*s, id, *row);
            }
        }
        ListRefused(list);
    }

private:
    // Events armed on the slot a refused load gave: played, the next update
    // delivers the cue and an end, as an empty file does; no other cue ever
    // comes.
    static void ListRefused(cScriptWaitList& list) {
        for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
            const auto* owner = dynamic_cast<const cScriptSequenceBase*>(record.process);
            // The records cover processes of all classes. The cast gives null for those that run
            // no sequences, and for a record without a process.
            if (owner == nullptr) continue;
            for (int32_t id = 0; id < sSequence::kEventSlots; ++id) {
                const sSequence::sEventSlot& slot = owner->RefusedEvents()[static_cast<size_t>(id)];
                if (slot.armed == 0) continue;
                sScriptWait* row = list.Add(slot.handle.receiver.Proxy(), slot.handle.Index());
                if (row == nullptr) continue;
                row->subject = "a sequence that could not load (slot -1): event " + std::to_string(id);
                row->ownerProcess = record.id;
                row->word = static_cast<uint8_t>(id);
                // Marks the row as a refused load. InjectSequenceEvent tests for this value before
                // it looks for a sequence.
                row->dueFrame = cScriptSequenceBase::kRefusedSlot;
                // Only the cue 26 and the end events 27 to 29 are delivered for a refused load, so
                // ids 25 and 30 both land here.
                if (id < 26 || id > 29) {
                    row->outlook = eWaitOutlook::kCannotFire;
                    row->why = "a sequence that could not load has no cues";
                } else if (owner->IsRefusedPlayPending()) {
                    row->when = "at the next update";
                } else {
                    // Play has not been asked for yet, so the events wait on the owning process to
                    // do it.
                    row->outlook = eWaitOutlook::kThroughHolder;
                    row->when = "once the sequence plays";
                }
            }
        }
    }

    // While it plays its end events can fire, 26 always (it comes before
    // any end), a cue only while it is still ahead.
    static void Judge(const sSequence& s, int32_t id, sScriptWait& row) {
        // This comes first because the event index and the cue flag say something about a wait
        // only during a play.
        if (s.playing == 0) {
            row.outlook = eWaitOutlook::kThroughHolder;
            row.when = "once the sequence plays";
            return;
        }
        if (id >= 27 && id <= 29) {
            // The frame named is that of the natural end. 28 and 29 can come sooner, as
            // InjectSequenceEvent brings them on with a tap and a hold.
            row.when = "at the end (frame " + std::to_string(s.endFrame) + ")";
        } else if (id == 26) {
            row.when = s.cue26Delivered != 0 ? "delivered" : "at the cue or before the end";
            if (s.cue26Delivered != 0) {
                row.outlook = eWaitOutlook::kCannotFire;
                row.why = "the cue was delivered in this play";
            }
        } else {
            // An event that was passed in this play counts as gone, even though its slot is still
            // armed.
            const int32_t frame = FrameAhead(s, id);
            if (frame < 0) {
                row.outlook = eWaitOutlook::kCannotFire;
                row.why = "no event of this id is ahead";
            } else {
                row.when = "at frame " + std::to_string(frame);
            }
        }
    }

    static constexpr std::array<std::string_view, 2> kHolders = {"sSequence::sEventSlot",
                                                                 "cScriptSequenceBase::sRefusedSequence"};
};

constinit cSequenceEventKind gSequenceEvents;

// Looks the owner up by process id at each call instead of keeping a pointer in the row. Null when
// the process is not found or is not a sequence owner, so callers must test the result.
const sSequence* SequenceOf(const sScriptWait& wait) {
    auto* owner = dynamic_cast<cScriptSequenceBase*>(ScriptProbe().ProcessById(wait.ownerProcess));
    return owner != nullptr ? owner->Slot(wait.dueFrame) : nullptr;
}

int32_t PressOnPad(const sScriptWait& wait, uint16_t button) {
    const sSequence* s = SequenceOf(wait);
    // The outlook dates from when the row was listed, while playing is read now; both must allow
    // the press.
    if (s == nullptr || s->playing == 0 || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    // The pad takes it in at its next update, SequenceUpdateAll one frame on.
    if (!PadInput().InjectButtons(0, button)) return -1;
    // Two frames for the press to arrive, plus what is left of the skip guard: with a guard of 3
    // the answer is 5.
    return 2 + s->skipGuard;
}

}  // namespace

const iScriptWaitKind& SequenceEventWaitKind() { return gSequenceEvents; }

// One line per active sequence, such as "Name slot 0 intro frame 12 of 300 playing, armed: 26 27",
// then a line for refused loads if there were any. The text is empty when there is neither.
std::string DescribeLoadedSequences() {
    std::string text;
    for (const sSequence* s : ActiveSequenceTable()) {
        if (s == nullptr) continue;
        // A process the probe has no record of is named by its own ClassName instead.
        text += ScriptProbe().Record(*s->owner) != nullptr ? ScriptProbe().ClassName(*ScriptProbe().Record(*s->owner))
                                                           : s->owner->ClassName();
        text += " slot " + std::to_string(s->slot) + " " + s->fileName + " frame " + std::to_string(s->currentFrame) +
                " of " + std::to_string(s->endFrame) + (s->playing != 0 ? " playing" : " loaded") + ", armed:";
        for (int32_t id = 0; id < sSequence::kEventSlots; ++id) {
            if (s->events[static_cast<size_t>(id)].armed != 0) text += " " + std::to_string(id);
        }
        text += "\n";
    }
    if (SequenceLoadsRefused() != 0) {
        text += std::to_string(SequenceLoadsRefused()) + " loads refused: the active table was full\n";
    }
    return text;
}

int32_t InjectSequenceTap(const sScriptWait& wait) { return PressOnPad(wait, kTapButton); }
int32_t InjectSequenceHold(const sScriptWait& wait) { return PressOnPad(wait, kHoldButton); }

// Only 28 and 29 are forced, through the pad. For the other ids nothing is pressed: the result
// just tells how long to let the sequence run.
int32_t InjectSequenceEvent(const sScriptWait& wait) {
    if (wait.dueFrame == cScriptSequenceBase::kRefusedSlot) {
        // Delivered by the next update once played.
        const auto* owner = dynamic_cast<cScriptSequenceBase*>(ScriptProbe().ProcessById(wait.ownerProcess));
        // The event comes by itself at the next update, hence 1, but only while a play is pending
        // and the id is one a refused load delivers.
        return owner != nullptr && owner->IsRefusedPlayPending() && wait.outlook != eWaitOutlook::kCannotFire ? 1 : -1;
    }
    if (wait.word == 29) return InjectSequenceHold(wait);
    if (wait.word == 28) return InjectSequenceTap(wait);
    const sSequence* s = SequenceOf(wait);
    if (s == nullptr || s->playing == 0 || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    // Cue 26 has no frame looked up here. It comes before any end, so the end frame serves as its
    // latest time.
    const int32_t frame = wait.word == 27 || wait.word == 26 ? s->endFrame : FrameAhead(*s, wait.word);
    const int32_t left = frame - s->currentFrame + 2;
    // At frame 280 with the end at 300, left is 22. At frame 303 it would be -1, so it is raised
    // to 1 and the caller waits at least one frame. The skip guard is added on top in both cases.
    return (left > 0 ? left : 1) + s->skipGuard;
}
