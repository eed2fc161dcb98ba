#pragma once
// Qt's own texts (the standard buttons of message boxes, the file and folder
// choosers) in Simplified Chinese, from Qt's translation file qtbase_zh_CN.qm.

#include <QString>
#include <QStringList>
#include <memory>

class QCoreApplication;
class QTranslator;

namespace sw {

// Where the translation is looked for, in order: a "translations" folder beside
// the executable (where the Windows package ships it), then Qt's own path.
QStringList qtTranslationDirs();

// Loads qtbase_zh_CN.qm from the first of `dirs` that holds it and installs it
// in the application. Without the file nothing is installed and the program
// runs with Qt's English texts; the translator is removed when it is destroyed.
std::unique_ptr<QTranslator> installQtTranslation(QCoreApplication& app, const QStringList& dirs);

}  // namespace sw
