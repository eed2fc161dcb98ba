// sheetwise-cli sheets FILE: the workbook's sheet names in tab order, as one JSON array.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "platform/console.h"
#include "cli/passwords.h"
#include "xlsx/read/workbook.h"

namespace sw::cli {

Command addSheetsCommand(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("sheets", "Print the sheet names of a workbook in tab order (JSON)");
    auto file = std::make_shared<std::string>();
    sub->add_option("FILE", *file, "The .xlsx workbook")->required();
    auto password = std::make_shared<PasswordOption>(PasswordOption{"", "--password-file", "SHEETWISE_PASSWORD"});
    sub->add_option("--password-file", password->file,
                    "read the open password from the first line of this file (- for standard input)");
    return {sub, [file, password] {
                int status = 0;
                auto workbook = openForCommand(*file, *password, status);
                if (!workbook) return status;
                std::vector<std::string> names;
                for (const auto& sheet : workbook->sheets()) names.push_back(sheet.name);
                std::ostringstream json;
                writeJsonStringArray(json, names);
                json << '\n';
                platform::writeStdout(json.str());
                return 0;
            }};
}

}  // namespace sw::cli
