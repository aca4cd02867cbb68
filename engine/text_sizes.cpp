/*
 * A list in order of use holds the entries and a hash index points into it, so finding a text,
 * moving it to the front and dropping the last entry take constant time on average.
 */
#include "engine/text_sizes.hpp"

#include <algorithm>

namespace engine::media {

std::size_t TextSizes::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string>()(key.text);
    for (std::size_t part : {std::hash<std::string>()(key.font), std::hash<double>()(key.size),
                             std::hash<double>()(key.wrapWidth)}) {
        hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
}

TextSizes::TextSizes(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

TextSizes::Size TextSizes::find(const std::string& font, double size, const std::string& text,
                                double wrapWidth, const std::function<Size()>& measure) {
    Key key{font, size, text, wrapWidth};
    if (auto found = index_.find(key); found != index_.end()) {
        // Relinks the node without copying it, so the iterator in the index stays valid.
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->second;
    }
    const Size measured = measure();
    if (entries_.size() == capacity_) {
        // The index entry goes first, as its key is read from the list entry about to be
        // destroyed.
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    entries_.emplace_front(key, measured);
    index_.emplace(std::move(key), entries_.begin());
    return measured;
}

}  // namespace engine::media
