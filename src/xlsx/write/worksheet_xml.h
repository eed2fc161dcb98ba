#pragma once
// xl/worksheets/sheetN.xml

#include <functional>
#include <string>

#include "xlsx/base/result.h"

namespace sw::xlsx::writer {

class Worksheet;
class XmlOut;

struct WorksheetPartOptions {
    bool selected = false;            // the sheet the workbook opens on
    std::string legacyDrawingRelId;   // the note shapes' relationship; empty without comments
    // Called after each row; false stops the sheet data there (the part is then unusable).
    std::function<bool()> rowWritten;
};

// A scratch file the sheet's rows were moved to that cannot be read back is the error.
Status writeWorksheetXml(XmlOut& out, const Worksheet& sheet, const WorksheetPartOptions& options);

}  // namespace sw::xlsx::writer
