// The cast of the sample world (tools/sample/peds/cast.txt) against the
// built sample data, read as the game reads it: every pair of the cast has
// a kind, every story character wears a figure of his own, the population
// tables and zone mixes name only kinds of the cast, and every creation
// call of the scripts' sources whose type and model can be read off the
// source is a pair of the cast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Zones.h"
#include "engine/foundation/RomArchive.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/peds/PopulationSpawner.h"
#include "platform/host/HostFolders.h"
#include "script/runtime/ZoneCommands.h"
#include "tests/tools/SampleDataSet.h"
#include "tools/sampledata/PedInfoWriter.h"
#include "tools/sampledata/PakSources.h"

namespace {

namespace fs = std::filesystem;

using tPair = std::pair<int32_t, int32_t>;

struct sCastRow {
    tPair pair;
    bool figure = false;
    std::string where;
    int32_t line = 0;
};

std::string Describe(const tPair& pair) {
    return "(" + std::to_string(pair.first) + ", " + std::to_string(pair.second) + ")";
}

// The cast list's rows; a line that is not "<type> <model> [figure]
// <where>" fails the test that reads it.
std::vector<sCastRow> ReadCast() {
    std::ifstream in(fs::path(MVK_SAMPLE_SOURCE) / "peds" / "cast.txt");
    EXPECT_TRUE(in.good()) << "no cast list";
    std::vector<sCastRow> rows;
    std::string text;
    for (int32_t line = 1; std::getline(in, text); ++line) {
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream words(text);
        sCastRow row;
        row.line = line;
        if (!(words >> row.pair.first)) {
            if (text.find_first_not_of(" \t") != std::string::npos) ADD_FAILURE() << "cast line " << line << ": " << text;
            continue;
        }
        std::string word;
        const bool modelRead = static_cast<bool>(words >> row.pair.second);
        if (modelRead && words >> word) {
            row.figure = word == "figure";
            if (!row.figure) row.where = word;
            std::getline(words, word);
            row.where += word;
        }
        EXPECT_TRUE(modelRead && !row.where.empty()) << "cast line " << line << " needs <type> <model> <where>";
        rows.push_back(row);
    }
    return rows;
}

// --- the creation calls of the scripts' sources ---

struct sCall {
    std::string file;
    int32_t line = 0;
    std::string type;
    std::string model;
};

// The arguments of the call whose '(' is at open, split at the commas of
// its own level; empty when the call does not close.
std::vector<std::string> Arguments(const std::string& text, size_t open) {
    std::vector<std::string> args(1);
    int32_t depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
        if ((c == ')' || c == ']' || c == '}' || c == '>') && depth > 0) {
            --depth;
        } else if (c == ')') {
            for (std::string& arg : args) {
                const size_t first = arg.find_first_not_of(" \t\n");
                arg = first == std::string::npos ? "" : arg.substr(first, arg.find_last_not_of(" \t\n") - first + 1);
            }
            return args;
        }
        if (c == ',' && depth == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(c);
        }
    }
    return {};
}

// Every creation call of the file: CreatePed (type, model, player),
// CreatePedDefault (type, player) and CreatePedInVehicle (type, vehicle,
// seat, player, model).
void FindCalls(const fs::path& file, const std::string& text, std::vector<sCall>& calls) {
    static constexpr std::string_view kCall = "creation::CreatePed";
    for (size_t at = text.find(kCall); at != std::string::npos; at = text.find(kCall, at + 1)) {
        const size_t name = at + kCall.size();
        const size_t open = text.find('(', name);
        if (open == std::string::npos) break;
        const std::string_view suffix(text.data() + name, open - name);
        const std::vector<std::string> args = Arguments(text, open);
        sCall call;
        call.file = file.string();
        call.line = static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
        if (suffix == "Default" && args.size() == 2) {
            call.type = args[0];
            call.model = "0";
        } else if (suffix == "InVehicle" && args.size() == 5) {
            call.type = args[0];
            call.model = args[4];
        } else if (suffix.empty() && args.size() == 3) {
            call.type = args[0];
            call.model = args[1];
        } else {
            ADD_FAILURE() << call.file << ":" << call.line << ": a creation call the scan does not know";
            continue;
        }
        calls.push_back(call);
    }
}

// The values that "constexpr <integer> name = <number>;" (or "{<number>}")
// gives name in the text.
std::set<int64_t> ConstantValues(const std::string& text, const std::string& name) {
    std::set<int64_t> values;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool whole = (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) &&
                           (at + name.size() < text.size() &&
                            !(std::isalnum(static_cast<unsigned char>(text[at + name.size()])) || text[at + name.size()] == '_'));
        if (!whole) continue;
        const size_t lineStart = text.rfind('\n', at) + 1;
        if (text.find("constexpr", lineStart) >= at) continue;
        size_t i = at + name.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == '=' || text[i] == '{')) ++i;
        size_t end = i;
        if (end < text.size() && text[end] == '-') ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == i || (text[end] != ';' && text[end] != '}')) continue;
        values.insert(std::stoll(text.substr(i, end - i)));
    }
    return values;
}

// The project headers the text includes, as paths from the source root.
std::vector<fs::path> Includes(const std::string& text) {
    static constexpr std::string_view kInclude = "#include \"";
    std::vector<fs::path> headers;
    for (size_t at = text.find(kInclude); at != std::string::npos; at = text.find(kInclude, at + 1)) {
        const size_t from = at + kInclude.size();
        const size_t to = text.find('"', from);
        if (to == std::string::npos) break;
        headers.push_back(fs::path(MVK_SOURCE_ROOT) / text.substr(from, to - from));
    }
    return headers;
}

// The number the expression names: a literal, or a constant of the file,
// else of its header (or source) beside it, else of the headers it
// includes, that has one value there. Nothing for anything else.
std::optional<int32_t> Resolve(std::string expression, const fs::path& file,
                               const std::map<fs::path, std::string>& texts) {
    if (const size_t scope = expression.rfind("::"); scope != std::string::npos) expression.erase(0, scope + 2);
    if (expression.empty()) return std::nullopt;
    if (std::all_of(expression.begin(), expression.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return std::stoi(expression);
    }
    if (!std::all_of(expression.begin(), expression.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; })) {
        return std::nullopt;
    }
    fs::path other = file;
    other.replace_extension(file.extension() == ".h" ? ".cpp" : ".h");
    std::vector<std::vector<fs::path>> places{{file}, {other}, {}};
    if (const auto text = texts.find(file); text != texts.end()) places[2] = Includes(text->second);
    for (const std::vector<fs::path>& place : places) {
        std::set<int64_t> values;
        for (const fs::path& where : place) {
            const auto text = texts.find(where.lexically_normal());
            if (text == texts.end()) continue;
            const std::set<int64_t> found = ConstantValues(text->second, expression);
            values.insert(found.begin(), found.end());
        }
        if (values.size() == 1) return static_cast<int32_t>(*values.begin());
        if (values.size() > 1) return std::nullopt;
    }
    return std::nullopt;
}

class SampleCastTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sCast = ReadCast();
        ASSERT_TRUE(fs::is_directory(SampleDataSet())) << SampleDataSet();
        SetBundleFolder(SampleDataSet().string());
        RomArchive().InitWithoutResourceManager();
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(ArchiveBytes("pedinfo.bin"), &reason)) << reason;
        ASSERT_TRUE(PopulationInfo().Build(ArchiveBytes("popinfo.bin"), &reason)) << reason;
        std::string text;
        std::vector<uint8_t> colours;
        ASSERT_TRUE(ReadTextFile(fs::path(MVK_SAMPLE_SOURCE) / "pak" / "peds" / "ped-colours.txt", text, &reason)) << reason;
        ASSERT_TRUE(ConvertPedColourText(text, colours, &reason)) << reason;
        ASSERT_TRUE(PedInfo().Colours().SetBytes(colours));
    }
    static void TearDownTestSuite() {
        PopulationInfo().Drop();
        PedInfo().Drop();
        sCast.clear();
    }

    static std::vector<uint8_t> ArchiveBytes(const char* name) {
        cArchiveFile file(name);
        std::vector<uint8_t> bytes(file.IsOpen() ? file.Size() : 0);
        EXPECT_TRUE(file.IsOpen() && file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) << name;
        return bytes;
    }
    static bool InCast(const tPair& pair) {
        return std::any_of(sCast.begin(), sCast.end(), [&](const sCastRow& row) { return row.pair == pair; });
    }

    static inline std::vector<sCastRow> sCast;
};

TEST_F(SampleCastTest, EveryPairOfTheCastHasAKind) {
    ASSERT_FALSE(sCast.empty());
    for (const sCastRow& row : sCast) {
        EXPECT_TRUE(PedInfo().IsKind(row.pair.first, row.pair.second))
            << "cast line " << row.line << ": " << Describe(row.pair) << " " << row.where << " has no kind";
    }
}

// A story character's kind wears its own palettes, which no other kind
// wears, in colours no other row of the table has: the shirt and the
// trousers of the sample sprites (slots 8 and 2) tell him from everyone.
TEST_F(SampleCastTest, EveryStoryCharacterWearsAFigureOfHisOwn) {
    constexpr int32_t kShirt = 8;
    constexpr int32_t kTrousers = 2;
    const cPedColourTable& colours = PedInfo().Colours();
    const auto look = [&](int32_t palette) {
        return std::make_pair(colours.Colour(palette, kShirt), colours.Colour(palette, kTrousers));
    };
    std::set<tPair> figures;
    for (const sCastRow& row : sCast) {
        if (row.figure) figures.insert(row.pair);
    }
    ASSERT_FALSE(figures.empty());
    for (const tPair& figure : figures) {
        SCOPED_TRACE(Describe(figure));
        const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(figure.first, figure.second);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->palette1, 0) << "keeps the random palettes";
        const int32_t upper = record->palette1 - 1;
        const int32_t lower = record->palette2 - 1;
        EXPECT_LT(std::max(upper, lower), colours.Count()) << "a row of the table";
        for (int32_t kind = 0; kind < kPedKindCount; ++kind) {
            int32_t type = 0;
            int32_t model = 0;
            ASSERT_TRUE(PedInfo().GetTypeAndModel(kind, type, model));
            if (tPair{type, model} == figure) continue;
            const sPedInfoRecord* other = PedInfo().GetPedInfoRecord(type, model);
            EXPECT_FALSE(other->palette1 == record->palette1 && other->palette2 == record->palette2)
                << "worn by " << Describe({type, model}) << " too";
        }
        for (int32_t palette = 0; palette < colours.Count(); ++palette) {
            if (palette == upper || palette == lower) continue;
            EXPECT_NE(look(palette), look(upper)) << "row " << palette << " dresses as row " << upper;
            EXPECT_NE(look(palette), look(lower)) << "row " << palette << " dresses as row " << lower;
        }
    }
}

// The civilian rows of popinfo.bin hold kinds of type 1, and every mix
// slot's category spawns a pair of the cast (the civilians' models come
// from the rows, the police's by the wanted level, both cast rows).
TEST_F(SampleCastTest, ThePopulationTablesAndZoneMixesNameOnlyPairsOfTheCast) {
    for (int32_t r = 0; r < cPopulationInfo::kCivilianRows; ++r) {
        const sPopulationRow* row = PopulationInfo().CivilianRow(r);
        ASSERT_NE(row, nullptr);
        ASSERT_FALSE(row->items.empty());
        for (const sPopulationItem& item : row->items) {
            int32_t type = 0;
            int32_t model = 0;
            ASSERT_TRUE(PedInfo().GetTypeAndModel(item.index, type, model)) << "civilian row " << r << ": kind " << item.index;
            EXPECT_EQ(type, kCivilianPedType) << "civilian row " << r << ": kind " << item.index;
            EXPECT_TRUE(InCast({type, model})) << "civilian row " << r << ": " << Describe({type, model});
        }
    }
    const sPopulationSpawner spawner(0);
    const sPopulationRecord zone = sPopulationRecord::Default();
    for (const int32_t category : kPackedMixSlots) {
        if (category == kCivilianPedType || category == kPolicePedType) continue;
        const tPair pair{category, ModelForCategory(spawner, category, zone)};
        EXPECT_TRUE(InCast(pair)) << "mix category " << category << " spawns " << Describe(pair);
    }
}

// Every creation call of the missions and the shared script library whose
// type and model are numbers, or constants of its own file or header, is
// a pair of the cast, so a mission that makes a new pair adds it here and
// to the table.
TEST_F(SampleCastTest, EveryCreationCallOfTheScriptsIsAPairOfTheCast) {
    std::map<fs::path, std::string> texts;
    for (const char* folder : {"missions", "script/library"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(MVK_SOURCE_ROOT) / folder)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            std::string text;
            std::string error;
            ASSERT_TRUE(ReadTextFile(path, text, &error)) << error;
            texts.emplace(path.lexically_normal(), std::move(text));
        }
    }
    std::vector<sCall> calls;
    for (const auto& [path, text] : texts) FindCalls(path, text, calls);
    ASSERT_FALSE(calls.empty());
    size_t read = 0;
    for (const sCall& call : calls) {
        const std::optional<int32_t> type = Resolve(call.type, call.file, texts);
        const std::optional<int32_t> model = Resolve(call.model, call.file, texts);
        if (!type || !model) continue;
        ++read;
        EXPECT_TRUE(InCast({*type, *model})) << call.file << ":" << call.line << ": " << Describe({*type, *model})
                                             << " (" << call.type << ", " << call.model << ") is no pair of the cast";
    }
    // The scan reads most calls: one that reads none checks nothing.
    EXPECT_GT(read * 2, calls.size()) << read << " of " << calls.size();
}

}  // namespace
