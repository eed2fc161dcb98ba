#pragma once
// What a comparison run wrote, in a form that does not depend on the compressor,
// and the stored expectation it is held against.
//
// A run's outputs are items: "xlsx/<entry>" for each entry of the diff workbook's
// zip in the order of the archive (its inflated bytes), "log.txt" for the log
// text file when one was written, "run.txt" for the run's own record. A case
// is stored in its folder as manifest.txt (one line per item: size, SHA-256,
// name; for a large item the SHA-256 of each 64 KiB block below it) and, for
// the items up to kWholeItemLimit bytes, the bytes under the item's name.

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"
#include "xlsx/base/result.h"
#include "xlsx/crypto/encrypted_package.h"
#include "xlsx/crypto/primitives.h"

namespace sw::testing::stored {

inline constexpr std::size_t kWholeItemLimit = 64 * 1024;
inline constexpr std::size_t kBlockSize = 64 * 1024;

struct Item {
    std::string name;
    std::string bytes;
};

struct ManifestLine {
    std::string name;
    std::size_t size = 0;
    std::string sha256;
    std::vector<std::string> blocks;  // SHA-256 of each block, for items above kWholeItemLimit
};

inline std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string sha256(std::string_view bytes) {
    return hex(xlsx::crypto::HashAlgorithm::byName("SHA256")->digest(bytes));
}

inline ManifestLine describe(const Item& item) {
    ManifestLine line{item.name, item.bytes.size(), sha256(item.bytes), {}};
    if (item.bytes.size() > kWholeItemLimit)
        for (std::size_t at = 0; at < item.bytes.size(); at += kBlockSize)
            line.blocks.push_back(sha256(std::string_view(item.bytes).substr(at, kBlockSize)));
    return line;
}

// --- reading the diff workbook ---

// The inflated entries of a zip package held in memory, in the archive's order.
inline Result<std::vector<Item>> zipItems(const std::string& package) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr) {
        if (source != nullptr) zip_source_free(source);
        std::string message = "not a zip package: " + std::string(zip_error_strerror(&error));
        zip_error_fini(&error);
        return makeError(message);
    }
    std::vector<Item> items;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        Item item{"xlsx/" + std::string(zip_get_name(archive, zip_uint64_t(i), 0)), {}};
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (file == nullptr) {
            zip_close(archive);
            return makeError("cannot open " + item.name);
        }
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) item.bytes.append(buffer, std::size_t(n));
        zip_fclose(file);
        if (n < 0) {
            zip_close(archive);
            return makeError("cannot inflate " + item.name);
        }
        items.push_back(std::move(item));
    }
    zip_close(archive);
    return items;
}

// The clear package of an encrypted diff workbook.
inline Result<std::string> decryptedPackage(const std::string& bytes, const std::string& password) {
    Result<xlsx::crypto::EncryptedPackage> encrypted = xlsx::crypto::EncryptedPackage::parse(bytes);
    if (!encrypted) return encrypted.error();
    const std::optional<xlsx::crypto::PackageKey> key = encrypted->unlock(password);
    if (!key) return makeError("the output password does not open the diff workbook");
    return encrypted->decrypt(*key);
}

// --- the stored form ---

inline void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline std::string manifestText(const std::vector<Item>& items) {
    std::ostringstream text;
    for (const Item& item : items) {
        const ManifestLine line = describe(item);
        text << line.size << ' ' << line.sha256 << ' ' << line.name << '\n';
        for (std::size_t b = 0; b < line.blocks.size(); ++b)
            text << "  block " << b * kBlockSize << ' ' << line.blocks[b] << '\n';
    }
    return text.str();
}

// Replaces the case's folder with the items' stored form.
inline void store(const fs::path& caseDir, const std::vector<Item>& items) {
    fs::remove_all(caseDir);
    writeBytes(caseDir / "manifest.txt", manifestText(items));
    for (const Item& item : items)
        if (item.bytes.size() <= kWholeItemLimit) writeBytes(caseDir / fs::path(item.name), item.bytes);
}

inline std::vector<ManifestLine> readManifest(const fs::path& path) {
    std::vector<ManifestLine> lines;
    std::istringstream text(readFile(path));
    for (std::string raw; std::getline(text, raw);) {
        std::istringstream fields(raw);
        if (raw.starts_with("  block ")) {
            std::string word, offset, hash;
            fields >> word >> offset >> hash;
            if (!lines.empty()) lines.back().blocks.push_back(hash);
            continue;
        }
        ManifestLine line;
        fields >> line.size >> line.sha256;
        std::getline(fields >> std::ws, line.name);
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- comparing ---

// A few bytes around `at`, control bytes escaped, for a failure message.
inline std::string around(std::string_view bytes, std::size_t at) {
    const std::size_t from = at > 40 ? at - 40 : 0;
    std::string out;
    for (unsigned char c : bytes.substr(from, 100)) {
        if (c == '\n')
            out += "\\n";
        else if (c < 0x20)
            out += "\\x" + hex(std::string(1, char(c)));
        else
            out += char(c);
    }
    return "…" + out + "…";
}

// Empty when equal; else where they first differ.
inline std::string firstDifference(std::string_view expected, std::string_view actual) {
    const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (e == expected.end() && a == actual.end()) return {};
    const std::size_t at = std::size_t(e - expected.begin());
    return "first difference at byte " + std::to_string(at) + " (stored " + std::to_string(expected.size()) +
           " bytes, now " + std::to_string(actual.size()) + ")\n  stored: " + around(expected, at) +
           "\n  now:    " + around(actual, at);
}

// Empty when the item matches its manifest line; else the block where they first differ.
inline std::string hashDifference(const ManifestLine& expected, const Item& actual) {
    const ManifestLine now = describe(actual);
    if (now.size == expected.size && now.sha256 == expected.sha256) return {};
    std::size_t block = 0;
    while (block < expected.blocks.size() && block < now.blocks.size() && expected.blocks[block] == now.blocks[block])
        ++block;
    return "differs from its stored hash (stored " + std::to_string(expected.size) + " bytes, now " +
           std::to_string(now.size) + "); the first difference is in bytes from " +
           std::to_string(block * kBlockSize) + " (64 KiB blocks compared)\n  now there: " +
           around(actual.bytes, block * kBlockSize);
}

inline std::string names(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& n : list) out += "\n    " + n;
    return out;
}

// Adds a failure naming the case and the item for every difference from the stored form.
inline void expectStored(const std::string& caseName, const fs::path& caseDir, const std::vector<Item>& actual) {
    const fs::path manifestPath = caseDir / "manifest.txt";
    ASSERT_TRUE(fs::is_regular_file(manifestPath))
        << caseName << ": nothing stored at " << manifestPath << "; store it with SHEETWISE_STORE_OUTPUTS";
    const std::vector<ManifestLine> expected = readManifest(manifestPath);
    std::vector<std::string> expectedNames, actualNames;
    for (const ManifestLine& line : expected) expectedNames.push_back(line.name);
    for (const Item& item : actual) actualNames.push_back(item.name);
    EXPECT_TRUE(expectedNames == actualNames) << caseName << ": the outputs differ in their parts or their order\n  stored:"
                                              << names(expectedNames) << "\n  now:" << names(actualNames);
    for (const Item& item : actual) {
        const auto line = std::find_if(expected.begin(), expected.end(),
                                       [&](const ManifestLine& l) { return l.name == item.name; });
        if (line == expected.end()) continue;
        const fs::path whole = caseDir / fs::path(item.name);
        const std::string difference = fs::is_regular_file(whole) ? firstDifference(readFile(whole), item.bytes)
                                                                  : hashDifference(*line, item);
        EXPECT_TRUE(difference.empty()) << caseName << ", " << item.name << ": " << difference;
    }
}

}  // namespace sw::testing::stored
