#include "compare/row_keys.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace sw {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    return std::rotl((hash ^ word) * kMultiplier, 27) * 0xC2B2AE3D27D4EB4Full;
}

// The text's length first, so that texts never run into each other.
std::uint64_t mixText(std::uint64_t hash, std::string_view text) {
    hash = mix(hash, text.size());
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = mix(hash, word);
    }
    if (i < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        hash = mix(hash, word);
    }
    return hash;
}

std::uint64_t load64(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::uint64_t load32(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The 128-bit product of two words folded to 64 bits: one multiplication mixes both.
std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

constexpr std::uint64_t kWordSalt = 0xA0761D6478BD642Full, kChainSalt = 0xE7037ED1A0B428DBull;

// A text mixed into a row key. Rows are keyed by the million, so a text is
// read in as few steps as its length allows: up to 16 bytes as two words
// (overlapping when it is shorter, which with its length still tells every
// text apart), a longer one 16 bytes a step.
std::uint64_t keyText(std::uint64_t hash, std::string_view text) {
    const char* at = text.data();
    const std::size_t n = text.size();
    std::uint64_t a = 0, b = 0;
    if (n > 16) {
        for (std::size_t i = 0; n - i > 16; i += 16) hash = fold(load64(at + i) ^ kWordSalt, load64(at + i + 8) ^ hash);
        a = load64(at + n - 16);
        b = load64(at + n - 8);
    } else if (n >= 8) {
        a = load64(at);
        b = load64(at + n - 8);
    } else if (n >= 4) {
        a = load32(at);
        b = load32(at + n - 4);
    } else if (n > 0) {
        a = std::uint64_t{static_cast<unsigned char>(at[0])} << 16 |
            std::uint64_t{static_cast<unsigned char>(at[n / 2])} << 8 | static_cast<unsigned char>(at[n - 1]);
    }
    return fold(a ^ kWordSalt ^ n, b ^ hash ^ kChainSalt);
}

// MurmurHash3's finaliser: every bit of the result depends on every bit of the input.
std::uint64_t finish(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

std::string_view textAt(xlsx::TextGrid::Row row, std::int32_t col) {
    return std::size_t(col) < row.size() ? row[std::size_t(col)] : std::string_view();
}

// The key of `count` texts, `text(i)` giving text i.
template <class TextAt>
std::uint64_t keyOf(std::size_t count, const TextAt& text) {
    while (count > 0 && text(count - 1).empty()) --count;
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < count; ++i) hash = keyText(hash, text(i));
    return finish(hash ^ count);
}

}  // namespace

std::uint64_t rowKey(xlsx::TextGrid::Row row) {
    return keyOf(row.size(), [&](std::size_t c) { return row[c]; });
}

std::uint64_t rowKey(std::span<const std::string_view> row) {
    return keyOf(row.size(), [&](std::size_t c) { return row[c]; });
}

std::vector<std::uint64_t> rowKeys(const xlsx::TextGrid& grid) {
    std::vector<std::uint64_t> keys;
    keys.reserve(grid.size());
    for (const xlsx::TextGrid::Row row : grid) keys.push_back(rowKey(row));
    return keys;
}

bool similarRows(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow) {
    const std::size_t columns = std::max(oldRow.size(), newRow.size());
    std::size_t filled = 0, equal = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        const std::string_view a = c < oldRow.size() ? oldRow[c] : std::string_view();
        const std::string_view b = c < newRow.size() ? newRow[c] : std::string_view();
        if (a.empty() && b.empty()) continue;
        ++filled;
        equal += a == b;
    }
    return equal > 0 && 2 * equal >= filled;
}

std::uint64_t rowKey(xlsx::TextGrid::Row row, std::span<const std::int32_t> cols) {
    return keyOf(cols.size(), [&](std::size_t i) { return textAt(row, cols[i]); });
}

bool similarRows(xlsx::TextGrid::Row oldRow, std::span<const std::int32_t> oldCols, xlsx::TextGrid::Row newRow,
                 std::span<const std::int32_t> newCols) {
    std::size_t filled = 0, equal = 0;
    for (std::size_t i = 0; i < oldCols.size() && i < newCols.size(); ++i) {
        const std::string_view a = textAt(oldRow, oldCols[i]);
        const std::string_view b = textAt(newRow, newCols[i]);
        if (a.empty() && b.empty()) continue;
        ++filled;
        equal += a == b;
    }
    return equal > 0 && 2 * equal >= filled;
}

std::uint64_t mixKey(std::uint64_t hash, std::string_view text) { return mixText(hash, text); }
std::uint64_t finishKey(std::uint64_t hash) { return finish(hash); }

}  // namespace sw
