#include "compare/diff_comments.h"

#include <algorithm>

#include "compare/column_alignment.h"
#include "xlsx/base/cellref.h"
#include "xlsx/base/style.h"
#include "xlsx/base/text.h"

namespace sw {

namespace {

constexpr std::string_view kCommentAuthor = "Sheetwise";
constexpr std::string_view kCommentTitleColor = "#6c0808ff";
constexpr int kCommentTextColorIndex = 81;

// A deleted-rows comment lists this many rows, each cut to this many characters.
constexpr std::size_t kListedRows = 10;
constexpr std::size_t kListedChars = 60;
constexpr int kLineHeightPx = 16;

xlsx::RunFont titleFont() {
    xlsx::RunFont title;
    title.bold = true;
    title.color = xlsx::Color::rgb(xlsx::parseColorCode(kCommentTitleColor).value_or(0xFF6C0808));
    return title;
}

xlsx::RunFont bodyFont() {
    xlsx::RunFont body;
    body.size = 9;
    body.color = xlsx::Color::indexed(kCommentTextColorIndex);
    body.name = "Calibri";  // the diff workbook's default font
    body.family = 2;
    return body;
}

// "第 5 行: a | b" for each listed row, one a line, and how many lines that makes.
std::string deletedRowLines(const DeletedRows& deleted, int& lines) {
    std::string text;
    const std::size_t listed = std::min(deleted.rows.size(), kListedRows);
    for (std::size_t i = 0; i < listed; ++i) {
        const std::int32_t row = deleted.rows[i];
        const std::string texts = joinedTexts(deleted.oldRows[std::size_t(row)]);
        if (i > 0) text += '\n';
        text += "第 " + std::to_string(row + 1) + " 行: ";
        text += text::truncateChars(texts, kListedChars);
        if (text::charCount(texts) > kListedChars) text += "…";
    }
    lines = int(listed);
    if (deleted.rows.size() > listed) {
        text += "\n…（共 " + std::to_string(deleted.rows.size()) + " 行）";
        ++lines;
    }
    return text;
}

// "第 C 列: 名称" for each listed column, one a line, and how many lines that makes.
std::string deletedColumnLines(const DeletedColumns& deleted, int& lines) {
    std::string text;
    const std::size_t listed = std::min(deleted.cols.size(), kListedRows);
    for (std::size_t i = 0; i < listed; ++i) {
        const std::int32_t col = deleted.cols[i];
        const std::string& caption = deleted.captions[i];
        if (i > 0) text += '\n';
        text += "第 " + xlsx::columnLetters(col + 1) + " 列: ";
        text += text::truncateChars(caption, kListedChars);
        if (text::charCount(caption) > kListedChars) text += "…";
    }
    lines = int(listed);
    if (deleted.cols.size() > listed) {
        text += "\n…（共 " + std::to_string(deleted.cols.size()) + " 列）";
        ++lines;
    }
    return text;
}

// A titled part of a comment, on a line of its own after what is there.
void appendPart(xlsx::Comment& comment, std::string title, std::string body) {
    if (!comment.runs.empty()) comment.runs.back().text += '\n';
    comment.runs.push_back({std::move(title), titleFont()});
    comment.runs.push_back({std::move(body), bodyFont()});
}

}  // namespace

std::string joinedTexts(xlsx::TextGrid::Row row) {
    std::string joined;
    for (const std::string_view text : row) {
        if (text.empty()) continue;
        if (!joined.empty()) joined += " | ";
        joined += text;
    }
    return joined;
}

xlsx::Comment oldTextComment(std::string_view oldVal) {
    return xlsx::Comment{std::string(kCommentAuthor), 180, 40,
                         {{"旧数据: \n", titleFont()}, {std::string(oldVal), bodyFont()}}};
}

xlsx::Comment deletedRowsComment(const DeletedRows& deleted, std::string_view oldVal) {
    int lines = 0;
    xlsx::Comment comment{std::string(kCommentAuthor), 240, 0,
                          {{"已删除的旧表行: \n", titleFont()}, {deletedRowLines(deleted, lines), bodyFont()}}};
    lines += 1;
    if (!oldVal.empty()) {
        comment.runs[1].text += '\n';
        comment.runs.push_back({"旧数据: \n", titleFont()});
        comment.runs.push_back({std::string(oldVal), bodyFont()});
        lines += 2;
    }
    comment.heightPx = lines * kLineHeightPx + 8;
    return comment;
}

xlsx::Comment deletedColumnsComment(const DeletedColumns& columns, const DeletedRows* rows, std::string_view oldVal) {
    xlsx::Comment comment{std::string(kCommentAuthor), 240, 0, {}};
    int lines = 0, partLines = 0;
    if (rows != nullptr) {
        appendPart(comment, "已删除的旧表行: \n", deletedRowLines(*rows, partLines));
        lines += partLines + 1;
    }
    appendPart(comment, "已删除的旧表列: \n", deletedColumnLines(columns, partLines));
    lines += partLines + 1;
    if (!oldVal.empty()) {
        appendPart(comment, "旧数据: \n", std::string(oldVal));
        lines += 2;
    }
    comment.heightPx = lines * kLineHeightPx + 8;
    return comment;
}

}  // namespace sw
