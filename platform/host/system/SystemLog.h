#pragma once
// The system log: one entry per call, with a type, a format string and one
// text argument. "%{public}@" in the format shows the argument; "%@" keeps it
// private, so the entry shows "<private>" in its place.
//
// cHostSystemLog writes public entries, which only development mode makes,
// to standard error where the developer sees them, and every other entry to
// the systemd journal. cRecordingSystemLog is the test double.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class eSystemLogType : uint8_t {
    Info,
    Debug,
    Error,
};

// The entry's text: the format with its argument put in.
std::string RenderSystemLogEntry(std::string_view format, std::string_view argument);
// Whether the format shows its argument in clear.
bool SystemLogFormatIsPublic(std::string_view format);

class iSystemLog {
public:
    virtual ~iSystemLog() = default;
    // May be called from any thread.
    virtual void Write(eSystemLogType type, std::string_view format, std::string_view argument) = 0;
};

class cHostSystemLog final : public iSystemLog {
public:
    // The subsystem names the writer in the journal (its identifier); the
    // category is added as a field of each entry.
    cHostSystemLog(std::string subsystem, std::string category);
    ~cHostSystemLog() override;
    cHostSystemLog(const cHostSystemLog&) = delete;
    cHostSystemLog& operator=(const cHostSystemLog&) = delete;

    void Write(eSystemLogType type, std::string_view format, std::string_view argument) override;

private:
    void SendToJournal(eSystemLogType type, std::string_view text);

    std::string mSubsystem;
    std::string mCategory;
    int mJournalSocket = -1;  // -1 when there is no journal to write to
};

class cRecordingSystemLog final : public iSystemLog {
public:
    struct sEntry {
        eSystemLogType type;
        std::string format;
        std::string argument;
        bool operator==(const sEntry&) const = default;
    };

    void Write(eSystemLogType type, std::string_view format, std::string_view argument) override;

    std::vector<sEntry> Entries() const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::vector<sEntry> mEntries;
};
