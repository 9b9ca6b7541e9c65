#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// A store holding every key of the game, in a new folder under `base` (empty: the system's
// temporary folder), removed afterwards.
class FilledStore {
  public:
    explicit FilledStore(const fs::path& base) {
        folder_.emplace("tq-store-bench", base);
        store_ = std::make_unique<tq::ProgressStore>(folder_->path() / tq::ProgressStore::kFileName, log_);
        for (std::string_view key : tq::ProgressKeys::intKeys) store_->setInt(key, 1);
        for (std::string_view key : tq::ProgressKeys::floatKeys) store_->setFloat(key, 0.5f);
    }
    ~FilledStore() { store_.reset(); }
    bool ready() const { return store_ && store_->lastWriteSucceeded(); }
    tq::ProgressStore& store() { return *store_; }

  private:
    std::optional<tq::test::TestFolder> folder_;
    tq::Log log_;
    std::unique_ptr<tq::ProgressStore> store_;
};

void setInt(benchmark::State& state, const fs::path& base) {
    FilledStore filled(base);
    if (!filled.ready()) {
        state.SkipWithError("the store could not be written");
        return;
    }
    int coins = 1;
    for (auto _ : state) filled.store().setInt(tq::ProgressKeys::coins, ++coins);
    if (!filled.store().lastWriteSucceeded()) state.SkipWithError("a write failed");
}

// On the temporary folder's device: what a player's disk pays, flushes included.
void BM_SetInt(benchmark::State& state) {
    setInt(state, fs::path());
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

// On a memory file system, where flushing costs nothing: the store's own work per write.
void BM_SetIntInMemory(benchmark::State& state) {
    if (!fs::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    setInt(state, "/dev/shm");
}
BENCHMARK(BM_SetIntInMemory)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    FilledStore filled{fs::path()};
    if (!filled.ready()) {
        state.SkipWithError("the store could not be written");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.store().getInt(tq::ProgressKeys::QualityLvl));
}
BENCHMARK(BM_GetInt);

}  // namespace
