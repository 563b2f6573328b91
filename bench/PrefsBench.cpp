// Preference store gets and sets per second on the real SQLite file. A get has to be
// cheap enough for a behaviour to read a key every frame.
#include "platform/store/PreferenceStore.h"

#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {
class StoreInTempFolder {
  public:
    StoreInTempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string that ends
        // in them. The resulting name is copied into folder_ before `pattern` goes away.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "arclass-prefs-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        store_ = PreferenceStore::Open(folder_.string());
        // These are the keys the get benchmarks read, so those measure a key that exists.
        store_->SetInt("loginstatus", 1);
        store_->SetString("boardclassid", "board-12-class-7");
        store_->SetString("api_token", "tok-0123456789abcdef0123456789abcdef");
    }
    ~StoreInTempFolder() {
        // The store has to go before its folder. Left to the member destructors, it would be
        // destroyed only after this body, with its files already deleted.
        store_.reset();
        // With an error code remove_all reports a failure instead of throwing, which must not
        // happen in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    PreferenceStore& Store() { return *store_; }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<PreferenceStore> store_;
};

// Built on the first call and destroyed at program exit. Each benchmark fetches it before its
// loop, so opening the store is not timed, and values written by one benchmark are still there for
// the next.
StoreInTempFolder& Shared() {
    static StoreInTempFolder shared;
    return shared;
}

void BM_PrefsGetInt(benchmark::State& state) {
    PreferenceStore& store = Shared().Store();
    const std::string key = "loginstatus";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(key));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetString(benchmark::State& state) {
    PreferenceStore& store = Shared().Store();
    const std::string key = "boardclassid";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetString(key));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetString);

// The same call as BM_PrefsGetString, on another key and a longer value, so a difference between
// the two comes from how that entry is handled.
void BM_PrefsGetSecret(benchmark::State& state) {
    PreferenceStore& store = Shared().Store();
    const std::string key = "api_token";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetString(key));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetSecret);

void BM_PrefsHasKeyMissing(benchmark::State& state) {
    PreferenceStore& store = Shared().Store();
    // No code here writes this key, so the lookup measures a miss.
    const std::string key = "contentmodestatus";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.HasKey(key));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsHasKeyMissing);

void BM_PrefsSetInt(benchmark::State& state) {
    PreferenceStore& store = Shared().Store();
    const std::string key = "gameOpenCounter";
    // Incremented before each set, so successive writes are 1, 2, 3 and never repeat the previous
    // value.
    int value = 0;
    for (auto _ : state) {
        store.SetInt(key, ++value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsSetString(benchmark::State& state) {
    PreferenceStore& store = Shared().Store();
    const std::string key = "content_notes";
    std::string value(static_cast<std::size_t>(state.range(0)), 'n');
    // Picks the first letter: round 1 gives 'b', round 25 'z' and round 26 'a' again. The length
    // stays as given by the argument.
    int round = 0;
    for (auto _ : state) {
        // A changed value each time: SQLite may skip rewriting an identical record.
        value[0] = static_cast<char>('a' + ++round % 26);
        store.SetString(key, value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetString)->Arg(32)->Arg(4096);

void BM_PrefsSetSecret(benchmark::State& state) {
    PreferenceStore& store = Shared().Store();
    const std::string key = "api_token";
    // Equal to the token stored by StoreInTempFolder, so BM_PrefsGetSecret reads the same value
    // whether or not this has run.
    const std::string value = "tok-0123456789abcdef0123456789abcdef";
    for (auto _ : state) {
        store.SetString(key, value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetSecret);
} // namespace
