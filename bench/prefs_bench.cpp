// A durable preference save against the bare minimum the disk must do for the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/pref_format.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIterations = 300;
constexpr double kTargetRatio = 1.5;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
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

void DurableSave(benchmark::State& state) {
    TempFolder folder;
    eng::PrefStore store(folder.Path());
    for (const auto& [key, value] : TypicalPrefs()) {
        if (const int32_t* number = std::get_if<int32_t>(&value)) {
            store.SetInt(key, *number);
        } else {
            store.SetString(key, std::get<std::string>(value));
        }
    }
    int32_t tick = 0;
    for (auto _ : state) {
        store.SetInt("setting.0", ++tick);
        if (!store.FlushNow()) state.SkipWithError("save failed");
    }
}

void PlainWriteSyncRename(benchmark::State& state) {
    TempFolder folder;
    const std::string tmp = (folder.Path() / "plain.tmp").string();
    const std::string dat = (folder.Path() / "plain.dat").string();
    const std::string bytes = eng::EncodePrefFile(1, TypicalPrefs());
    for (auto _ : state) {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok =
            fd >= 0 &&
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fdatasync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok || ::rename(tmp.c_str(), dat.c_str()) != 0) state.SkipWithError("write failed");
    }
}

BENCHMARK(DurableSave)->Iterations(kIterations)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainWriteSyncRename)
    ->Iterations(kIterations)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    RecordingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) realTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realTimes;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double durable = 0;
    double plain = 0;
    for (const auto& [name, time] : reporter.realTimes) {
        if (name.rfind("DurableSave", 0) == 0) durable = time;
        if (name.rfind("PlainWriteSyncRename", 0) == 0) plain = time;
    }
    if (durable <= 0 || plain <= 0) return 0;
    std::printf(
        "prefs: durable save %.1f us, plain write+flush+rename %.1f us, ratio %.2fx "
        "(target: within %.1fx of plain write+flush+rename)\n",
        durable, plain, durable / plain, kTargetRatio);
    return 0;
}
