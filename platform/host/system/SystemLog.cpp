/*
 * Turns a format and one argument into a log entry and picks where it goes. Write renders the text
 * first, then prints it to standard error if the format contains the public placeholder, and
 * otherwise sends it to the journal as one datagram. The journal socket is set in the constructor
 * and stays unchanged until the destructor, so writing takes no lock. The recording log skips
 * rendering and keeps the raw format and argument under a mutex.
 */
#include "platform/host/system/SystemLog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view kPublicArgument = "%{public}@";
constexpr std::string_view kPrivateArgument = "%@";
constexpr std::string_view kRedacted = "<private>";
constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

// Info leaves the switch for the final return, so a value outside the enumerators also logs as
// LOG_INFO.
int SyslogPriority(eSystemLogType type) {
    switch (type) {
        case eSystemLogType::Debug: return LOG_DEBUG;
        case eSystemLogType::Error: return LOG_ERR;
        case eSystemLogType::Info: break;
    }
    return LOG_INFO;
}

// A field of the journal's native protocol in its binary form, which allows
// any bytes, line breaks included, in the value.
void AppendJournalField(std::string& datagram, std::string_view name, std::string_view value) {
    datagram += name;
    datagram += '\n';
    uint64_t size = value.size();
    // The length goes out as 64 bits, lowest byte first, whatever the host's byte order: a value
    // of 300 bytes gives 2C 01 and then six zero bytes.
    for (int i = 0; i < 8; ++i) {
        datagram += static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    datagram += value;
    datagram += '\n';
}

}  // namespace

std::string RenderSystemLogEntry(std::string_view format, std::string_view argument) {
    std::string text;
    text.reserve(format.size() + argument.size());
    // Only the first placeholder takes the argument; later ones are copied as they stand, so "%@
    // %@" becomes "<private> %@".
    bool argumentUsed = false;
    for (size_t i = 0; i < format.size();) {
        const std::string_view rest = format.substr(i);
        // Tested before the placeholders, so "%%@" gives "%@" and does not use up the argument.
        if (rest.starts_with("%%")) {
            text += '%';
            i += 2;
        } else if (!argumentUsed && rest.starts_with(kPublicArgument)) {
            text += argument;
            argumentUsed = true;
            i += kPublicArgument.size();
        } else if (!argumentUsed && rest.starts_with(kPrivateArgument)) {
            text += kRedacted;
            argumentUsed = true;
            i += kPrivateArgument.size();
        } else {
            text += format[i++];
        }
    }
    return text;
}

bool SystemLogFormatIsPublic(std::string_view format) {
    return format.find(kPublicArgument) != std::string_view::npos;
}

cHostSystemLog::cHostSystemLog(std::string subsystem, std::string category)
    : mSubsystem(std::move(subsystem)), mCategory(std::move(category)) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short, so the path stays terminated.
    std::strncpy(address.sun_path, kJournalSocket, sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    mJournalSocket = fd;
}

cHostSystemLog::~cHostSystemLog() {
    if (mJournalSocket >= 0) close(mJournalSocket);
}

void cHostSystemLog::Write(eSystemLogType type, std::string_view format, std::string_view argument) {
    const std::string text = RenderSystemLogEntry(format, argument);
    if (SystemLogFormatIsPublic(format)) {
        // The text goes in as data for a fixed format, since it may itself hold percent signs.
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    SendToJournal(type, text);
}

void cHostSystemLog::SendToJournal(eSystemLogType type, std::string_view text) {
    // Without a journal (a container, a machine without systemd) private
    // entries go nowhere, as they would stay hidden on the device.
    if (mJournalSocket < 0) return;
    std::string datagram;
    AppendJournalField(datagram, "MESSAGE", text);
    AppendJournalField(datagram, "PRIORITY", std::to_string(SyslogPriority(type)));
    AppendJournalField(datagram, "SYSLOG_IDENTIFIER", mSubsystem);
    AppendJournalField(datagram, "ZENTRIK_CATEGORY", mCategory);
    // A lost entry is not worth failing the caller for.
    (void)send(mJournalSocket, datagram.data(), datagram.size(), MSG_NOSIGNAL);
}

void cRecordingSystemLog::Write(eSystemLogType type, std::string_view format,
                                std::string_view argument) {
    std::lock_guard lock(mMutex);
    mEntries.push_back({type, std::string(format), std::string(argument)});
}

std::vector<cRecordingSystemLog::sEntry> cRecordingSystemLog::Entries() const {
    std::lock_guard lock(mMutex);
    // Copied while the lock is held, so later writes do not affect the caller's list.
    return mEntries;
}

void cRecordingSystemLog::Clear() {
    std::lock_guard lock(mMutex);
    mEntries.clear();
}
