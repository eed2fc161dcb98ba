#include "xlsx/read/package_parts.h"

#include "xlsx/read/messages.h"
#include "xlsx/read/xml_part.h"

namespace sw::xlsx {

namespace {

std::string_view lastSegment(std::string_view uri) {
    const auto slash = uri.rfind('/');
    return slash == std::string_view::npos ? uri : uri.substr(slash + 1);
}

std::string_view directoryOf(std::string_view partName) {
    const auto slash = partName.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

// Drops "." segments and lets ".." climb; climbing above the root stays at the root.
std::string normalisePath(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view segment = path.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& segment : segments) {
        if (!out.empty()) out += '/';
        out += segment;
    }
    return out;
}

}  // namespace

std::string relationshipsPartOf(std::string_view partName) {
    const std::string_view dir = directoryOf(partName);
    return std::string(dir) + "_rels/" + std::string(partName.substr(dir.size())) + ".rels";
}

std::string resolveTarget(std::string_view sourcePart, std::string_view target) {
    if (!target.empty() && target.front() == '/') return normalisePath(target);
    return normalisePath(std::string(directoryOf(sourcePart)) + std::string(target));
}

Result<std::vector<Relationship>> readRelationships(const ZipPackage& package, std::string_view partName,
                                                    const ReadLimits& limits) {
    const std::string relsPart = relationshipsPartOf(partName);
    std::vector<Relationship> relationships;
    if (!package.contains(relsPart)) return relationships;
    Status status = walkPart(package, relsPart, limits, [&](XmlReader& xml, XmlReader::Event event) -> Status {
        if (event != XmlReader::Event::StartElement || xml.name() != "Relationship") return {};
        Relationship rel;
        rel.id = xml.attributeOr("Id", "");
        rel.type = lastSegment(xml.attributeOr("Type", ""));
        if (xml.attributeOr("TargetMode", "") != "External")
            rel.target = resolveTarget(partName, xml.attributeOr("Target", ""));
        relationships.push_back(std::move(rel));
        return {};
    });
    if (!status) return status.error();
    return relationships;
}

namespace {

const Relationship* findById(const std::vector<Relationship>& rels, std::string_view id) {
    for (const auto& rel : rels)
        if (rel.id == id) return &rel;
    return nullptr;
}

std::string firstTargetOfType(const std::vector<Relationship>& rels, std::string_view type) {
    for (const auto& rel : rels)
        if (rel.type == type && !rel.target.empty()) return rel.target;
    return {};
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

Result<WorkbookPart> readWorkbookPart(const ZipPackage& package, const ReadLimits& limits) {
    auto rootRels = readRelationships(package, "", limits);
    if (!rootRels) return rootRels.error();
    WorkbookPart workbook;
    workbook.partName = firstTargetOfType(*rootRels, "officeDocument");
    if (workbook.partName.empty()) {
        if (package.contains("xl/workbook.bin")) return makeError(messages::binaryWorkbook());
        return makeError(messages::noWorkbookPart());
    }
    if (endsWith(workbook.partName, ".bin")) return makeError(messages::binaryWorkbook());
    if (!package.contains(workbook.partName)) return makeError(messages::workbookPartMissing(workbook.partName));

    auto rels = readRelationships(package, workbook.partName, limits);
    if (!rels) return rels.error();
    bool inSheets = false;
    Status status = walkPart(package, workbook.partName, limits, [&](XmlReader& xml, XmlReader::Event event) -> Status {
        if (event == XmlReader::Event::EndElement && xml.name() == "sheets") inSheets = false;
        if (event != XmlReader::Event::StartElement) return {};
        const std::string_view name = xml.name();
        if (name == "sheets") {
            inSheets = true;
        } else if (name == "sheet" && inSheets) {
            SheetInfo sheet;
            sheet.name = xml.attributeOr("name", "");
            const std::string_view state = xml.attributeOr("state", "visible");
            sheet.hidden = state == "hidden" || state == "veryHidden";
            if (const Relationship* rel = findById(*rels, xml.attributeOr("id", ""))) {
                sheet.partPath = rel->target;
                sheet.chartsheet = rel->type == "chartsheet";
            }
            workbook.sheets.push_back(std::move(sheet));
        } else if (name == "workbookPr") {
            workbook.date1904 = parseXmlBool(xml.attributeOr("date1904", "0"), false);
        }
        return {};
    });
    if (!status) return status.error();
    workbook.sharedStringsPart = firstTargetOfType(*rels, "sharedStrings");
    workbook.stylesPart = firstTargetOfType(*rels, "styles");
    workbook.themePart = firstTargetOfType(*rels, "theme");
    return workbook;
}

}  // namespace sw::xlsx
