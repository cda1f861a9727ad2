#include "platform/host/system/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    // Non-blocking, so that a pipe put at the name cannot stall the open.
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? eOwnFileRead::Missing : eOwnFileRead::Failed;
    // Judged by what was opened, not by the name, which may change meanwhile.
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        close(fd);
        return eOwnFileRead::Failed;
    }
    if (!S_ISREG(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
        close(fd);
        return eOwnFileRead::NotOwnerOnly;
    }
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

eOwnFolder CheckOwnFolder(const fs::path& folder, std::string& reason) {
    // A link to a folder is judged by the folder it leads to.
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT) return eOwnFolder::Missing;
        reason = std::string("it cannot be examined: ") + std::strerror(errno);
        return eOwnFolder::Refused;
    }
    if (!S_ISDIR(status.st_mode)) {
        reason = "it is not a folder";
    } else if (status.st_uid != geteuid()) {
        reason = "it belongs to another user";
    } else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // Whoever may write the folder may have put files of their own in it.
        reason = "other users may change what it holds";
    } else {
        return eOwnFolder::Own;
    }
    return eOwnFolder::Refused;
}

bool EnsureOwnerOnlyFolder(const fs::path& folder, std::string& reason) {
    std::error_code failure;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), failure);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = std::string("it cannot be made: ") + std::strerror(errno);
        return false;
    }
    if (CheckOwnFolder(folder, reason) != eOwnFolder::Own) {
        if (reason.empty()) reason = "it went away";
        return false;
    }
    if (chmod(folder.c_str(), 0700) != 0) {
        reason = std::string("it cannot be closed to other users: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool EnsureOwnerOnlyFolder(const fs::path& folder) {
    std::string reason;
    return EnsureOwnerOnlyFolder(folder, reason);
}
