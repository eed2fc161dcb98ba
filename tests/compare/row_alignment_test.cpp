// Row alignment on keys alone: rows are written as words, equal words are equal
// rows, and words that start with the same letter are similar ("a1" and "a2"
// are one row edited).

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compare/row_alignment.h"

namespace sw {
namespace {

struct Side {
    std::vector<std::string> words;
    std::vector<std::uint64_t> keys;
};

Side side(const std::string& text) {
    Side s;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        s.words.push_back(word);
        s.keys.push_back(std::hash<std::string>{}(word));
    }
    return s;
}

// "a" for equal rows, "a1>a2" for a modified pair, "-a" deleted, "+a" inserted;
// "!" before the first step of a stretch paired by position.
std::string render(const RowAlignment& alignment, const Side& oldSide, const Side& newSide) {
    std::string text;
    auto gap = alignment.positionalGaps.begin();
    for (std::size_t i = 0; i < alignment.links.size(); ++i) {
        if (!text.empty()) text += ' ';
        if (gap != alignment.positionalGaps.end() && gap->firstLink == i) {
            text += '!';
            ++gap;
        }
        const RowLink l = alignment.links[i];
        if (l.newRow == kNoRow) text += "-" + oldSide.words[l.oldRow];
        else if (l.oldRow == kNoRow) text += "+" + newSide.words[l.newRow];
        else if (oldSide.words[l.oldRow] == newSide.words[l.newRow]) text += oldSide.words[l.oldRow];
        else text += oldSide.words[l.oldRow] + ">" + newSide.words[l.newRow];
    }
    return text;
}

struct Aligned {
    RowAlignment alignment;
    std::size_t similarCalls = 0;
};

Aligned align(const Side& oldSide, const Side& newSide, const AlignmentLimits& limits = {}) {
    Aligned result;
    const SimilarRows similar = [&](std::int32_t o, std::int32_t n) {
        ++result.similarCalls;
        return oldSide.words[o][0] == newSide.words[n][0];
    };
    result.alignment = alignRows(oldSide.keys, newSide.keys, similar, limits);
    return result;
}

// Every old and every new row exactly once, each side in increasing order.
void expectComplete(const RowAlignment& alignment, std::size_t oldCount, std::size_t newCount) {
    std::int32_t nextOld = 0, nextNew = 0;
    for (const RowLink& l : alignment.links) {
        ASSERT_TRUE(l.oldRow != kNoRow || l.newRow != kNoRow);
        if (l.oldRow != kNoRow) {
            ASSERT_EQ(l.oldRow, nextOld++);
        }
        if (l.newRow != kNoRow) {
            ASSERT_EQ(l.newRow, nextNew++);
        }
    }
    EXPECT_EQ(std::size_t(nextOld), oldCount);
    EXPECT_EQ(std::size_t(nextNew), newCount);
}

TEST(RowAlignment, MatchesRowsOnTheirContents) {
    struct Case {
        const char* name;
        const char* oldRows;
        const char* newRows;
        const char* expected;
    };
    const Case cases[] = {
        {"unchanged", "h a b c", "h a b c", "h a b c"},
        {"inserted at the top", "h a b", "x h a b", "+x h a b"},
        {"inserted in the middle", "h a b c", "h a x b c", "h a +x b c"},
        {"inserted at the end", "h a b", "h a b x", "h a b +x"},
        {"deleted at the top", "h a b", "a b", "-h a b"},
        {"deleted in the middle", "h a b c", "h a c", "h a -b c"},
        {"deleted at the end", "h a b c", "h a b", "h a b -c"},
        {"a block inserted, another deleted", "h a b c d e f", "h a x y b e f", "h a +x +y b -c -d e f"},
        {"a block moved", "h a b c d e", "h d e a b c", "h +d +e a b c -d -e"},
        {"moved and edited", "h a1 b c d", "h b c a2 d", "h -a1 b c +a2 d"},
        {"edited in place", "h a1 b1 c", "h a2 b2 c", "h a1>a2 b1>b2 c"},
        {"edited rows beside an inserted one", "h a1 b1 t", "h a2 x b2 t", "h a1>a2 +x b1>b2 t"},
        {"edited rows beside a deleted one", "h a1 x b1 t", "h a2 b2 t", "h a1>a2 -x b1>b2 t"},
        {"unlike rows, as many on both sides", "h p q t", "h x y t", "h p>x q>y t"},
        {"unlike rows, more on one side", "h p q t", "h x t", "h -p -q +x t"},
        {"repeated empty rows and headers", "h a b _ h c d _ t", "h a b h c x d _ t", "h a b -_ h c +x d _ t"},
        {"an empty row added among empty rows", "_ h a _ h b _", "_ h a _ _ h b c _", "_ h a _ +_ h b +c _"},
        {"every row changed", "p q r", "x y z", "p>x q>y r>z"},
        {"old side empty", "", "a b", "+a +b"},
        {"new side empty", "a b", "", "-a -b"},
        {"both empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Side oldSide = side(c.oldRows), newSide = side(c.newRows);
        const Aligned aligned = align(oldSide, newSide);
        EXPECT_EQ(render(aligned.alignment, oldSide, newSide), c.expected);
        EXPECT_TRUE(aligned.alignment.positionalGaps.empty());
        expectComplete(aligned.alignment, oldSide.words.size(), newSide.words.size());
    }
}

TEST(RowAlignment, RepeatedRowsWithoutUniqueOnesAreMatchedAsFewEditsAsPossible) {
    const Side oldSide = side("a b a b a"), newSide = side("b a b a b");
    const Aligned aligned = align(oldSide, newSide);
    expectComplete(aligned.alignment, 5, 5);
    int equal = 0;
    for (const RowLink& l : aligned.alignment.links)
        equal += l.oldRow != kNoRow && l.newRow != kNoRow && oldSide.keys[l.oldRow] == newSide.keys[l.newRow];
    EXPECT_EQ(equal, 4);  // the longest common run: one deleted and one inserted row
    EXPECT_EQ(aligned.alignment.links.size(), 6u);
}

TEST(RowAlignment, CostlyGapsArePairedByPositionAndReported) {
    struct Case {
        const char* name;
        const char* oldRows;
        const char* newRows;
        AlignmentLimits limits;
        const char* expected;
        std::vector<PositionalGap> gaps;
    };
    AlignmentLimits smallGaps;
    smallGaps.maxGapPairs = 4;
    AlignmentLimits noMyers;
    noMyers.maxEditDistance = 1;
    noMyers.maxGapPairs = 4;
    const Case cases[] = {
        {"a large gap of equal counts", "h p q r t", "h x y z t", smallGaps, "h !p>x q>y r>z t", {{1, 1, 3}}},
        {"more old rows", "h p q r t", "h x y t", smallGaps, "h !p>x q>y -r t", {{1, 1, 2}}},
        {"more new rows", "p q", "x y z", smallGaps, "!p>x q>y +z", {{0, 0, 2}}},
        {"a small gap is still aligned", "h p q t", "h a1 t", smallGaps, "h -p -q +a1 t", {}},
        {"Myers over its limit", "h a b a b t", "h b a b a t", noMyers, "h !a>b b>a a>b b>a t", {{1, 1, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Side oldSide = side(c.oldRows), newSide = side(c.newRows);
        const Aligned aligned = align(oldSide, newSide, c.limits);
        EXPECT_EQ(render(aligned.alignment, oldSide, newSide), c.expected);
        EXPECT_EQ(aligned.alignment.positionalGaps, c.gaps);
        expectComplete(aligned.alignment, oldSide.words.size(), newSide.words.size());
    }
}

// Large inputs that would be quadratic to align fully finish by position without
// comparing rows pairwise.
TEST(RowAlignment, NoRowInCommonFallsBackWithoutPairwiseWork) {
    Side oldSide, newSide;
    for (int i = 0; i < 100000; ++i) {
        oldSide.words.push_back("o" + std::to_string(i));
        oldSide.keys.push_back(2 * std::uint64_t(i));
        newSide.words.push_back("n" + std::to_string(i));
        newSide.keys.push_back(2 * std::uint64_t(i) + 1);
    }
    const Aligned aligned = align(oldSide, newSide);
    EXPECT_EQ(aligned.similarCalls, 0u);
    EXPECT_EQ(aligned.alignment.positionalGaps, (std::vector<PositionalGap>{{0, 0, 99999}}));
    ASSERT_EQ(aligned.alignment.links.size(), 100000u);
    EXPECT_EQ(aligned.alignment.links[500], (RowLink{500, 500}));
}

TEST(RowAlignment, TwoKindsOfRowsInRandomOrderStayBounded) {
    std::mt19937 random(7);
    Side oldSide, newSide;
    for (int i = 0; i < 20000; ++i) {
        for (Side* s : {&oldSide, &newSide}) {
            const bool b = random() % 2;
            s->words.push_back(b ? "b" : "a");
            s->keys.push_back(b);
        }
    }
    const Aligned aligned = align(oldSide, newSide);
    expectComplete(aligned.alignment, 20000, 20000);
    const std::size_t budget = 32 * 40000 + (std::size_t{1} << 20);
    EXPECT_LE(aligned.similarCalls, budget);
}

TEST(RowAlignment, RandomEditsKeepEveryRowOnceAndInOrder) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::string oldText, newText;
        const int rows = int(random() % 30);
        for (int i = 0; i < rows; ++i) {
            const std::string word = std::string(1, char('a' + random() % 6)) + std::to_string(random() % 3);
            const unsigned edit = random() % 6;
            if (edit != 0) oldText += word + " ";
            if (edit != 1) newText += (edit == 2 ? word.substr(0, 1) + "x" : word) + " ";
            if (edit == 3) newText += "_ ";
        }
        const Side oldSide = side(oldText), newSide = side(newText);
        expectComplete(align(oldSide, newSide).alignment, oldSide.words.size(), newSide.words.size());
    }
}

}  // namespace
}  // namespace sw
