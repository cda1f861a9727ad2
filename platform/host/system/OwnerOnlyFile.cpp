#include "platform/host/system/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder that holds the name is synced.
void SyncFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes the bytes to a fresh owner-only file beside the target, then puts
// it under the target's name: renamed over an existing file, or linked only
// when the name is free.
eOwnFileCreate PutOwnerOnlyFile(const fs::path& file, std::string_view bytes, bool keepExisting) {
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return eOwnFileCreate::Failed;
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    eOwnFileCreate result = eOwnFileCreate::Failed;
    if (written && closed) {
        if (!keepExisting) {
            if (std::rename(temporary.c_str(), file.c_str()) == 0) result = eOwnFileCreate::Created;
        } else if (link(temporary.c_str(), file.c_str()) == 0) {
            result = eOwnFileCreate::Created;
        } else if (errno == EEXIST) {
            result = eOwnFileCreate::Exists;
        }
    }
    // After a rename the temporary name is gone already.
    if (keepExisting || result != eOwnFileCreate::Created) unlink(temporary.c_str());
    if (result == eOwnFileCreate::Created) {
        SyncFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    }
    return result;
}

}  // namespace

bool ReplaceOwnerOnlyFile(const fs::path& file, std::string_view bytes) {
    return PutOwnerOnlyFile(file, bytes, false) == eOwnFileCreate::Created;
}

eOwnFileCreate CreateOwnerOnlyFile(const fs::path& file, std::string_view bytes) {
    return PutOwnerOnlyFile(file, bytes, true);
}

eOwnFileRead ReadOwnFile(const fs::path& file, std::string& bytes) {
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? eOwnFileRead::Missing : eOwnFileRead::Failed;
    bytes.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return eOwnFileRead::Failed;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return eOwnFileRead::Read;
}

bool EnsureOwnerOnlyFolder(const fs::path& folder) {
    std::error_code failure;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), failure);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    if ((status.st_mode & 0777) != 0700 && status.st_uid == geteuid()) {
        if (chmod(folder.c_str(), 0700) != 0) return false;
    }
    return true;
}
