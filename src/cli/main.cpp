// sheetwise-cli: the headless front of the comparison engine.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "sheetwise_version.h"
#include "platform/allocator.h"
#include "platform/arguments.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    sw::platform::prepareAllocator();
    sw::platform::prepareConsole();
    const sw::platform::Arguments arguments(argc, argv);
    CLI::App app{"Compare two versions of an .xlsx workbook, sheet pair by sheet pair", "sheetwise-cli"};
    app.allow_windows_style_options(false);  // "/path" is a path, not an option
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("sheetwise-cli ") + sw::kVersion);
    const std::vector<sw::cli::Command> commands{
        sw::cli::addSheetsCommand(app), sw::cli::addRowsCommand(app), sw::cli::addCompareCommand(app)};
    try {
        app.parse(arguments.count(), arguments.values());
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    for (const auto& command : commands)
        if (command.subcommand->parsed()) return command.run();
    return 2;
}
