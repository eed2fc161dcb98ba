// The comparison's outputs held against outputs stored from an earlier version:
// every part of the diff workbook (entry names in order, inflated bytes), the log
// text file and the run's messages, byte for byte, for a table of inputs and
// options. The zip container itself is not compared, so a change of compressor
// passes; anything that changes what a user gets fails, naming the case, the part
// and the first differing byte.
//
// The expectations live in tests/fixtures/compare/stored/expected/<case>/ (see
// stored_outputs.h for their form). When a change of output is intended, store
// the new outputs instead of comparing:
//   SHEETWISE_STORE_OUTPUTS=$PWD/tests/fixtures/compare/stored/expected build/tests/compare/stored_outputs_tests
// and review the change with `git diff` before committing it. Small parts are
// stored whole, so the diff shows them; large ones as SHA-256 per 64 KiB block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "big_pair.h"
#include "compare/compare.h"
#include "compare/run_control.h"
#include "stored_outputs.h"
#include "test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::stored::Item;

enum class Inputs {
    Basic,       // basic_old/new.xlsx of the other comparison tests
    Layout,      // stored/layout_old/new.xlsx: odd sheet layouts
    LayoutSwapped,  // the same, old and new swapped: the damaged sheet is the old one
    Protected,   // two workbooks with open passwords
    Big,         // the generated pair of several thousand rows
    BigSwapped,  // the same, old and new swapped: the old sheet is the longer one
};

struct StoredCase {
    std::string name;
    Inputs inputs;
    std::vector<SheetPair> pairs;
    std::function<void(CompareInputs&)> options = {};  // none: the defaults
    int cancelAtPair = 0;  // cancel on the first progress figure of this pair and stage; 0: never
    RunStage cancelAtStage = RunStage::Reading;
};

// Failure messages name the case by its name alone.
void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name; }

SheetPair same(const std::string& sheet) { return {sheet, sheet, sheet}; }

const std::vector<SheetPair> kBasicPairs{same("Data"), same("Empty"), same("Fmt")};
const std::vector<SheetPair> kLayoutPairs{same("Odd"),  same("OldLonger"), same("NewLonger"),
                                          same("Wide"), same("Keyed"),     same("Empty")};
const std::vector<SheetPair> kBigPair{same("Big")};
const std::string kOldPassword = "Secret-123";
const std::string kNewPassword = "新密码";

void noFormat(CompareInputs& in) { in.keepOriginalFormat = false; }
void comments(CompareInputs& in) { in.showOldInComment = true; }
void alignRows(CompareInputs& in) { in.alignRows = true; }
void alignColumns(CompareInputs& in) { in.alignColumns = true; }

const std::vector<StoredCase> kCases{
    {"basic_default", Inputs::Basic, kBasicPairs},
    {"basic_no_format", Inputs::Basic, kBasicPairs, noFormat},
    {"layout_default", Inputs::Layout, kLayoutPairs},
    {"layout_no_format", Inputs::Layout, kLayoutPairs, noFormat},
    {"layout_comments", Inputs::Layout, kLayoutPairs, comments},
    {"layout_align_rows", Inputs::Layout, {same("Odd"), same("OldLonger"), same("NewLonger"), same("Keyed")}, alignRows},
    {"layout_align_columns", Inputs::Layout, {same("Wide"), same("Keyed"), same("Odd")}, alignColumns},
    {"layout_key_letter", Inputs::Layout, {same("Keyed"), same("Odd"), same("Empty")},
     [](CompareInputs& in) { in.keyColumns = "A"; }},
    {"layout_key_header", Inputs::Layout, {same("Keyed"), same("Wide")},
     [](CompareInputs& in) { in.keyColumns = "ID"; }},
    {"layout_align_rows_comments", Inputs::Layout, {same("Keyed"), same("NewLonger"), same("OldLonger")},
     [](CompareInputs& in) {
         alignRows(in);
         comments(in);
     }},
    {"layout_align_columns_key_comments", Inputs::Layout, {same("Keyed"), same("Wide")},
     [](CompareInputs& in) {
         alignColumns(in);
         comments(in);
         in.keyColumns = "ID";
     }},
    {"layout_colour", Inputs::Layout, {same("Odd"), same("Keyed")}, [](CompareInputs& in) { in.highlightClr = "#3C9"; }},
    // Unreadable sheets (one missing, one damaged in the new workbook), names the
    // diff workbook refuses, a name shared ignoring case, sheets of different names.
    {"layout_several_pairs",
     Inputs::Layout,
     {same("Odd"),
      {"Missing", "Keyed", "gone"},
      same("Broken"),
      {"Keyed", "Keyed", "a:b/c?"},
      {"Empty", "Keyed", "empty vs keyed"},
      {"Keyed", "Empty", "keyed vs empty"},
      {"NewLonger", "NewLonger", "ODD"}}},
    {"layout_cancelled_reading", Inputs::Layout, {same("Odd"), same("Keyed"), same("Wide")}, {}, 3},
    {"layout_cancelled_comparing", Inputs::Layout, {same("Odd"), same("Keyed"), same("Wide")}, alignRows, 2,
     RunStage::Comparing},
    {"layout_swapped_broken_old", Inputs::LayoutSwapped, {same("Broken"), same("OldLonger"), same("Odd")}},
    {"protected", Inputs::Protected, {{"工资表", "工资表", "工资"}}, comments},
    {"protected_align_rows", Inputs::Protected, {{"工资表", "工资表", "工资"}}, alignRows},
    {"big_default", Inputs::Big, kBigPair},
    {"big_align_rows", Inputs::Big, kBigPair, alignRows},
    {"big_key_header_comments", Inputs::Big, kBigPair, [](CompareInputs& in) {
         in.keyColumns = "ID";
         comments(in);
     }},
    {"big_old_longer_no_format", Inputs::BigSwapped, kBigPair, noFormat},
    {"big_key_repeated_comments", Inputs::Big, kBigPair, [](CompareInputs& in) {
         in.keyColumns = "C";
         comments(in);
     }},
    {"big_old_longer_key_comments", Inputs::BigSwapped, kBigPair, [](CompareInputs& in) {
         in.keyColumns = "ID";
         comments(in);
     }},
    {"big_align_rows_comments", Inputs::Big, kBigPair, [](CompareInputs& in) {
         alignRows(in);
         comments(in);
     }},
    {"big_old_longer_align_rows_comments", Inputs::BigSwapped, kBigPair, [](CompareInputs& in) {
         alignRows(in);
         comments(in);
     }},
};

fs::path fixtures() { return fs::path(SHEETWISE_FIXTURES); }
fs::path expectedDir() { return fixtures() / "compare" / "stored" / "expected"; }

// Points the inputs at the case's workbooks, writing the generated ones into `dir`.
void setInputs(Inputs inputs, const fs::path& dir, CompareInputs& in) {
    const fs::path compare = fixtures() / "compare";
    const fs::path encrypted = fixtures() / "read" / "encrypted";
    fs::path oldFile, newFile;
    switch (inputs) {
    case Inputs::Basic: oldFile = compare / "basic_old.xlsx", newFile = compare / "basic_new.xlsx"; break;
    case Inputs::Layout:
    case Inputs::LayoutSwapped:
        oldFile = compare / "stored" / "layout_old.xlsx", newFile = compare / "stored" / "layout_new.xlsx";
        if (inputs == Inputs::LayoutSwapped) std::swap(oldFile, newFile);
        break;
    case Inputs::Protected:
        oldFile = encrypted / "agile_sha512_aes256.xlsx", newFile = encrypted / "agile_new_version.xlsx";
        in.srcPassword = kOldPassword;
        in.cmpPassword = kNewPassword;
        break;
    case Inputs::Big:
    case Inputs::BigSwapped:
        oldFile = dir / "big_old.xlsx", newFile = dir / "big_new.xlsx";
        testing::writeBigPair(oldFile, newFile);
        if (inputs == Inputs::BigSwapped) std::swap(oldFile, newFile);
        break;
    }
    in.srcFile = oldFile.string();
    in.cmpFile = newFile.string();
}

std::string joined(const std::vector<std::string>& list, const char* separator) {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : separator) + s;
    return out;
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The run's own record: its messages as logged, how it ended, the files it left.
std::string runRecord(const std::string& messages, const Status& result, const RunControl* control,
                      const fs::path& outDir) {
    std::string record = messages + "\n[result] " + (result.ok() ? "ok" : "error: " + result.message()) + "\n";
    if (control != nullptr && control->stopped()) {
        const CancelReport report = control->report();
        record += "[finished pairs] " + joined(report.finishedPairs, " | ") + "\n";
        record += std::string("[outputs written] ") + (report.outputsWritten ? "yes" : "no") + "\n";
    }
    return record + "[files] " + joined(filesIn(outDir), " ") + "\n";
}

// A fresh folder for one case, removed afterwards; a random suffix keeps runs of
// other builds on the same machine out of it.
class CaseDir {
public:
    explicit CaseDir(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("sheetwise_stored_" + name + "_" + std::to_string(std::random_device{}()))) {
        fs::remove_all(path_);
        fs::create_directories(path_ / "out");
    }
    ~CaseDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

CompareInputs inputsFor(const StoredCase& c, const fs::path& dir) {
    CompareInputs in;
    in.sheetPairs = c.pairs;
    in.highlightClr = "#FF0000";
    in.outExcelFile = (dir / "out" / "diff.xlsx").string();
    in.outLogFile = (dir / "out" / "diff.txt").string();
    setInputs(c.inputs, dir, in);
    if (c.options) c.options(in);
    return in;
}

// The parts of the diff workbook (decrypted when protected) and the log text file, as far as written.
Result<std::vector<Item>> writtenItems(const CompareInputs& in) {
    std::vector<Item> items;
    if (fs::is_regular_file(in.outExcelFile)) {
        Result<std::string> package = testing::readFile(in.outExcelFile);
        if (in.protectsOutput()) package = testing::stored::decryptedPackage(*package, in.outputPassword());
        if (!package) return package.error();
        Result<std::vector<Item>> entries = testing::stored::zipItems(*package);
        if (!entries) return entries.error();
        items = std::move(*entries);
    }
    if (fs::is_regular_file(in.outLogFile)) items.push_back({"log.txt", testing::readFile(in.outLogFile)});
    return items;
}

class StoredOutputs : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredOutputs, MatchTheStoredOnes) {
    const StoredCase& c = GetParam();
    const CaseDir dir(c.name);
    CompareInputs in = inputsFor(c, dir.path());
    std::optional<RunControl> control;
    if (c.cancelAtPair > 0) {
        control.emplace([&](const RunProgress& p) {
            if (p.pair == c.cancelAtPair && p.stage == c.cancelAtStage) control->cancel();
        });
        in.control = &*control;
    }
    std::string messages;
    const Status result = CompareFlexibleSheetPairs(in, [&](std::string_view text) { messages += text; });

    Result<std::vector<Item>> items = writtenItems(in);
    ASSERT_TRUE(items.ok()) << c.name << ": " << items.message();
    items->push_back({"run.txt", runRecord(messages, result, in.control, dir.path() / "out")});
    if (const char* storeInto = std::getenv("SHEETWISE_STORE_OUTPUTS"); storeInto != nullptr && *storeInto != 0)
        testing::stored::store(fs::path(storeInto) / c.name, *items);
    else
        testing::stored::expectStored(c.name, expectedDir() / c.name, *items);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredOutputs, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sw
