// sheetwise-cli rows FILE SHEET: a sheet's text grid as one JSON array of rows,
// each an array of strings.

#include <memory>
#include <sstream>
#include <string>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "xlsx/read/messages.h"
#include "platform/console.h"
#include "cli/passwords.h"
#include "xlsx/read/workbook.h"

namespace sw::cli {

Command addRowsCommand(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("rows", "Print a sheet as its text grid (JSON array of rows)");
    auto file = std::make_shared<std::string>();
    auto sheetName = std::make_shared<std::string>();
    sub->add_option("FILE", *file, "The .xlsx workbook")->required();
    auto password = std::make_shared<PasswordOption>(PasswordOption{"", "--password-file", "SHEETWISE_PASSWORD"});
    sub->add_option("--password-file", password->file,
                    "read the open password from the first line of this file (- for standard input)");
    sub->add_option("SHEET", *sheetName, "The sheet name (letter case ignored)")->required();
    return {sub, [file, password, sheetName] {
                int status = 0;
                auto workbook = openForCommand(*file, *password, status);
                if (!workbook) return status;
                auto sheet = workbook->readSheet(*sheetName);
                if (!sheet) {
                    platform::writeStderr(xlsx::messages::cannotRead(*file, sheet.message()) + '\n');
                    return 1;
                }
                std::ostringstream json;
                json << '[';
                const auto& rows = sheet->rows;
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    if (i) json << ',';
                    writeJsonStringArray(json, rows[i]);
                }
                json << "]\n";
                platform::writeStdout(json.str());
                return 0;
            }};
}

}  // namespace sw::cli
