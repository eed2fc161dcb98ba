// Reading benchmark: a large sheet read to a text grid, against merely
// inflating the same zip entry in the same run.
//
//   read_bench [WORKBOOK.xlsx [SHEET [--read-only]]]
// --read-only leaves out the phases the read is compared with, for profiling.
// Without a workbook it generates the L workload (100,000 x 20 "Data" sheet)
// with /work/shared/bench/gen_workload.py into a temporary directory.

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "xlsx/read/workbook.h"
#include "xlsx/read/xml_reader.h"
#include "xlsx/read/zip_package.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// Each phase is timed by the wall clock, what a user waits for, and by the
// processor time of the whole process, which counts every thread's work (the
// reader inflates large parts on a second thread) and is what to trust when
// other programs load the machine.
struct Timing {
    double wall = 1e9, cpu = 1e9, thread = 1e9;
};

// Processor time of the calling thread alone, where the system tells it.
double threadSeconds() {
#if defined(__unix__)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#else
    return 0;
#endif
}

class Stopwatch {
public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(std::clock()), thread_(threadSeconds()) {}
    // Keeps the best (smallest) time seen for the phase.
    void record(Timing& best) const {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_;
        best.wall = std::min(best.wall, wall.count());
        best.cpu = std::min(best.cpu, static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC);
        best.thread = std::min(best.thread, threadSeconds() - thread_);
    }

private:
    std::chrono::steady_clock::time_point wall_;
    std::clock_t cpu_;
    double thread_;
};

double peakRssMiB() {
#if defined(__unix__) || defined(__APPLE__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
#if defined(__APPLE__)
    return static_cast<double>(usage.ru_maxrss) / (1024.0 * 1024.0);
#else
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
#endif
#else
    return -1;
#endif
}

// Resident memory now, where the system tells it (Linux); -1 elsewhere.
double currentRssMiB() {
#if defined(__linux__)
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
#else
    return -1;
#endif
}

// Inflates one entry into a reused buffer; returns the inflated size, or 0 on failure.
std::uint64_t inflateOnly(const std::string& path, const std::string& entry) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return 0;
    zip_file_t* file = zip_fopen(archive, entry.c_str(), ZIP_FL_NOCASE);
    std::uint64_t total = 0;
    if (file) {
        std::vector<char> buffer(128 * 1024);
        zip_int64_t got = 0;
        while ((got = zip_fread(file, buffer.data(), buffer.size())) > 0) total += static_cast<std::uint64_t>(got);
        zip_fclose(file);
    }
    zip_discard(archive);
    return total;
}

// Inflates and tokenizes the entry without building anything: the parser's own share.
std::uint64_t tokenizeOnly(const std::string& path, const std::string& entry) {
    const sw::xlsx::ReadLimits limits;
    auto package = sw::xlsx::ZipPackage::openFile(path, limits);
    if (!package) return 0;
    auto stream = package->openPart(entry);
    if (!stream) return 0;
    sw::xlsx::XmlReader xml(**stream, entry, limits.maxXmlTokenBytes);
    std::uint64_t events = 0;
    for (;;) {
        const auto event = xml.next();
        if (event == sw::xlsx::XmlReader::Event::EndOfDocument || event == sw::xlsx::XmlReader::Event::Error) break;
        ++events;
    }
    return events;
}

struct GridSize {
    std::size_t entries = 0, nonEmpty = 0, bytes = 0;
};

// What the grid itself occupies: its characters and the ends of its entries and rows.
GridSize measureGrid(const sw::xlsx::TextGrid& grid) {
    GridSize size;
    size.bytes = grid.byteSize();
    for (const auto row : grid) {
        size.entries += row.size();
        for (const auto text : row)
            if (!text.empty()) ++size.nonEmpty;
    }
    return size;
}

// Reads the sheet, keeping the best time of the phase and the grid's size;
// false (after saying why) when it cannot be read.
bool timedRead(const sw::xlsx::Workbook& workbook, const std::string& sheetName, Timing& best, GridSize& grid) {
    const Stopwatch reading;
    auto sheet = workbook.readSheet(sheetName);
    reading.record(best);
    if (!sheet) {
        std::fprintf(stderr, "%s\n", sheet.message().c_str());
        return false;
    }
    grid = measureGrid(sheet->rows);
    return true;
}

std::string generateWorkload() {
    const auto dir = std::filesystem::temp_directory_path() / "sheetwise_read_bench";
    std::filesystem::create_directories(dir);
    const auto workbook = dir / "new.xlsx";
    if (!std::filesystem::exists(workbook)) {
        const std::string command =
            "/usr/bin/python3 /work/shared/bench/gen_workload.py --size L \"" + dir.string() + "\" >/dev/null";
        std::printf("generating the L workload in %s ...\n", dir.string().c_str());
        if (std::system(command.c_str()) != 0) return {};
    }
    return workbook.string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : generateWorkload();
    const std::string sheetName = argc > 2 ? argv[2] : "Data";
    const bool readOnly = argc > 3 && std::string(argv[3]) == "--read-only";
    if (path.empty()) {
        std::fprintf(stderr, "cannot generate the workload\n");
        return 1;
    }
    auto workbook = sw::xlsx::Workbook::open(path);
    if (!workbook) {
        std::fprintf(stderr, "%s\n", workbook.message().c_str());
        return 1;
    }
    std::string part;
    for (const auto& sheet : workbook->sheets())
        if (sheet.name == sheetName) part = sheet.partPath;

    // The first read of this process meets fresh memory, as a one-off run of
    // the tool does; what it adds to the resident memory is the read's own cost.
    const double residentBefore = currentRssMiB();
    Timing first;
    GridSize firstGrid;
    if (!timedRead(*workbook, sheetName, first, firstGrid)) return 1;
    const double readPeak = peakRssMiB() - residentBefore;

    constexpr int kRounds = 9;  // the best of several, as other programs may share the machine
    Timing inflate, tokenize, open, read;
    std::uint64_t events = 0;
    std::uint64_t xmlBytes = 0;
    GridSize grid;
    for (int round = 0; round < kRounds; ++round) {
        if (!readOnly) {
            const Stopwatch inflating;
            xmlBytes = inflateOnly(path, part);
            inflating.record(inflate);
            const Stopwatch tokenizing;
            events = tokenizeOnly(path, part);
            tokenizing.record(tokenize);
        }
        const Stopwatch opening;
        auto opened = sw::xlsx::Workbook::open(path);
        opening.record(open);
        if (!timedRead(*opened, sheetName, read, grid)) return 1;
    }
    if (readOnly) {
        std::printf("read to text grid   %.3f s wall, %.3f s processor, %.3f s on the reading thread (best); first read %.3f s\n",
                    read.wall, read.cpu, read.thread, first.wall);
        return 0;
    }
    const double mib = 1024.0 * 1024.0;
    std::printf("workbook            %s, sheet %s (%s)\n", path.c_str(), sheetName.c_str(), part.c_str());
    std::printf("sheet XML           %.1f MiB\n", static_cast<double>(xmlBytes) / mib);
    const double mb = static_cast<double>(xmlBytes) / 1e6;
    std::printf("                    wall      processor\n");
    std::printf("inflate only        %.3f s   %.3f s  (%.0f MB/s)\n", inflate.wall, inflate.cpu, mb / inflate.wall);
    std::printf("inflate + tokenize  %.3f s   %.3f s  (%llu XML events)\n", tokenize.wall, tokenize.cpu,
                static_cast<unsigned long long>(events));
    std::printf("open workbook       %.3f s   %.3f s  (shared strings, styles)\n", open.wall, open.cpu);
    std::printf("read to text grid   %.3f s   %.3f s  (%.0f MB/s of sheet XML, %.2f M cells/s)\n", read.wall, read.cpu,
                mb / read.wall, static_cast<double>(grid.nonEmpty) / 1e6 / read.wall);
    std::printf("  on the reading thread      %.3f s  (the rest is inflating ahead on the worker)\n", read.thread);
    std::printf("ratio read/inflate  %.2f      %.2f     (target <= 2)\n", read.wall / inflate.wall,
                read.cpu / inflate.cpu);
    std::printf("grid                %zu entries, %zu non-empty, %.1f MiB\n", grid.entries, grid.nonEmpty,
                static_cast<double>(grid.bytes) / mib);
    std::printf("first read          %.3f s   %.3f s  (fresh memory, as in a one-off run)\n", first.wall, first.cpu);
    std::printf("memory of the read  %.1f MiB  (%.2f x grid; target <= 2); process peak %.1f MiB\n", readPeak,
                readPeak / (static_cast<double>(firstGrid.bytes) / mib), peakRssMiB());
    return 0;
}
