// Other systems: the settings file, moved into the test's scratch folder.
#include <QSettings>

#include "settings_store.h"

namespace sw::testing {

void useScratchSettings(const std::filesystem::path& scratch) {
    const QString config = QString::fromStdU16String((scratch / "config").u16string());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

std::string savedSettingText(const std::filesystem::path& scratch, const std::string& key) {
    const QSettings reader(QString::fromStdU16String((scratch / "config" / "Sheetwise" / "Sheetwise.conf").u16string()),
                           QSettings::IniFormat);
    return reader.value(QString::fromStdString(key)).toString().toStdString();
}

}  // namespace sw::testing
