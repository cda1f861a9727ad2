// Reading account-service answers flat. Every answer passes through the
// reader on the main queue, so it must stay a small share of the frame even
// for the largest answer the client accepts (1 MiB). Compared: the reader
// against the parse alone that it is built on, for a ticket answer and for a
// 1 MiB answer of many small elements with attributes. On the largest answer
// the reader must stay within twice the parse's time; a ticket answer, where
// the results' few entries outweigh the parse, must take under 10 us.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

#include "services/account/SimpleXMLDoc.h"

namespace {

const std::string kTicketAnswer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Response>\n  <Status>1</Status>\n  <Ticket>AAAABBBBCCCCDDDD"
    "EEEEFFFF0000111122223333</Ticket>\n  <ZentrikAccount>\n    <ZentrikId>Z-1234567</ZentrikId>\n    "
    "<Email>player@example.invalid</Email>\n  </ZentrikAccount>\n</Response>\n";

// About a mebibyte: a list of entries, each with attributes and leaves.
std::string LargestAnswer() {
    std::string document = "<Response><Status>1</Status><List>";
    for (int i = 0; document.size() < (1u << 20) - 128; ++i) {
        const std::string n = std::to_string(i);
        document += "<Entry Id=\"" + n + "\" Kind=\"k\"><Name>entry " + n + "</Name><Version>" + n +
                    "</Version></Entry>\n";
    }
    return document + "</List></Response>";
}

void Parse(benchmark::State& state, const std::string& document) {
    for (auto _ : state) {
        pugi::xml_document tree;
        benchmark::DoNotOptimize(tree.load_buffer(document.data(), document.size(),
                                                  pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

void Read(benchmark::State& state, const std::string& document) {
    for (auto _ : state) {
        const SimpleXMLDoc reader(document);
        benchmark::DoNotOptimize(reader.results().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

void BM_TicketAnswerParseOnly(benchmark::State& state) { Parse(state, kTicketAnswer); }
void BM_TicketAnswerRead(benchmark::State& state) { Read(state, kTicketAnswer); }
void BM_LargestAnswerParseOnly(benchmark::State& state) {
    static const std::string document = LargestAnswer();
    Parse(state, document);
}
void BM_LargestAnswerRead(benchmark::State& state) {
    static const std::string document = LargestAnswer();
    Read(state, document);
}

BENCHMARK(BM_TicketAnswerParseOnly);
BENCHMARK(BM_TicketAnswerRead);
BENCHMARK(BM_LargestAnswerParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestAnswerRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
