#include "compare/run_control.h"

#include <algorithm>

namespace sw {

namespace {

// Shares of the bar: the pairs split the first part equally, each pair
// reading then comparing; writing the diff workbook takes the rest.
constexpr double kPairsShare = 0.8;
constexpr double kReadingShare = 0.4;
// Rows between two looks at the clock.
constexpr std::uint64_t kRowStride = 256;

double ratio(std::uint64_t done, std::uint64_t total) {
    return total == 0 ? 1.0 : std::min(1.0, double(done) / double(total));
}

}  // namespace

RunControl::RunControl(ProgressSink sink, std::chrono::milliseconds interval)
    : sink_(std::move(sink)), interval_(interval) {}

void RunControl::beginPair(int pair, int pairCount, std::string name) {
    std::lock_guard lock(mutex_);
    progress_.pair = pair;
    progress_.pairCount = pairCount;
    progress_.pairName = std::move(name);
    readDone_[0] = readDone_[1] = readTotal_[0] = readTotal_[1] = 0;
    progress_.stage = RunStage::Reading;
    move(RunStage::Reading, 0);
    send(true);
}

bool RunControl::readBytes(int side, std::uint64_t done, std::uint64_t total) {
    if (cancelRequested()) return false;
    std::lock_guard lock(mutex_);
    const int s = side == 0 ? 0 : 1;
    readDone_[s] = done;
    readTotal_[s] = total;
    move(RunStage::Reading, ratio(readDone_[0] + readDone_[1], readTotal_[0] + readTotal_[1]));
    send(false);
    return true;
}

bool RunControl::comparedRow(std::uint64_t row, std::uint64_t rowCount) {
    if (cancelRequested()) return false;
    if (row % kRowStride != 1 && row != rowCount) return true;
    std::lock_guard lock(mutex_);
    const bool first = progress_.stage != RunStage::Comparing;
    move(RunStage::Comparing, ratio(row, rowCount));
    send(first);
    return true;
}

bool RunControl::comparedWhileReading(std::uint64_t done, std::uint64_t total) {
    if (cancelRequested()) return false;
    std::lock_guard lock(mutex_);
    const bool first = progress_.stage != RunStage::Comparing;
    move(RunStage::Comparing, ratio(done, total));
    send(first);
    return true;
}

bool RunControl::wroteRow(std::uint64_t row, std::uint64_t rowCount, bool cancellable) {
    if (cancellable && cancelRequested()) return false;
    if (row % kRowStride != 1 && row != rowCount) return true;
    std::lock_guard lock(mutex_);
    const bool first = progress_.stage != RunStage::Writing;
    move(RunStage::Writing, ratio(row, rowCount));
    send(first);
    return true;
}

void RunControl::move(RunStage stage, double within) {
    progress_.stage = stage;
    if (stage == RunStage::Writing) {
        progress_.fraction = kPairsShare + (1 - kPairsShare) * within;
        return;
    }
    const double pairShare = progress_.pairCount > 0 ? kPairsShare / progress_.pairCount : kPairsShare;
    const double stageStart = stage == RunStage::Reading ? 0 : kReadingShare;
    const double stageShare = stage == RunStage::Reading ? kReadingShare : 1 - kReadingShare;
    progress_.fraction = pairShare * (std::max(progress_.pair - 1, 0) + stageStart + stageShare * within);
}

// Called with the mutex held, so the sink hears the figures in order.
void RunControl::send(bool force) {
    if (!sink_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastSent_ < interval_) return;
    lastSent_ = now;
    sink_(progress_);
}

void RunControl::markStopped(CancelReport report) {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    report_ = std::move(report);
}

bool RunControl::stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

CancelReport RunControl::report() const {
    std::lock_guard lock(mutex_);
    return report_;
}

}  // namespace sw
