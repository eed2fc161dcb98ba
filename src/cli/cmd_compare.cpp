// sheetwise-cli compare: what the window's start button does, with the progress
// log on standard output and a failure's message on standard error.

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "compare/compare.h"
#include "cli/passwords.h"
#include "compare/run.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "xlsx/read/workbook.h"

namespace sw::cli {

namespace {

struct CompareOptions {
    std::string oldFile;
    std::string newFile;
    std::string outDir;
    std::vector<std::string> pairs;  // OLDSHEET=NEWSHEET
    std::string color = "#FF0000";
    bool comment = false;
    bool noFormat = false;
    bool alignRows = false;
    bool alignColumns = false;
    std::string key;
    PasswordOption oldPassword{"", "--old-password-file", "SHEETWISE_OLD_PASSWORD"};
    PasswordOption newPassword{"", "--new-password-file", "SHEETWISE_NEW_PASSWORD"};
};

// What a shell gives a program that SIGINT ended.
constexpr int kCancelledExit = 130;

// The password of one input when it needs one; an error (exit status 2, nothing
// on standard output) when that password is missing, wrong or unreadable.
Result<std::optional<std::string>> neededPassword(const std::string& path, const PasswordOption& option) {
    auto password = readPassword(option);
    if (!password) return password.error();
    if (path.empty()) return std::optional<std::string>();
    const xlsx::WorkbookAccess access = xlsx::checkPassword(path, *password);
    if (access.problem != xlsx::PasswordProblem::None) return makeError(passwordMessage(path, access.problem, option));
    return access.needsPassword ? *password : std::optional<std::string>();
}

int failWith(const std::string& message, int status = 1) {
    platform::writeStderr(message + '\n');
    return status;
}

// The first sheet name of a workbook; empty when it has no sheets.
Result<std::string> firstSheetName(const std::string& path, const std::optional<std::string>& password) {
    // Only the sheet list: the comparison reads the whole workbook once more anyway.
    xlsx::WorkbookAccess access;
    Result<std::vector<xlsx::SheetInfo>> sheets = xlsx::readSheetList(path, password, access);
    if (!sheets) return sheets.error();
    return sheets->empty() ? std::string() : sheets->front().name;
}

// The pair list: the default pair of both first sheets, or the pairs given, in
// order, refused like the window's add when the same two sheets come twice.
Result<std::vector<SheetPair>> sheetPairs(const CompareOptions& options, const RunRequest& request) {
    std::vector<SheetPair> pairs;
    if (options.pairs.empty()) {
        if (options.oldFile.empty() || options.newFile.empty()) return pairs;  // the run says what is missing
        Result<std::string> oldFirst = firstSheetName(options.oldFile, request.srcPassword);
        if (!oldFirst) return oldFirst.error();
        Result<std::string> newFirst = firstSheetName(options.newFile, request.cmpPassword);
        if (!newFirst) return newFirst.error();
        if (!oldFirst->empty() && !newFirst->empty())
            pairs.push_back({*oldFirst, *newFirst, "【新】" + *newFirst + " << 【旧】" + *oldFirst});
        return pairs;
    }
    for (const std::string& given : options.pairs) {
        // Split at the first "=", so only the new sheet's name may hold one.
        const std::size_t equals = given.find('=');
        if (equals == std::string::npos) return makeError("--pair expects OLDSHEET=NEWSHEET, got: " + given);
        SheetPair pair{given.substr(0, equals), given.substr(equals + 1), ""};
        if (pair.SrcSheet.empty() || pair.CmpSheet.empty()) return makeError("请先选择旧文件和新文件的Sheet");
        for (const SheetPair& existing : pairs)
            if (existing.SrcSheet == pair.SrcSheet && existing.CmpSheet == pair.CmpSheet)
                return makeError("该Sheet对比组已存在");
        pair.DisplayName = "【新】" + pair.CmpSheet + " <<【旧】" + pair.SrcSheet;
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

int runCompare(const CompareOptions& options) {
    if (options.oldPassword.file == "-" && options.newPassword.file == "-")
        return failWith("只有一个密码可以从标准输入读取（--old-password-file - 与 --new-password-file - 不能同时使用）",
                        kPasswordStatus);
    RunRequest request;
    auto oldPassword = neededPassword(options.oldFile, options.oldPassword);
    if (!oldPassword) return failWith(oldPassword.message(), kPasswordStatus);
    auto newPassword = neededPassword(options.newFile, options.newPassword);
    if (!newPassword) return failWith(newPassword.message(), kPasswordStatus);
    request.srcPassword = std::move(*oldPassword);
    request.cmpPassword = std::move(*newPassword);

    Result<std::vector<SheetPair>> pairs = sheetPairs(options, request);
    if (!pairs) return failWith(pairs.message());

    request.srcFile = options.oldFile;
    request.cmpFile = options.newFile;
    request.sheetPairs = std::move(*pairs);
    request.outDir = options.outDir;
    request.colorText = options.color;
    request.showOldInComment = options.comment;
    request.keepOriginalFormat = !options.noFormat;
    request.alignRows = options.alignRows;
    request.alignColumns = options.alignColumns;
    request.keyColumns = options.key;

    const LogSink log = platform::writeStdout;
    const Clock clock = [] { return std::chrono::system_clock::now(); };
    const PrepareOutcome prepared = prepareRun(request, log, clock);
    if (!prepared.run) return failWith(prepared.errorMessage);

    // Ctrl+C stops the comparison at the next row; what was finished is kept.
    RunControl control;
    const platform::InterruptCatcher catcher(control.cancelFlag());
    PreparedRun run = *prepared.run;
    run.inputs.control = &control;
    const Status result = CompareFlexibleSheetPairs(run.inputs, log);
    if (control.stopped()) {
        finishCancelledRun(run, control.report(), log);
        platform::writeStderr("已取消\n");
        return kCancelledExit;
    }
    if (!result) failWith(result.message());  // the window's dialog comes before its error line
    finishRun(*prepared.run, result, log, clock);
    return result ? 0 : 1;
}

}  // namespace

Command addCompareCommand(CLI::App& app) {
    auto options = std::make_shared<CompareOptions>();
    CLI::App* sub = app.add_subcommand("compare", "Compare sheet pairs of two workbooks into a diff workbook and a log");
    sub->add_option("--old", options->oldFile, "the old workbook (.xlsx)");
    sub->add_option("--new", options->newFile, "the new workbook (.xlsx)");
    sub->add_option("--out", options->outDir, "the output directory; each run makes a timestamped sub-directory");
    sub->add_option("--pair", options->pairs, "OLDSHEET=NEWSHEET; repeatable (default: both first sheets)");
    sub->add_option("--color", options->color, "highlight colour, #RRGGBB or #RGB")->capture_default_str();
    sub->add_flag("--comment", options->comment, "put a changed cell's old text into a comment");
    sub->add_flag("--no-format", options->noFormat, "do not carry the new sheet's formatting over");
    sub->add_flag("--align-rows", options->alignRows,
                  "match rows on their contents, so inserted and deleted rows are found");
    sub->add_flag("--align-columns", options->alignColumns,
                  "match columns on their contents, so inserted and deleted columns are found");
    sub->add_option("--key", options->key,
                    "match rows by this key column: letters (A) or a header text; \",\" joins several");
    sub->add_option("--old-password-file", options->oldPassword.file,
                    "read the old workbook's open password from the first line of this file (- for standard input; "
                    "else SHEETWISE_OLD_PASSWORD)");
    sub->add_option("--new-password-file", options->newPassword.file,
                    "read the new workbook's open password from the first line of this file (- for standard input; "
                    "else SHEETWISE_NEW_PASSWORD)");
    return {sub, [options] {
                try {
                    return runCompare(*options);
                } catch (const std::exception& e) {
                    return failWith(std::string("compare: ") + e.what());
                }
            }};
}

}  // namespace sw::cli
