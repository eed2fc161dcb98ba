#pragma once
// A deterministic old/new pair of workbooks of several thousand rows, written
// as hand-made XML (not by our writer, so a change there leaves the inputs alone).
//
// Sheet "Big", columns A to L under a header row (ID, Name, City, Qty, Price,
// Date, Flag, Note, Total, Score, Code, Mark): shared and inline strings,
// numbers under several formats (one with a text section), dates, booleans,
// formulas with cached values, row and column default formats, custom row
// heights, widths for columns beyond the last cell, merged ranges, missing and
// empty rows. The new sheet: one cell changed in every 37th record, rows
// inserted and deleted in two places, one record moved, 300 records appended.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "xlsx/base/cellref.h"

namespace sw::testing {

namespace big_pair {

inline constexpr int kOldRecords = 4000;
inline constexpr int kAppended = 300;
inline constexpr int kColumns = 12;

enum Style { kPlain, kThousands, kTwoDecimals, kDate, kTextSection, kBold, kFill };

inline const char* const kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd"/><numFmt numFmtId="165" formatCode="0.0;[Red]\-0.0;&quot;-&quot;;&quot;&gt; &quot;@"/></numFmts>
<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFFF2CC"/><bgColor indexed="64"/></patternFill></fill></fills>
<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="7"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="3" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="2" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="0" fontId="0" fillId="2" borderId="0" xfId="0" applyFill="1"/></cellXfs>
</styleSheet>)";

inline const char* const kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>)";

inline const char* const kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

inline const char* const kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Big" sheetId="1" r:id="rId1"/></sheets></workbook>)";

inline const char* const kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";

// Records in sheet order: record ids, with the new side's edits applied.
inline std::vector<int> records(bool isNew) {
    std::vector<int> ids;
    for (int id = 1; id <= kOldRecords; ++id) ids.push_back(id);
    if (!isNew) return ids;
    std::vector<int> edited;
    for (int id : ids) {
        if ((id >= 1500 && id < 1505) || (id >= 3200 && id < 3203) || id == 2500) continue;  // deleted or moved
        edited.push_back(id);
        if (id == 1000)
            for (int k = 1; k <= 5; ++k) edited.push_back(100000 + k);
        if (id == 3000)
            for (int k = 1; k <= 3; ++k) edited.push_back(200000 + k);
        if (id == 2600) edited.push_back(2500);
    }
    for (int id = kOldRecords + 1; id <= kOldRecords + kAppended; ++id) edited.push_back(id);
    return edited;
}

class SheetXml {
public:
    std::string cells;

    int shared(const std::string& text) {
        auto [at, added] = index_.try_emplace(text, int(strings_.size()));
        if (added) strings_.push_back(text);
        return at->second;
    }
    std::string sharedStringsXml() const {
        std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                          "\n<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        for (const std::string& s : strings_) xml += "<si><t>" + s + "</t></si>";
        return xml + "</sst>";
    }

    void text(int col, int row, const std::string& value, int style = kPlain) {
        open(col, row, style, " t=\"s\"");
        cells += "<v>" + std::to_string(shared(value)) + "</v></c>";
    }
    void inlineText(int col, int row, const std::string& value) {
        open(col, row, kPlain, " t=\"inlineStr\"");
        cells += "<is><t>" + value + "</t></is></c>";
    }
    void number(int col, int row, const std::string& value, int style = kPlain, const char* type = "") {
        open(col, row, style, type);
        cells += "<v>" + value + "</v></c>";
    }
    void formula(int col, int row, const std::string& formula, const std::string& cached, int style) {
        open(col, row, style, "");
        cells += "<f>" + formula + "</f><v>" + cached + "</v></c>";
    }
    void blank(int col, int row, int style) {
        open(col, row, style, "");
        cells.back() = '/';
        cells += ">";
    }

private:
    void open(int col, int row, int style, const char* type) {
        cells += "<c r=\"" + xlsx::cellReference(col, row) + "\"";
        if (style != kPlain) cells += " s=\"" + std::to_string(style) + "\"";
        cells += type;
        cells += ">";
    }

    std::map<std::string, int> index_;
    std::vector<std::string> strings_;
};

inline std::string twoDecimals(int hundredths) {
    return std::to_string(hundredths / 100) + "." + std::to_string(100 + hundredths % 100).substr(1);
}

// One record's cells in row `row`; `changed` picks the column that differs from the old side (-1: none).
inline void writeRecord(SheetXml& xml, int id, int row, int changed) {
    static const char* const names[] = {"Anna Meyer", "Bernd Nowak", "Chloé Rossi", "Dmitri García",
                                        "Eva Smith",  "Farid Dubois", "Greta Jensen"};
    static const char* const cities[] = {"Berlin", "Zürich", "Kraków", "São Paulo", "Praha", "Lyon"};
    const auto mark = [&](int col) { return col == changed ? std::string("*") : std::string(); };
    const int bump = changed >= 0 ? 1 : 0;
    char key[16];
    std::snprintf(key, sizeof key, "K%06d", id);
    xml.text(1, row, key + mark(1));
    xml.text(2, row, names[id % 7] + mark(2));
    xml.text(3, row, cities[id % 6] + mark(3));
    const int qty = id % 97 * 13 + (changed == 4 ? bump : 0);
    xml.number(4, row, std::to_string(qty), kThousands);
    const int priceCents = id * 37 % 100000 + (changed == 5 ? 250 : 0);
    xml.number(5, row, twoDecimals(priceCents), kTwoDecimals);
    xml.number(6, row, std::to_string(45000 + id % 365 + (changed == 6 ? 1 : 0)), kDate);
    xml.number(7, row, ((id % 3 == 0) != (changed == 7)) ? "1" : "0", kPlain, " t=\"b\"");
    if (id % 7 == 0 || changed == 8) xml.inlineText(8, row, "note " + std::to_string(id) + mark(8));
    const std::string total = std::to_string(qty * priceCents / 100);
    if (id % 11 == 0)
        xml.formula(9, row, "D" + std::to_string(row) + "*E" + std::to_string(row), total, kTwoDecimals);
    else
        xml.number(9, row, total, kTwoDecimals);
    xml.number(10, row, std::to_string(id % 13 - 6 + (changed == 10 ? 7 : 0)), kTextSection);
    xml.text(11, row, "C" + std::to_string(id % 50) + mark(11), kBold);
    if (id % 9 == 0)
        xml.blank(12, row, kFill);
    else
        xml.text(12, row, "x" + mark(12));
}

inline std::string sheetXml(SheetXml& xml, bool isNew) {
    std::string rows = "<row r=\"1\">";
    xml.cells.clear();
    const char* const headers[] = {"ID", "Name", "City", "Qty", "Price", "Date",
                                   "Flag", "Note", "Total", "Score", "Code", "Mark"};
    for (int col = 1; col <= kColumns; ++col) xml.text(col, 1, headers[col - 1], kBold);
    rows += xml.cells + "</row>";
    std::vector<std::string> merges;
    const std::vector<int> ids = records(isNew);
    for (std::size_t index = 0; index < ids.size(); ++index) {
        // Every 500th record leaves a row number out; every 1000th adds an empty row there.
        const int row = 2 + int(index) + int(index / 500);
        if (index > 0 && index % 1000 == 0) rows += "<row r=\"" + std::to_string(row - 1) + "\"/>";
        const int id = ids[index];
        const int changed = isNew && id % 37 == 0 && id <= kOldRecords ? 1 + id / 37 % kColumns : -1;
        xml.cells.clear();
        writeRecord(xml, id, row, changed);
        std::string attributes;
        if (index % 97 == 5) attributes += " ht=\"21\" customHeight=\"1\"";
        if (index % 250 == 7) attributes += " s=\"" + std::to_string(kFill) + "\" customFormat=\"1\"";
        rows += "<row r=\"" + std::to_string(row) + "\"" + attributes + ">" + xml.cells + "</row>";
        if (index % 1000 == 333) merges.push_back("K" + std::to_string(row) + ":L" + std::to_string(row));
    }
    std::string mergeXml;
    if (!merges.empty()) {
        mergeXml = "<mergeCells count=\"" + std::to_string(merges.size()) + "\">";
        for (const std::string& m : merges) mergeXml += "<mergeCell ref=\"" + m + "\"/>";
        mergeXml += "</mergeCells>";
    }
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetFormatPr defaultRowHeight=\"15\"/><cols>"
           "<col min=\"1\" max=\"1\" width=\"10\" customWidth=\"1\"/>"
           "<col min=\"2\" max=\"3\" width=\"18\" customWidth=\"1\"/>"
           "<col min=\"12\" max=\"12\" width=\"9\" style=\"6\"/>"
           "<col min=\"14\" max=\"16\" width=\"25\" customWidth=\"1\"/></cols><sheetData>" +
           rows + "</sheetData>" + mergeXml + "</worksheet>";
}

inline void writePackage(const std::filesystem::path& path, bool isNew) {
    SheetXml xml;
    const std::string sheet = sheetXml(xml, isNew);
    const std::vector<std::pair<const char*, std::string>> parts{
        {"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kRootRels},
        {"xl/workbook.xml", kWorkbook},         {"xl/_rels/workbook.xml.rels", kWorkbookRels},
        {"xl/styles.xml", kStyles},             {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", xml.sharedStringsXml()}};
    int error = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip_open " << path << ": " << error;
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name;
        // The fastest deflate: the inputs are made for every run of the test.
        ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1), 0) << name;
    }
    ASSERT_EQ(zip_close(archive), 0) << path;  // the buffers are read here
}

}  // namespace big_pair

inline void writeBigPair(const std::filesystem::path& oldPath, const std::filesystem::path& newPath) {
    big_pair::writePackage(oldPath, false);
    big_pair::writePackage(newPath, true);
}

}  // namespace sw::testing
