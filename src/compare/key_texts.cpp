#include "compare/key_texts.h"

#include <algorithm>
#include <cstring>

namespace sw {

void KeyTexts::add(std::string_view text) {
    if (!text.empty() && (blocks_.empty() || text.size() > blockSize_ - blockUsed_)) {
        if (!blocks_.empty()) laterBlockStarts_.push_back(ends_.size());
        blockSize_ = std::max(blockBytes_, text.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    if (!text.empty()) std::memcpy(blocks_.back().get() + blockUsed_, text.data(), text.size());
    blockUsed_ += text.size();
    ends_.push_back(static_cast<std::uint32_t>(blockUsed_));
}

std::string_view KeyTexts::text(std::size_t index) const {
    const auto later = std::upper_bound(laterBlockStarts_.begin(), laterBlockStarts_.end(), index);
    const auto block = static_cast<std::size_t>(later - laterBlockStarts_.begin());
    const std::size_t first = block == 0 ? 0 : laterBlockStarts_[block - 1];
    const std::uint32_t begin = index == first ? 0 : ends_[index - 1];
    const std::uint32_t end = ends_[index];
    if (begin == end) return {};
    return {blocks_[block].get() + begin, end - begin};
}

}  // namespace sw
