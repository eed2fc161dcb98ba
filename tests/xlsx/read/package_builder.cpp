#include "package_builder.h"

#include <zip.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace sw::xlsx::testing {

namespace {
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
}  // namespace

bool writePackage(const std::string& path, const Parts& parts) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

std::string packageBytes(const Parts& parts) {
    const std::string path = temporaryPath("package.xlsx");
    if (!writePackage(path, parts)) return {};
    std::stringstream bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes << in.rdbuf();
    }  // closed before the removal: Windows refuses to remove an open file
    std::filesystem::remove(path);
    return bytes.str();
}

std::string worksheet(const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"") + kMain +
           "\" xmlns:r=\"" + kRel + "\">" + body + "</worksheet>";
}

std::string sharedStringsPart(const std::string& items) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMain + "\">" + items + "</sst>";
}

Parts workbookParts(const std::vector<std::string>& sheetBodies, const std::string& sharedStrings,
                    const std::string& styles) {
    Parts parts;
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    parts["_rels/.rels"] =
        std::string("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"") + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    std::string sheets, rels;
    for (std::size_t i = 0; i < sheetBodies.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts["xl/worksheets/sheet" + n + ".xml"] = worksheet(sheetBodies[i]);
    }
    if (!sharedStrings.empty()) {
        rels += std::string("<Relationship Id=\"rIdS\" Type=\"") + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts["xl/sharedStrings.xml"] = sharedStrings;
    }
    if (!styles.empty()) {
        rels += std::string("<Relationship Id=\"rIdY\" Type=\"") + kRel + "/styles\" Target=\"styles.xml\"/>";
        parts["xl/styles.xml"] = styles;
    }
    parts["xl/workbook.xml"] = std::string("<?xml version=\"1.0\"?><workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel +
                               "\"><sheets>" + sheets + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
        rels + "</Relationships>";
    return parts;
}

std::string temporaryPath(const std::string& name) {
    // Test cases run as parallel processes: a random stem keeps their files apart.
    static std::atomic<int> counter{0};
    static const unsigned long long stem = std::random_device{}() * 65536ULL + std::random_device{}();
    const auto dir = std::filesystem::temp_directory_path() / "sheetwise_read_tests";
    std::filesystem::create_directories(dir);
    return (dir / (std::to_string(stem) + "_" + std::to_string(counter++) + "_" + name)).string();
}

}  // namespace sw::xlsx::testing
