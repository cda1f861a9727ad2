/*
 * Records what script processes do and works out from it whether a mission can still move. The
 * On... calls append to or update mRecords, and each recorded process carries the index of its
 * record in mProbeSlot, so the two must change together. Waits are not stored: a query asks every
 * registered kind in turn for its handles, which arrive through cScriptWaitList as fresh rows. The
 * hang check, the search for unknown holders and the report then match rows to records by process
 * address. The registry of kinds fills itself on first use.
 */
#include "script/runtime/ScriptProbe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProcessBase.h"
#include "script/runtime/ScriptSequences.h"

namespace {

// Never destroyed: processes may still be deleted while the program exits.
union uPermanentProbe {
    constexpr uPermanentProbe() : probe() {}
    // A union does not destroy its members by itself, so this empty body leaves the probe and its
    // vectors usable to the very end.
    ~uPermanentProbe() {}
    uPermanentProbe(const uPermanentProbe&) = delete;
    uPermanentProbe& operator=(const uPermanentProbe&) = delete;

    cScriptProbe probe;
};

// With constinit the probe is ready before any dynamic initialisation runs, so constructors of
// other static objects can already reach it.
constinit uPermanentProbe gProbeHolder;

// Two null names count as the same, through the pointer comparison; a null and a non-null name do
// not.
bool SameName(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }


const char* OutlookText(eWaitOutlook outlook) {
    switch (outlook) {
        case eWaitOutlook::kCanFire: return "can fire";
        case eWaitOutlook::kThroughHolder: return "fires when its holder gets on";
        case eWaitOutlook::kNoWayForward: return "no way forward";
        case eWaitOutlook::kCannotFire: return "cannot fire";
    }
    // Reached only by a value outside the enumerators; a new outlook without its own case would
    // show up as "?".
    return "?";
}

}  // namespace

cScriptProbe& ScriptProbe() { return gProbeHolder.probe; }

// --- the wait list -----------------------------------------------------------

sScriptWait* cScriptWaitList::Add(const sWeakProxy* receiver, uint32_t index) {
    // The receiver must not be null, but its target may be: both casts below then give null and no
    // row is made.
    cWeakPtrTarget* target = receiver->target;
    // A sequence's handler calls its owner back from its own table.
    if (auto* handler = dynamic_cast<cSeqEventHandler*>(target)) {
        // The row goes to the process that owns the sequence, not to the handler, so the wait
        // counts as that process's own. The index is looked up in the owner's sequence entries
        // here, not among its callbacks.
        sScriptWait* row = AddRow(handler->Owner());
        row->callbackIndex = index;
        row->callback = handler->Owner().SequenceEntryName(index);
        return row;
    }
    auto* process = dynamic_cast<cScriptProcessBase*>(target);
    if (process == nullptr) return nullptr;
    sScriptWait* row = AddRow(*process);
    row->callbackIndex = index;
    row->callback = process->CallbackName(index);
    return row;
}

sScriptWait* cScriptWaitList::AddPersistent(const cScriptProcessBase* process, const char* name) {
    // A persistent callback does not keep its process alive, so the pointer has to be checked
    // before AddRow dereferences it.
    if (!cScriptProcessBase::IsLiveProcess(process)) return nullptr;
    sScriptWait* row = AddRow(*process);
    row->persistent = true;
    row->callback = name;
    return row;
}

// The returned pointer is good only until the next row is added, because growth of mRows may move
// the rows. A kind must finish filling in one row before it asks for another. A process without a
// record leaves receiverId at 0.
sScriptWait* cScriptWaitList::AddRow(const cScriptProcessBase& process) {
    sScriptWait& row = mRows.emplace_back();
    row.kind = mKind;
    row.receiver = &process;
    if (const sScriptProcessRecord* record = mProbe.Record(process)) row.receiverId = record->id;
    return &row;
}

// --- records -----------------------------------------------------------------

void cScriptProbe::OnProcessCreated(cScriptProcessBase& process) {
    if (mEnabled) AddRecord(process);
}

// Works even while the probe is off; otherwise a record made earlier would keep a pointer to a
// deleted process. The record itself stays, with its visits, until ForgetDeletedProcesses.
void cScriptProbe::OnProcessDestroyed(cScriptProcessBase& process) {
    if (sScriptProcessRecord* record = RecordOf(process)) {
        record->process = nullptr;
        record->deleted = mNextDeleted++;
    }
    process.mProbeSlot = kNoSlot;
}

void cScriptProbe::OnStateEntered(cScriptProcessBase& process, const char* state) {
    if (!mEnabled) return;
    sScriptProcessRecord* record = RecordOf(process);
    if (record == nullptr) record = &AddRecord(process);
    // Taken at each state entry, so that ClassName can still name the class after the process is
    // gone.
    record->type = &typeid(process);
    // Only the pointer is kept, here and in the visits, so the name must outlive the record, as a
    // string literal does.
    record->state = state;
    const uint32_t frame = ScriptFrameCounter();
    // Comparing pointers settles most repeated entries cheaply; the text is compared only when
    // that finds nothing.
    auto visit = std::ranges::find(record->visits, state, &sScriptStateVisit::state);
    if (visit == record->visits.end()) {
        // The same name may come from another translation unit's literal.
        visit = std::ranges::find_if(record->visits,
                                     [state](const sScriptStateVisit& v) { return SameName(v.state, state); });
    }
    if (visit == record->visits.end()) {
        // A state entered at frame 10 and again at frame 25 ends up with first frame 10, last
        // frame 25 and count 2.
        record->visits.push_back({state, frame, frame, 1});
        return;
    }
    visit->lastFrame = frame;
    ++visit->count;
}

void cScriptProbe::OnWorldProcess(cScriptProcessBase& process) {
    if (!mEnabled) return;
    sScriptProcessRecord* record = RecordOf(process);
    if (record == nullptr) record = &AddRecord(process);
    // Both fields must be cleared: MissionEntered looks at the flag, IsOfRunningMission at the
    // serial.
    record->mission = false;
    record->missionSerial = 0;
}

void cScriptProbe::OnModuleStarted(int32_t slot) {
    // Processes recorded from here on get the new serial, so this has to run before the module
    // makes its own. The serial advances while the probe is off, too.
    if (slot == OverlayManager::kMissionSlot) ++mMissionSerial;
    if (slot == OverlayManager::kMainSlot || slot == OverlayManager::kMissionSlot) ForgetDeletedProcesses();
}

// The serial keeps its value after the mission is unloaded, hence the extra look at the slot. With
// mMissionSerial at 3, a record of serial 2 belongs to an earlier module and one of serial 0 to
// none.
bool cScriptProbe::IsOfRunningMission(const sScriptProcessRecord& record) const {
    return record.missionSerial != 0 && record.missionSerial == mMissionSerial &&
           GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot);
}

sScriptProcessRecord* cScriptProbe::RecordOf(cScriptProcessBase& process) {
    // kNoSlot is larger than any real index, so this one comparison also covers a process without
    // a record. The pointer is good only until records are added or erased.
    return process.mProbeSlot < mRecords.size() ? &mRecords[process.mProbeSlot] : nullptr;
}

const sScriptProcessRecord* cScriptProbe::Record(const cScriptProcessBase& process) const {
    return process.mProbeSlot < mRecords.size() ? &mRecords[process.mProbeSlot] : nullptr;
}

cScriptProcessBase* cScriptProbe::ProcessById(uint32_t id) const {
    const sScriptProcessRecord* record = RecordById(id);
    return record != nullptr ? record->process : nullptr;
}

uint32_t cScriptProbe::IdOf(const cScriptProcessBase& process) const {
    const sScriptProcessRecord* record = Record(process);
    return record != nullptr ? record->id : 0;
}

const sScriptProcessRecord* cScriptProbe::RecordById(uint32_t id) const {
    // The binary search relies on mRecords being sorted by id: ids only rise, records are
    // appended, and erasing keeps their order. Looking for 5 among 1, 4 and 7 stops at 7, which
    // does not match, so the answer is null.
    const auto found = std::ranges::lower_bound(mRecords, id, {}, &sScriptProcessRecord::id);
    return found != mRecords.end() && found->id == id ? &*found : nullptr;
}

void cScriptProbe::OnMissionEnd(bool passed, uint32_t kind, uint32_t textId) {
    if (!mEnabled) return;
    mMissionEnds.push_back({passed, kind, textId, ScriptFrameCounter()});
}

void cScriptProbe::OnMissionEndDropped(bool passed, uint32_t kind, uint32_t textId) {
    if (!mEnabled) return;
    mDroppedMissionEnds.push_back({passed, kind, textId, ScriptFrameCounter()});
}

void cScriptProbe::OnSceneEnded(std::string_view file, int32_t event, uint8_t skippedBy, uint8_t armedEnds) {
    if (!mEnabled) return;
    // The file name is copied because the view need not outlive the call.
    mSceneEnds.push_back({std::string(file), event, skippedBy, armedEnds, ScriptFrameCounter()});
}

// Meant for a process that has no record yet: a second one would take over mProbeSlot, and the
// first would never learn of the deletion. The reference returned is good only until the next
// record is added.
sScriptProcessRecord& cScriptProbe::AddRecord(cScriptProcessBase& process) {
    process.mProbeSlot = static_cast<uint32_t>(mRecords.size());
    sScriptProcessRecord& record = mRecords.emplace_back();
    record.id = mNextId++;
    record.process = &process;
    record.mission = GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot);
    // The serial, not the slot, tells whose it is: the module in the slot
    // now may not be the one it was made under.
    record.missionSerial = record.mission ? mMissionSerial : 0;
    return record;
}

void cScriptProbe::ForgetDeletedProcesses() {
    std::erase_if(mRecords, [](const sScriptProcessRecord& record) { return record.process == nullptr; });
    // Erasing moves later records down, so every survivor needs its new index. If slot 1 of 0, 1
    // and 2 is erased, the process at 2 gets slot 1. No process pointer is null here, since those
    // records were just removed.
    for (uint32_t slot = 0; slot < mRecords.size(); ++slot) mRecords[slot].process->mProbeSlot = slot;
}

std::string cScriptProbe::ClassName(const sScriptProcessRecord& record) const {
    const std::type_info* type = record.type;
    if (type == nullptr && record.process != nullptr) type = &typeid(*record.process);
    if (type == nullptr) return "?";
    // The cache is keyed by the address of the type_info, so the name of a type is worked out once
    // and then copied from here.
    const auto cached = std::ranges::find(mClassNames, type, &std::pair<const std::type_info*, std::string>::first);
    if (cached != mClassNames.end()) return cached->second;
    return mClassNames.emplace_back(type, ScriptClassName(*type)).second;
}

bool cScriptProbe::MissionEntered(std::string_view state) const {
    // Goes by the mission flag, not the serial, so processes of earlier missions and deleted ones
    // count as long as their records are kept.
    return std::ranges::any_of(mRecords, [state](const sScriptProcessRecord& record) {
        return record.mission && std::ranges::any_of(record.visits, [state](const sScriptStateVisit& visit) {
                   return visit.state != nullptr && state == visit.state;
               });
    });
}

// --- wait kinds ----------------------------------------------------------------

void cScriptProbe::EnsureWaitKinds() const {
    if (mBuiltInKinds) return;
    // Set before the registration, because RegisterWaitKind calls this method again; set
    // afterwards, the two would call each other without end.
    mBuiltInKinds = true;
    // The probe object itself is never const; only its registry is filled
    // late, on its first use.
    RegisterBuiltInWaitKinds(const_cast<cScriptProbe&>(*this));
}

uint32_t cScriptProbe::RegisterWaitKind(const iScriptWaitKind& kind) {
    EnsureWaitKinds();
    // Kinds are told apart by address and only the pointer is stored, so the object must stay
    // alive as long as the probe is used. The search comes before the limit check, so a known kind
    // gets its key even when the table is full.
    for (uint32_t key = 0; key < mKindCount; ++key) {
        if (mKinds[key] == &kind) return key;
    }
    if (mKindCount == kMaxWaitKinds) return kNoKind;
    mKinds[mKindCount] = &kind;
    return mKindCount++;
}

uint32_t cScriptProbe::FindWaitKind(std::string_view name) const {
    EnsureWaitKinds();
    for (uint32_t key = 0; key < mKindCount; ++key) {
        if (name == mKinds[key]->Name()) return key;
    }
    return kNoKind;
}

const char* cScriptProbe::WaitKindName(uint32_t kind) const {
    EnsureWaitKinds();
    return kind < mKindCount ? mKinds[kind]->Name() : "?";
}

uint32_t cScriptProbe::WaitKindCount() const {
    EnsureWaitKinds();
    return mKindCount;
}

uint32_t cScriptProbe::FindHolderKind(std::string_view className) const {
    EnsureWaitKinds();
    for (uint32_t key = 0; key < mKindCount; ++key) {
        if (std::ranges::find(mKinds[key]->Holders(), className) != mKinds[key]->Holders().end()) return key;
    }
    return kNoKind;
}

void cScriptProbe::SetInjector(uint32_t kind, tWaitInjector injector) {
    EnsureWaitKinds();
    // A null injector makes the kind not injectable again; an unknown key such as kNoKind is
    // ignored.
    if (kind < mKindCount) mInjectors[kind] = injector;
}

bool cScriptProbe::IsInjectable(const sScriptWait& wait) const {
    return wait.kind < mKindCount && mInjectors[wait.kind] != nullptr;
}

int32_t cScriptProbe::Inject(const sScriptWait& wait) const {
    return IsInjectable(wait) ? mInjectors[wait.kind](wait) : -1;
}

void cScriptProbe::ListInto(std::vector<sScriptWait>& rows) const {
    EnsureWaitKinds();
    cScriptWaitList list(*this, rows);
    for (uint32_t key = 0; key < mKindCount; ++key) {
        // AddRow stamps this key on each row, so it must be set before the kind lists its handles.
        list.mKind = key;
        mKinds[key]->ListWaits(list);
    }
}

std::vector<sScriptWait> cScriptProbe::ListWaits() const {
    std::vector<sScriptWait> rows;
    ListInto(rows);
    return rows;
}

std::vector<sScriptWait> cScriptProbe::ListWaits(const cScriptProcessBase& process) const {
    // Kinds walk their holders, not receivers, so the whole list is built and then filtered. Code
    // that looks at many processes should take one full list, as the checks below do.
    std::vector<sScriptWait> rows = ListWaits();
    std::erase_if(rows, [&process](const sScriptWait& wait) { return wait.receiver != &process; });
    return rows;
}

std::string cScriptProbe::Label(const cScriptProcessBase* process) const {
    if (process == nullptr) return "?";
    const sScriptProcessRecord* record = Record(*process);
    if (record == nullptr) return process->ClassName();
    return "#" + std::to_string(record->id) + " " + ClassName(*record);
}

std::string cScriptProbe::EntityName(cEntity& entity) const {
    if (IsPlayerTypeId(entity.GetTypeId())) return "the player";
    // The number is kept in the entity, with 0 meaning not yet named, so later calls give the same
    // name.
    if (entity.ProbeNumber() == 0) entity.SetProbeNumber(mNextEntityNumber++);
    return "entity " + std::to_string(entity.ProbeNumber());
}

std::string cScriptProbe::Describe(const sScriptWait& wait) const {
    std::string text = Label(wait.receiver) + " <- " + WaitKindName(wait.kind);
    if (!wait.subject.empty()) text += ", " + wait.subject;
    if (!wait.when.empty()) text += ", " + wait.when;
    text += " -> ";
    text += wait.callback != nullptr ? wait.callback : "?";
    text += " (";
    text += OutlookText(wait.outlook);
    if (wait.why != nullptr) text += std::string(": ") + wait.why;
    text += IsInjectable(wait) ? ", injectable)" : ", not injectable)";
    return text;
}

// --- checks -------------------------------------------------------------------

bool cScriptProbe::CanGetOn(const cScriptProcessBase& process, const std::vector<sScriptWait>& waits,
                            std::vector<const cScriptProcessBase*>& visiting) const {
    // Finding the process already visited ends a circle: if A waits through B and B through A,
    // neither gets the other on. Entries are never taken off, since the search stops at the first
    // success and a process that came back without one need not be tried again. Start with an
    // empty list.
    if (std::ranges::find(visiting, &process) != visiting.end()) return false;
    visiting.push_back(&process);
    for (const sScriptWait& wait : waits) {
        if (wait.receiver != &process) continue;
        if (wait.outlook == eWaitOutlook::kCanFire) return true;
        if (wait.outlook == eWaitOutlook::kThroughHolder && wait.holder != nullptr &&
            CanGetOn(*wait.holder, waits, visiting)) {
            return true;
        }
    }
    return false;
}

cScriptProbe::sHangReport cScriptProbe::CheckMission() const {
    const cOverlay* module = GetOverlayManager().SlotModule(OverlayManager::kMissionSlot);
    if (module == nullptr) return {};
    const std::vector<sScriptWait> waits = ListWaits();
    std::vector<const sScriptProcessRecord*> mission;
    for (const sScriptProcessRecord& record : mRecords) {
        if (!IsOfRunningMission(record) || record.process == nullptr) continue;
        std::vector<const cScriptProcessBase*> visiting;
        // One process that can get on is enough to clear the whole mission, so past this loop
        // every process collected is stuck.
        if (CanGetOn(*record.process, waits, visiting)) return {};
        mission.push_back(&record);
    }

    sHangReport report{true, std::string("The mission ") + module->Name() + " is hung.\n"};
    // A loaded mission without live processes also counts as hung, since nothing is left to carry
    // it on.
    if (mission.empty()) report.text += "It has no process.\n";
    for (const sScriptProcessRecord* record : mission) {
        report.text += "#" + std::to_string(record->id) + " " + ClassName(*record) + " in " +
                       (record->state != nullptr ? record->state : "no state") + ":\n";
        bool any = false;
        for (const sScriptWait& wait : waits) {
            if (wait.receiver != record->process) continue;
            any = true;
            report.text += "  " + Describe(wait);
            if (wait.outlook == eWaitOutlook::kThroughHolder) {
                // This holds for any holder named here: had it been able to get on, the receiver
                // would have been too, and the loop above would have returned.
                report.text += "; its holder " + Label(wait.holder) + " cannot get on";
            }
            report.text += "\n";
        }
        if (!any) report.text += "  waits for nothing\n";
    }
    return report;
}

std::vector<cScriptProbe::sUnknownHolder> cScriptProbe::FindUnknownHolders() const {
    const std::vector<sScriptWait> waits = ListWaits();
    std::vector<sUnknownHolder> unknown;
    for (const sScriptProcessRecord& record : mRecords) {
        if (record.process == nullptr) continue;
        // Persistent rows are left out because they hold no reference; counting them would hide a
        // holder that no kind knows.
        const auto known = std::ranges::count_if(waits, [&record](const sScriptWait& wait) {
            return wait.receiver == record.process && !wait.persistent;
        });
        // The process's own reference comes on top of its holders'.
        const int64_t extra = static_cast<int64_t>(record.process->WeakProxy()->refCount) - 1 - known;
        // With a refCount of 4 and two rows, 4 - 1 - 2 leaves one unknown holder. The sum is
        // signed so that more rows than references gives a negative number instead of wrapping to
        // a huge one.
        if (extra > 0) unknown.push_back({record.id, ClassName(record), static_cast<uint32_t>(extra)});
    }
    return unknown;
}

std::string cScriptProbe::Report() const {
    const std::vector<sScriptWait> waits = ListWaits();
    std::string text;
    for (const sScriptProcessRecord& record : mRecords) {
        if (record.process == nullptr) continue;
        // Only the running mission's processes are marked; those left by an earlier module are
        // listed without the mark.
        const char* mission = IsOfRunningMission(record) ? " (mission)" : "";
        text += "#" + std::to_string(record.id) + " " + ClassName(record) + mission + "\n";
        for (const sScriptStateVisit& visit : record.visits) {
            char line[160];
            // snprintf stays within the buffer, so a line is cut at 159 characters.
            std::snprintf(line, sizeof line, "  %s: frames %u to %u, %u time(s)\n", visit.state, visit.firstFrame,
                          visit.lastFrame, visit.count);
            text += line;
        }
        for (const sScriptWait& wait : waits) {
            if (wait.receiver == record.process) text += "  " + Describe(wait) + "\n";
        }
    }
    for (const sProbeMissionEnd& end : mDroppedMissionEnds) {
        char line[120];
        std::snprintf(line, sizeof line, "End report (%d, %u, %u) at frame %u dropped: the run had reported\n",
                      end.passed ? 1 : 0, end.kind, end.textId, end.frame);
        text += line;
    }
    const sDeferredDeliveries deferred = DeferredDeliveries();
    // The paragraph appears only if a dispatch has put events off at least once.
    if (deferred.count != 0) {
        text += "Posted events were left to the next frame " + std::to_string(deferred.count) +
                " time(s), last at frame " + std::to_string(deferred.lastFrame) +
                ": a handler posts again at once.\n";
    }
    return text;
}
