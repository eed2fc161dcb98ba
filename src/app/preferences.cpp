#include "app/preferences.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <functional>

#include "app/app.h"
#include "utils/color_code.h"

namespace sw {

namespace {

// The option boxes, each under its key; one line per box.
struct RememberedBox {
    const char* key;
    QCheckBox* ExcelCompareApp::*box;
};
constexpr RememberedBox kBoxes[] = {
    {"options/showOldInComment", &ExcelCompareApp::commentCheckbox},
    {"options/keepOriginalFormat", &ExcelCompareApp::formatCheckbox},
    {"options/alignRows", &ExcelCompareApp::alignRowsCheckbox},
    {"options/alignColumns", &ExcelCompareApp::alignColumnsCheckbox},
};

// The text fields, each under its key with the check a saved text must pass.
struct RememberedText {
    const char* key;
    QLineEdit* ExcelCompareApp::*entry;
    bool (*usable)(const QString& text);
};
bool usableColor(const QString& text) { return utils::IsValidColorCode(utils::TrimUnicodeSpace(text.toStdString())); }
bool anyText(const QString&) { return true; }
constexpr RememberedText kTexts[] = {
    {"highlight/color", &ExcelCompareApp::colorEntry, usableColor},
    {"compare/keyColumn", &ExcelCompareApp::keyColumnEntry, anyText},
};

constexpr char kOutDirKey[] = "output/folder";

bool isFolder(const QString& path) { return !path.isEmpty() && QDir(path).exists(); }

void save(const QString& key, const QVariant& value) {
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->setValue(key, value);
    settings->sync();
}

void restore(ExcelCompareApp& app, const QSettings& settings) {
    for (const RememberedBox& entry : kBoxes) {
        const QVariant saved = settings.value(entry.key);
        if (saved.isValid()) (app.*entry.box)->setChecked(saved.toBool());
    }
    for (const RememberedText& entry : kTexts) {
        const QString saved = settings.value(entry.key).toString();
        if (entry.usable(saved)) (app.*entry.entry)->setText(saved);
    }
    app.highlightClr = utils::TrimUnicodeSpace(app.colorEntry->text().toStdString());
    const QString outDir = settings.value(kOutDirKey).toString();
    if (isFolder(outDir)) {
        app.outDir = outDir.toStdString();
        app.outDirEntry->setPlainText(outDir);
    }
}

void watch(ExcelCompareApp& app) {
    for (const RememberedBox& entry : kBoxes) {
        const QString key = entry.key;
        QObject::connect(app.*entry.box, &QCheckBox::toggled, [key](bool on) { save(key, on); });
    }
    for (const RememberedText& entry : kTexts) {
        const QString key = entry.key;
        QObject::connect(app.*entry.entry, &QLineEdit::textChanged, [key](const QString& text) { save(key, text); });
    }
    // The output directory is the one field filled by a chooser: the record saves it
    // when the user chooses or clears it (see chooseOutDir).
}

}  // namespace

std::unique_ptr<QSettings> openSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Sheetwise"),
                                       QStringLiteral("Sheetwise"));
}

void rememberChoices(ExcelCompareApp& app) {
    restore(app, *openSettings());
    watch(app);
}

void rememberOutDir(const std::string& outDir) {
    if (outDir.empty()) {
        const std::unique_ptr<QSettings> settings = openSettings();
        settings->remove(kOutDirKey);
        settings->sync();
        return;
    }
    save(kOutDirKey, QString::fromStdString(outDir));
}

QString rememberedFolder(const QString& chooser) {
    const QString saved = openSettings()->value("choosers/" + chooser).toString();
    return isFolder(saved) ? saved : QString();
}

void rememberFolder(const QString& chooser, const QString& folder) {
    if (!folder.isEmpty()) save("choosers/" + chooser, folder);
}

}  // namespace sw
