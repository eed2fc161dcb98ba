#pragma once
// The link between a running comparison and whoever watches it: progress
// figures out, a cancel request in. The engine reports through it from its
// worker threads; the watcher cancels from any thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sw {

enum class RunStage { Reading, Comparing, Writing };

struct RunProgress {
    int pair = 0;       // from 1; the last pair while writing
    int pairCount = 0;
    std::string pairName;
    RunStage stage = RunStage::Reading;
    double fraction = 0;  // of the whole run, 0..1
};

using ProgressSink = std::function<void(const RunProgress&)>;

// What a cancelled run left behind.
struct CancelReport {
    std::vector<std::string> finishedPairs;  // display names of the pairs in the written outputs
    bool outputsWritten = false;
};

class RunControl {
public:
    // The sink hears of every new pair and stage at once, and of movement
    // within a stage at most once per `interval`.
    explicit RunControl(ProgressSink sink = {},
                        std::chrono::milliseconds interval = std::chrono::milliseconds(50));

    // --- the watcher's side, any thread ---
    void cancel() { cancelRequested_.store(true); }
    bool cancelRequested() const { return cancelRequested_.load(); }
    // The flag cancel() raises, for a handler that may do nothing but raise it.
    std::atomic<bool>& cancelFlag() { return cancelRequested_; }

    // --- the engine's side ---
    void beginPair(int pair, int pairCount, std::string name);
    // Bytes of the old (side 0) or new (side 1) sheet part inflated so far; false once cancelled.
    bool readBytes(int side, std::uint64_t done, std::uint64_t total);
    // Output row `row` of `rowCount` compared; false once cancelled.
    bool comparedRow(std::uint64_t row, std::uint64_t rowCount);
    // Compared while reading: `done` of `total` bytes of both sheet parts read; false once cancelled.
    bool comparedWhileReading(std::uint64_t done, std::uint64_t total);
    // Rows of the diff workbook written; false once cancelled, unless `cancellable` is off.
    bool wroteRow(std::uint64_t row, std::uint64_t rowCount, bool cancellable = true);

    // Set by the engine when it stopped on a cancel request.
    void markStopped(CancelReport report);
    bool stopped() const;
    CancelReport report() const;

private:
    void move(RunStage stage, double within);
    void send(bool force);

    ProgressSink sink_;
    std::chrono::milliseconds interval_;
    std::atomic<bool> cancelRequested_{false};
    mutable std::mutex mutex_;
    RunProgress progress_;
    std::uint64_t readDone_[2] = {0, 0};
    std::uint64_t readTotal_[2] = {0, 0};
    std::chrono::steady_clock::time_point lastSent_{};
    bool stopped_ = false;
    CancelReport report_;
};

}  // namespace sw
