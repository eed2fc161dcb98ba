#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sw {

namespace {
constexpr char kQtTranslation[] = "qtbase_zh_CN";
}  // namespace

QStringList qtTranslationDirs() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

std::unique_ptr<QTranslator> installQtTranslation(QCoreApplication& app, const QStringList& dirs) {
    for (const QString& dir : dirs) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QString::fromLatin1(kQtTranslation), dir)) continue;
        app.installTranslator(translator.get());
        return translator;
    }
    return nullptr;
}

}  // namespace sw
