// Parsing a 1 MB catalogue answer and reading every item the way the catalogue does:
// envelope test, printed members cleaned, numeric members parsed.
#include "platform/json/FormUtility.h"
#include "platform/json/JsonNode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
// The size is tested before each item is added, so the answer ends slightly above targetBytes, by
// at most one item and the closing brackets. It never stops inside an item, so the text stays
// valid JSON.
std::string CatalogueAnswer(std::size_t targetBytes) {
    std::string text = "{\"status\":true,\"message\":\"Contents fetched, enjoy\",\"data\":[";
    for (int i = 0; text.size() < targetBytes; ++i) {
        if (i > 0) {
            text += ',';
        }
        std::string n = std::to_string(i);
        text += "{\"id\":\"" + n + "\",\"content_name\":\"Human heart, part " + n +
                " \\u0939\\u0943\\u0926\\u092f\",\"icon\":\"https:\\/\\/cdn.school.test\\/icons\\/" + n +
                ".png\",\"ab_version\":\"" + n +
                "\",\"assessment_status\":\"1\",\"rating_status\":0,"
                "\"content\":{\"1\":\"Atria\",\"2\":\"Ventricles\",\"3\":\"Valves, four\"}}";
    }
    return text + "]}";
}

void BM_EnvelopeParseAndClean(benchmark::State& state) {
    const std::string answer = CatalogueAnswer(1u << 20);
    for (auto _ : state) {
        JsonNode body = JsonNode::Parse(answer);
        // An answer without data ends the run with an error instead of reporting the time of an
        // empty loop.
        if (!body.Has("data")) {
            state.SkipWithError("no data");
            break;
        }
        std::string message = FormUtility::WebMessageFormatCorrectionType_2(body["message"].ToJsonText());
        benchmark::DoNotOptimize(message);
        long total = 0;
        for (const JsonNode& item : body["data"].Elements()) {
            std::string name =
                FormUtility::WebMessageFormatCorrectionType_2(item["content_name"].ToJsonText());
            std::string icon = FormUtility::URLCorrection(item["icon"].ToJsonText());
            // The member is a number printed as a string. stoi throws if the text left by Replace
            // does not start with a number.
            total += std::stoi(FormUtility::Replace(item["ab_version"].ToJsonText()));
            // Each key is looked up again from the item, so this loop pays for the lookups as well
            // as for the walk.
            for (const std::string& key : item["content"].Keys()) {
                benchmark::DoNotOptimize(item["content"][key].AsString());
            }
            benchmark::DoNotOptimize(name);
            benchmark::DoNotOptimize(icon);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(answer.size()));
}
BENCHMARK(BM_EnvelopeParseAndClean)->Unit(benchmark::kMillisecond);

void BM_EnvelopeParseOnly(benchmark::State& state) {
    const std::string answer = CatalogueAnswer(1u << 20);
    for (auto _ : state) {
        // The parsed tree is a temporary, so freeing it is part of the time, as it is for `body`
        // in BM_EnvelopeParseAndClean. The gap between the two benchmarks is the cost of reading
        // and cleaning.
        benchmark::DoNotOptimize(JsonNode::Parse(answer));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(answer.size()));
}
BENCHMARK(BM_EnvelopeParseOnly)->Unit(benchmark::kMillisecond);
} // namespace
