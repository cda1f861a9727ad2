#pragma once
// Opening URLs with whatever the desktop has for them. cDesktopUrlOpener
// starts the desktop's opener program with the URL as its one argument (an
// argument list, never a command line through a shell) and leaves it
// running on its own; it can open http and https whenever the opener is
// installed, and any other scheme that has a handler registered with the
// desktop. cRecordingUrlOpener is the test double. Only URL texts that have
// a scheme (see UrlScheme) are asked about or opened. Main thread.

#include <set>
#include <string>
#include <string_view>
#include <vector>

class iUrlOpener {
public:
    virtual ~iUrlOpener() = default;
    virtual bool CanOpen(std::string_view url) = 0;
    // Hands the URL over; true when it was handed over, which says nothing
    // of what the handler then does with it.
    virtual bool Open(std::string_view url) = 0;
};

struct sDesktopOpenerPrograms {
    std::string open = "xdg-open";    // started with the URL
    std::string query = "xdg-mime";   // asked for a scheme's handler
};

class cDesktopUrlOpener final : public iUrlOpener {
public:
    explicit cDesktopUrlOpener(sDesktopOpenerPrograms programs = {});

    bool CanOpen(std::string_view url) override;
    bool Open(std::string_view url) override;

private:
    bool HasHandler(const std::string& scheme) const;

    sDesktopOpenerPrograms mPrograms;
};

class cRecordingUrlOpener final : public iUrlOpener {
public:
    explicit cRecordingUrlOpener(std::set<std::string, std::less<>> schemes = {"http", "https"})
        : schemes(std::move(schemes)) {}

    bool CanOpen(std::string_view url) override;
    bool Open(std::string_view url) override;

    // The schemes it can open, in lower case.
    std::set<std::string, std::less<>> schemes;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
};

// The program's file: as given when it names a path, else the first
// executable of that name along PATH; empty when there is none.
std::string FindProgram(std::string_view program, const char* path);
