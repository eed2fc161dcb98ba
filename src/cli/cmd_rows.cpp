// sheetwise-cli rows FILE SHEET: a sheet's text grid as one JSON array of rows,
// each an array of strings.

#include <iostream>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "xlsx/read/messages.h"
#include "xlsx/read/workbook.h"

namespace sw::cli {

Command addRowsCommand(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("rows", "Print a sheet as its text grid (JSON array of rows)");
    auto file = std::make_shared<std::string>();
    auto sheetName = std::make_shared<std::string>();
    sub->add_option("FILE", *file, "The .xlsx workbook")->required();
    sub->add_option("SHEET", *sheetName, "The sheet name (letter case ignored)")->required();
    return {sub, [file, sheetName] {
                auto workbook = xlsx::Workbook::open(*file);
                if (!workbook) {
                    std::cerr << workbook.message() << '\n';
                    return 1;
                }
                auto sheet = workbook->readSheet(*sheetName);
                if (!sheet) {
                    std::cerr << xlsx::messages::cannotRead(*file, sheet.message()) << '\n';
                    return 1;
                }
                std::cout << '[';
                const auto& rows = sheet->rows;
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    if (i) std::cout << ',';
                    writeJsonStringArray(std::cout, rows[i]);
                }
                std::cout << "]\n";
                return std::cout.good() ? 0 : 1;
            }};
}

}  // namespace sw::cli
