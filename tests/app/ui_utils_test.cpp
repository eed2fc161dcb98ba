// The widget factories: colour parsing, the swatch row and the path boxes.
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "utils/ui_utils.h"

namespace utils {
namespace {

TEST(ParseHexColorTest, SixDigitCodesOnly) {
    struct Case {
        const char* code;
        QColor expected;
    };
    for (Case c : {Case{"#FF0000", QColor(255, 0, 0, 255)}, Case{"FF0000", QColor(255, 0, 0, 255)},
                   Case{"#a52a2a", QColor(165, 42, 42, 255)}, Case{"#fff", QColor(0, 0, 0, 255)},
                   Case{"##FF0000", QColor(0, 0, 0, 255)}, Case{"#GG8000", QColor(0, 128, 0, 255)},
                   Case{"", QColor(0, 0, 0, 255)}, Case{"#FF00001", QColor(0, 0, 0, 255)}}) {
        EXPECT_EQ(ParseHexColor(c.code), c.expected) << c.code;
    }
}

TEST(MakeColorSelectorTest, NineTilesPassTheirCodesInOrder) {
    std::vector<std::string> tapped;
    std::unique_ptr<QWidget> row(MakeColorSelector([&](const std::string& code) { tapped.push_back(code); }));
    const auto buttons = row->findChildren<QPushButton*>();
    const auto rects = row->findChildren<ColorRect*>();
    ASSERT_EQ(buttons.size(), 9);
    ASSERT_EQ(rects.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(buttons[i]->text().isEmpty());
        EXPECT_TRUE(buttons[i]->isFlat());
        EXPECT_EQ(rects[i]->minimumSize(), QSize(35, 5));
        EXPECT_EQ(rects[i]->color(), ParseHexColor(SwatchColors()[std::size_t(i)]));
        buttons[i]->click();
    }
    EXPECT_EQ(tapped, (std::vector<std::string>{"#FF0000", "#00FF00", "#0000FF", "#800080", "#A52A2A", "#008000",
                                                "#FF6347", "#008080", "#FFD700"}));

    std::unique_ptr<QWidget> silent(MakeColorSelector({}));
    silent->findChildren<QPushButton*>().front()->click();  // no action set: nothing happens
}

TEST(MakeWideMultiLineEntryTest, DisabledWrappingBoxInAFixedHolder) {
    auto [entry, holder] = MakeWideMultiLineEntry("start", "hint", 385, 60);
    std::unique_ptr<QWidget> owner(holder);
    EXPECT_EQ(entry->parentWidget(), holder);
    EXPECT_EQ(holder->minimumSize(), QSize(385, 60));
    EXPECT_EQ(holder->maximumSize(), QSize(385, 60));
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(entry->toPlainText(), QStringLiteral("start"));
    EXPECT_EQ(entry->placeholderText(), QStringLiteral("hint"));
    EXPECT_EQ(entry->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

}  // namespace
}  // namespace utils

namespace utils {
namespace {

// Qt writes "/" on every system; the program keeps the system's separators, so the
// file boxes show the same kind as the output folder.
TEST(PathFromQtTest, TakesTheSystemSeparator) {
    struct Case {
        QString path;
        QChar separator;
        std::string expected;
    };
    for (const Case& c : {Case{"C:/Users/王/报表 2024/旧.xlsx", '\\', "C:\\Users\\王\\报表 2024\\旧.xlsx"},
                          Case{"//server/共享/a.xlsx", '\\', "\\\\server\\共享\\a.xlsx"},
                          Case{"/home/用户/报表 2024/旧.xlsx", '/', "/home/用户/报表 2024/旧.xlsx"}}) {
        EXPECT_EQ(PathFromQt(c.path, c.separator), c.expected) << c.expected;
    }
    EXPECT_EQ(PathFromQt(QStringLiteral("a/b")), QDir::toNativeSeparators(QStringLiteral("a/b")).toStdString());
}

}  // namespace
}  // namespace utils
