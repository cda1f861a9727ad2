// Every class of the game that keeps a script's callback handle in a field
// is named by one of the probe's wait kinds, so that no wait is kept where
// the probe does not look.
//
// Why a scan of the source: the handle types are plain members that any
// class may declare (an engine service, a PDA screen's record, a shared
// script class), and nothing enrols them at run time; a registry that each
// class had to join would be forgotten exactly as a wait kind is. So the
// test reads every header and source file of the layers a script's handle
// can reach, finds the data members whose type keeps one of the handle
// types (by value, inside a std::optional, array or shared_ptr, or through
// a local alias of one), and asks the probe for a kind that names the
// member's class among its holders. Pointers and references to a handle
// keep none. A cHeldCallbackHandle enrols with its holder process when it
// is made, and the held-handle kind walks every process's list: its fields
// need no naming of their own, only that kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "missions/hes/hesc01.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "script/library/Racer.h"
#include "script/runtime/ScriptProbe.h"
#include "shell/MovieWaitKind.h"

namespace {

constexpr std::array<std::string_view, 4> kHandleTypes = {
    "sCallbackHandle", "sEvent", "cPersistentCallBack", "cPersistentCallBack_Base"};
constexpr std::string_view kHeldHandle = "cHeldCallbackHandle";
// The layers below the test's own whose classes a script's handle reaches.
constexpr std::array<std::string_view, 5> kScannedFolders = {"engine", "script", "gui", "missions", "shell"};

struct sHandleMember {
    // The class, nested ones with their outer class ("sSequence::sEventSlot").
    std::string owner;
    std::string where;
    std::string declaration;
    // Its type keeps only cHeldCallbackHandle.
    bool held = false;
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
    return text;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
    return text.starts_with(word) && (text.size() == word.size() || !IsWordChar(text[word.size()]));
}

// Comments, literals and preprocessor lines blanked; newlines kept, so that
// lines still count.
std::string Strip(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    bool lineStart = true;
    for (size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (source.substr(i, 2) == "//") {
            while (i < source.size() && source[i] != '\n') ++i;
        } else if (source.substr(i, 2) == "/*") {
            i += 2;
            while (i < source.size() && source.substr(i, 2) != "*/") {
                if (source[i] == '\n') out += '\n';
                ++i;
            }
            i += 2;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < source.size() && source[i] != c; ++i) {
                if (source[i] == '\\') ++i;
            }
            out += c;
            ++i;
        } else if (c == '#' && lineStart) {
            // A directive with its continuation lines.
            while (i < source.size() && !(source[i] == '\n' && source[i - 1] != '\\')) {
                if (source[i] == '\n') out += '\n';
                ++i;
            }
        } else {
            out += c;
            if (c == '\n') {
                lineStart = true;
            } else if (std::isspace(static_cast<unsigned char>(c)) == 0) {
                lineStart = false;
            }
            ++i;
            continue;
        }
        lineStart = false;
    }
    return out;
}

// The text after the balanced <...> that opens it.
std::string_view SkipAngles(std::string_view text) {
    int32_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') ++depth;
        if (text[i] == '>' && --depth == 0) return text.substr(i + 1);
    }
    return {};
}

class cHandleScan {
public:
    explicit cHandleScan(std::vector<std::string> aliases = {}) : mAliases(std::move(aliases)) {}

    // The handle members of one file's stripped text.
    void Scan(std::string_view where, std::string_view text) {
        std::vector<sScope> scopes;
        std::string statement;
        int32_t line = 1;
        int32_t statementLine = 1;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\n') ++line;
            const eScope scope = scopes.empty() ? eScope::kNamespace : scopes.back().kind;
            if (scope == eScope::kBody) {
                if (c == '{') scopes.push_back({eScope::kBody, {}});
                if (c == '}') scopes.pop_back();
                continue;
            }
            if (c == ';') {
                const std::string_view done = Trim(statement);
                NoteAlias(done);
                if (scope == eScope::kClass) Collect(where, statementLine, scopes, done);
                statement.clear();
                continue;
            }
            if (c == '{') {
                if (!Open(statement, scopes)) {
                    // A member's braced initialiser: part of its statement.
                    const size_t end = CloseOf(text, i);
                    for (size_t j = i; j < end; ++j) line += text[j] == '\n' ? 1 : 0;
                    statement.append(text.substr(i, end - i));
                    i = end - 1;
                    continue;
                }
                statement.clear();
                continue;
            }
            if (c == '}') {
                if (!scopes.empty()) scopes.pop_back();
                statement.clear();
                continue;
            }
            if (c == ':' && scope == eScope::kClass && (i + 1 >= text.size() || text[i + 1] != ':')) {
                const std::string_view label = Trim(statement);
                if (label == "public" || label == "private" || label == "protected") {
                    statement.clear();
                    continue;
                }
            }
            if (Trim(statement).empty()) statementLine = line;
            statement += c;
        }
    }

    // Looks for aliases first (a file may use one another file declares).
    void ScanForAliases(std::string_view text) {
        size_t at = 0;
        while ((at = text.find("using ", at)) != std::string_view::npos) {
            const size_t end = text.find(';', at);
            if (end == std::string_view::npos) break;
            NoteAlias(Trim(text.substr(at, end - at)));
            at = end;
        }
    }

    const std::vector<sHandleMember>& Members() const { return mMembers; }

private:
    enum class eScope : uint8_t { kNamespace, kClass, kBody };
    struct sScope {
        eScope kind;
        std::string name;
    };

    // Opens the scope a brace starts; false for a braced initialiser.
    static bool Open(std::string_view statementText, std::vector<sScope>& scopes) {
        std::string_view head = Trim(statementText);
        if (StartsWithWord(head, "template")) head = Trim(SkipAngles(head));
        if (StartsWithWord(head, "namespace") || StartsWithWord(head, "inline") || StartsWithWord(head, "extern")) {
            scopes.push_back({eScope::kNamespace, {}});
            return true;
        }
        const bool paren = head.find('(') != std::string_view::npos;
        if (StartsWithWord(head, "enum")) {
            scopes.push_back({eScope::kBody, {}});
            return true;
        }
        if (!paren && head.find('=') == std::string_view::npos) {
            for (const std::string_view keyword : {"class", "struct", "union"}) {
                const size_t at = FindWord(head, keyword);
                if (at == std::string_view::npos) continue;
                std::string_view rest = Trim(head.substr(at + keyword.size()));
                size_t length = 0;
                while (length < rest.size() && IsWordChar(rest[length])) ++length;
                scopes.push_back({eScope::kClass, length != 0 ? std::string(rest.substr(0, length)) : "(anonymous)"});
                return true;
            }
        }
        if (paren) {
            // A function's body, a lambda's.
            scopes.push_back({eScope::kBody, {}});
            return true;
        }
        return false;
    }

    static size_t FindWord(std::string_view text, std::string_view word) {
        for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
            const bool before = at == 0 || !IsWordChar(text[at - 1]);
            const bool after = at + word.size() == text.size() || !IsWordChar(text[at + word.size()]);
            if (before && after) return at;
        }
        return std::string_view::npos;
    }

    static size_t CloseOf(std::string_view text, size_t open) {
        int32_t depth = 0;
        for (size_t i = open; i < text.size(); ++i) {
            if (text[i] == '{') ++depth;
            if (text[i] == '}' && --depth == 0) return i + 1;
        }
        return text.size();
    }

    // The handle types the type text keeps (not through a pointer or a
    // reference): 1 for any but the held handle, 2 for the held handle
    // alone, 0 for none.
    int32_t Keeps(std::string_view type) const {
        bool other = false;
        bool held = false;
        for (size_t i = 0; i < type.size();) {
            if (!IsWordChar(type[i])) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < type.size() && IsWordChar(type[end])) ++end;
            const std::string_view word = type.substr(i, end - i);
            std::string_view rest = Trim(type.substr(end));
            if (rest.starts_with('<')) rest = Trim(SkipAngles(rest));
            const bool indirect = rest.starts_with('*') || rest.starts_with('&');
            const bool handle = std::ranges::find(kHandleTypes, word) != kHandleTypes.end() ||
                                std::ranges::find(mAliases, word) != mAliases.end();
            if (!indirect && handle) other = true;
            if (!indirect && word == kHeldHandle) held = true;
            i = end;
        }
        return other ? 1 : held ? 2 : 0;
    }

    void NoteAlias(std::string_view statementText) {
        if (!StartsWithWord(statementText, "using")) return;
        const size_t equals = statementText.find('=');
        if (equals == std::string_view::npos) return;
        const std::string_view name = Trim(statementText.substr(5, equals - 5));
        if (Keeps(statementText.substr(equals + 1)) == 1 &&
            std::ranges::find(mAliases, name) == mAliases.end()) {
            mAliases.emplace_back(name);
        }
    }

    void Collect(std::string_view where, int32_t line, const std::vector<sScope>& scopes,
                 std::string_view statementText) {
        for (const std::string_view skipped : {"friend", "using", "typedef", "static_assert", "template"}) {
            if (StartsWithWord(statementText, skipped)) return;
        }
        std::string_view declaration = statementText.substr(0, statementText.find_first_of("={"));
        if (declaration.find('(') != std::string_view::npos) return;
        declaration = Trim(declaration);
        // The type is what comes before the member's name and its bounds.
        std::string_view type = declaration;
        while (!type.empty() && type.back() == ']') type = Trim(type.substr(0, type.rfind('[')));
        while (!type.empty() && IsWordChar(type.back())) type.remove_suffix(1);
        const int32_t keeps = Keeps(type);
        if (keeps == 0) return;
        std::string owner;
        for (const sScope& scope : scopes) {
            if (scope.kind != eScope::kClass) continue;
            owner += (owner.empty() ? "" : "::") + scope.name;
        }
        std::string text(declaration);
        std::replace(text.begin(), text.end(), '\n', ' ');
        mMembers.push_back({owner, std::string(where) + ":" + std::to_string(line), text, keeps == 2});
    }

    std::vector<std::string> mAliases;
    std::vector<sHandleMember> mMembers;
};

std::vector<sHandleMember> ScanTree(const std::filesystem::path& root) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string_view folder : kScannedFolders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::filesystem::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            files.emplace_back(std::filesystem::relative(path, root).string(), Strip(text.str()));
        }
    }
    cHandleScan scan;
    for (const auto& [where, text] : files) scan.ScanForAliases(text);
    for (const auto& [where, text] : files) scan.Scan(where, text);
    return scan.Members();
}

std::vector<std::string> Owners(std::string_view source) {
    cHandleScan scan;
    const std::string text = Strip(source);
    scan.ScanForAliases(text);
    scan.Scan("test.h", text);
    std::vector<std::string> out;
    for (const sHandleMember& member : scan.Members()) out.push_back(member.owner + (member.held ? " (held)" : ""));
    return out;
}

TEST(ScriptHandleHoldersTest, TheScanFindsTheMembersThatKeepAHandleAndNothingElse) {
    const std::string source = R"src(
// sCallbackHandle mInAComment;
#define KEEP sCallbackHandle mInAMacro;
namespace game {
using tSlot = std::optional<sCallbackHandle>;
class cService final : public cBase<cService, 4> {
public:
    void Set(const sCallbackHandle& handle) { sCallbackHandle local = handle; mKept = local; }
    const sCallbackHandle& Handle() const { return mKept; }
    sEvent& Word() { return mWord; }
    enum class eKind : uint8_t { kA, kB };

private:
    struct sEntry {
        tSlot slot;
        const sCallbackHandle* seen = nullptr;
    };
    sCallbackHandle mKept;
    std::array<sEvent, 3> mWords;
    sEvent mWord;
    std::shared_ptr<cPersistentCallBack_Base> mCall{};
    cHeldCallbackHandle mHeld{*this};
    const char* mName = "sCallbackHandle mInAString;";
};
}  // namespace game
void Free(sCallbackHandle handle) { sEvent local; }
)src";
    EXPECT_EQ(Owners(source), (std::vector<std::string>{"cService::sEntry", "cService", "cService", "cService",
                                                        "cService", "cService (held)"}));
}

TEST(ScriptHandleHoldersTest, EveryClassThatKeepsAScriptHandleIsNamedByAWaitKind) {
    cScriptProbe& probe = ScriptProbe();
    // The kinds the higher layers register, whatever ran before.
    probe.RegisterWaitKind(RaceEventWaitKind());
    probe.RegisterWaitKind(MovieWaitKind());
    probe.RegisterWaitKind(chinese::DeliveryEventWaitKind());
    probe.RegisterWaitKind(hesc01::GruntAlarmWaitKind());
    const std::vector<sHandleMember> members = ScanTree(MVK_SOURCE_ROOT);
    // The scan sees the handles of the engine, the runtime and the library.
    for (const std::string_view known : {"cGame", "sSequence::sEventSlot", "cRacer", "cCoverPed"}) {
        EXPECT_TRUE(std::ranges::any_of(members, [known](const sHandleMember& m) { return m.owner == known; }))
            << known;
    }
    for (const sHandleMember& member : members) {
        const std::string holder = member.held ? std::string(kHeldHandle) : member.owner;
        EXPECT_NE(probe.FindHolderKind(holder), cScriptProbe::kNoKind)
            << member.where << ": " << member.declaration << " keeps a handle of " << member.owner
            << " where no wait kind looks";
    }
}

}  // namespace
