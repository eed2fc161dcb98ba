#pragma once
// The user's choices kept between starts: the output directory the user chose,
// the highlight colour, every option box and the folders the choosers last
// showed. Each is saved as soon as it changes; a saved value that no longer
// holds (a folder gone, an unreadable colour) is left aside for the start state.
//
// Windows keeps them under HKEY_CURRENT_USER\Software\Sheetwise, other systems
// in the user's configuration folder (Sheetwise/Sheetwise.conf).

#include <QString>
#include <memory>
#include <string>

class QSettings;

namespace sw {

class ExcelCompareApp;

// The settings store of the program; tests move it with QSettings::setPath.
std::unique_ptr<QSettings> openSettings();

// Restores what was saved into the record's widgets and fields, then saves every later change.
void rememberChoices(ExcelCompareApp& app);

// Saves the output directory the user chose; empty forgets it.
void rememberOutDir(const std::string& outDir);

// The folder a chooser of that kind last showed; empty when none was saved or it is gone.
QString rememberedFolder(const QString& chooser);
void rememberFolder(const QString& chooser, const QString& folder);

// Chooser kinds.
inline constexpr char kWorkbookChooser[] = "workbook";
inline constexpr char kFolderChooser[] = "folder";

}  // namespace sw
