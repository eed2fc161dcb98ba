// Where the time of a comparison goes: the steps of `sheetwise-cli compare` done one
// by one on one thread, each timed, on a workbook pair (e.g. the benchmark kit's L).
//
// usage: compare_phases_bench OLD.xlsx NEW.xlsx SHEET OUT.xlsx [--level N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "compare/row_alignment.h"
#include "compare/row_keys.h"
#include "xlsx/read/workbook.h"
#include "xlsx/write/workbook_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class Step>
auto timed(const char* label, Step step) {
    const auto start = Clock::now();
    auto result = step();
    std::printf("%-28s %7.3f s\n", label, secondsSince(start));
    return result;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return fail("usage: compare_phases_bench OLD.xlsx NEW.xlsx SHEET OUT.xlsx [--level N]");
    const std::string sheetName = argv[3];
    const auto total = Clock::now();

    auto oldBook = timed("open old", [&] { return sw::xlsx::Workbook::open(argv[1]); });
    auto newBook = timed("open new", [&] { return sw::xlsx::Workbook::open(argv[2]); });
    if (!oldBook || !newBook) return fail("cannot open the workbooks");
    auto oldSheet = timed("read old sheet", [&] { return oldBook->readSheet(sheetName); });
    auto newSheet = timed("read new sheet", [&] { return newBook->readSheet(sheetName); });
    if (!oldSheet || !newSheet) return fail("cannot read the sheet");

    sw::xlsx::WorkbookWriter writer;
    if (argc >= 7 && std::string(argv[5]) == "--level") writer.setCompressionLevel(std::atoi(argv[6]));
    sw::xlsx::WorksheetWriter* out = writer.sheet("Sheet1");
    const int cells = timed("copy texts and formats", [&] {
        std::unordered_map<int, int> styles;
        int count = 0;
        const auto& rows = newSheet->rows;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c, ++count) {
                const int col = static_cast<int>(c + 1), row = static_cast<int>(r + 1);
                (void)out->setText(col, row, rows[r][c]);
                const int id = newSheet->styleIdAt(col, row);
                if (id == 0) continue;
                auto [it, added] = styles.try_emplace(id, 0);
                if (added)
                    if (auto made = writer.createStyle(sw::xlsx::resolveColors(*newBook->style(id), newBook->palette())))
                        it->second = *made;
                if (it->second != 0) (void)out->setStyle(col, row, it->second);
            }
        return count;
    });
    std::size_t differences = timed("compare texts", [&] {
        std::size_t n = 0;
        const auto& a = oldSheet->rows;
        const auto& b = newSheet->rows;
        for (std::size_t r = 0; r < std::min(a.size(), b.size()); ++r)
            for (std::size_t c = 0; c < std::min(a[r].size(), b[r].size()); ++c) n += a[r][c] != b[r][c];
        return n;
    });
    const std::size_t links = timed("align rows (--align-rows)", [&] {
        const auto& a = oldSheet->rows;
        const auto& b = newSheet->rows;
        const std::vector<std::uint64_t> oldKeys = sw::rowKeys(a);
        const std::vector<std::uint64_t> newKeys = sw::rowKeys(b);
        return sw::alignRows(oldKeys, newKeys, [&](std::int32_t o, std::int32_t n) {
                   return sw::similarRows(a[std::size_t(o)], b[std::size_t(n)]);
               }).links.size();
    });
    std::printf("%-28s %7zu row steps\n", "", links);
    const sw::Status saved = timed("save", [&] { return writer.save(argv[4]); });
    if (!saved) return fail(saved.message());
    std::printf("%-28s %7.3f s  (%d cells, %zu differences in the common part)\n", "total", secondsSince(total),
                cells, differences);
    return 0;
}
