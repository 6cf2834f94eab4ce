// A durable preference save against the bare minimum the disk must do for the same bytes, taken
// in turns within one run so both see the same disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/prefs/pref_format.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each pass makes one durable and one plain save, so a run of 300 makes 600.
constexpr int kIterations = 300;
constexpr double kTargetRatio = 1.5;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        // mkdtemp writes the chosen name into pattern, so path_ is taken from it only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        // The error_code form reports a file system error instead of throwing it, which matters in
        // a destructor.
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Roughly what the game keeps: settings, bindings and progress flags, plus a player name.
eng::PrefMap TypicalPrefs() {
    eng::PrefMap prefs;
    for (int i = 0; i < 140; ++i)
        prefs.emplace("setting." + std::to_string(i), static_cast<int32_t>(i * 37));
    prefs.emplace("player.name", std::string("Moth of the Lantern"));
    return prefs;
}

// The yardstick: write a temporary file, force its data to disk, then rename it over the previous
// one. Both paths are in one folder, as rename needs a single file system.
bool PlainWriteSyncRename(const std::string& tmp, const std::string& dat,
                          const std::string& bytes) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A short write counts as a failure, and fdatasync is then not called.
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fdatasync(fd) == 0;
    // close comes first in the chain so the descriptor is released even when the write failed; the
    // rename happens only if everything before it worked.
    return ::close(fd) == 0 && written && ::rename(tmp.c_str(), dat.c_str()) == 0;
}

void DurableSaveVsPlainWrite(benchmark::State& state) {
    TempFolder durableFolder;
    TempFolder plainFolder;
    eng::PrefStore store(durableFolder.Path());
    const eng::PrefMap prefs = TypicalPrefs();
    // Fills the store with the same entries that are encoded for the plain write, so both sides
    // handle like amounts of data.
    for (const auto& [key, value] : prefs) {
        if (const int32_t* number = std::get_if<int32_t>(&value)) {
            store.SetInt(key, *number);
        } else {
            store.SetString(key, std::get<std::string>(value));
        }
    }
    const std::string bytes = eng::EncodePrefFile(1, prefs);
    const std::string tmp = (plainFolder.Path() / "plain.tmp").string();
    const std::string dat = (plainFolder.Path() / "plain.dat").string();

    Clock::duration durable{};
    Clock::duration plain{};
    int32_t tick = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // A new value on every pass gives the store a change to save; the plain side rewrites the
        // same bytes.
        store.SetInt("setting.0", ++tick);
        if (!store.FlushNow()) state.SkipWithError("durable save failed");
        const auto saved = Clock::now();
        if (!PlainWriteSyncRename(tmp, dat, bytes)) state.SkipWithError("plain write failed");
        const auto written = Clock::now();
        durable += saved - start;
        plain += written - saved;
        // Only the durable part becomes the benchmark's own time; the plain part is shown through
        // the counters.
        state.SetIterationTime(std::chrono::duration<double>(saved - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    const double durableMicros = std::chrono::duration<double, std::micro>(durable).count();
    const double plainMicros = std::chrono::duration<double, std::micro>(plain).count();
    if (iterations == 0 || plainMicros <= 0) return;
    // A ratio of totals, not a mean of per-pass ratios: 90000 us against 75000 us gives 1.2, which
    // meets 1.5.
    const double ratio = durableMicros / plainMicros;
    state.counters["plain_us"] = plainMicros / iterations;
    state.counters["ratio"] = ratio;
    std::printf(
        "prefs: durable save %.1f us, plain write+flush+rename %.1f us, ratio %.2fx "
        "(target: within %.1fx of plain write+flush+rename)\n",
        durableMicros / iterations, plainMicros / iterations, ratio, kTargetRatio);
    std::printf(
        "FIGURE | durable preference flush / plain write+flush+rename | %.2fx | within %.1fx | "
        "%s\n",
        ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED");
    std::fflush(stdout);
}

BENCHMARK(DurableSaveVsPlainWrite)
    ->Iterations(kIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
