/*
 * Keeps a bounded cache of measured text sizes and carries the first ones asked for over to a
 * later run as JSON. A list holds the entries in order of use and a hash index points into its
 * nodes, so the two must change together. A lookup answers from the index or measures and stores,
 * and notes what this run asked for first. Sizes read from an earlier run enter the same cache but
 * count as asked for only once a lookup wants them.
 */
#include "engine/text_sizes.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine::media {
namespace {

using nlohmann::json;

// A kept text is [font, size, text, wrap width, width, height].
bool isKeptText(const json& t) {
    return t.is_array() && t.size() == 6 && t[0].is_string() && t[1].is_number() &&
           t[2].is_string() && t[3].is_number() && t[4].is_number() && t[5].is_number();
}

// Text that is no UTF-8 cannot be written as JSON; it is measured again next run.
bool writable(const std::string& text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

}  // namespace

std::size_t TextSizes::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string>()(key.text);
    for (std::size_t part : {std::hash<std::string>()(key.font), std::hash<double>()(key.size),
                             std::hash<double>()(key.wrapWidth)}) {
        // The running hash is mixed in shifted, so the order of the parts matters and equal parts
        // do not simply cancel out.
        hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
}

// A capacity of 0 becomes 1, and the kept count is cut to the capacity: (0, 5) gives 1 and 1.
TextSizes::TextSizes(std::size_t capacity, std::size_t keptForNextRun)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      keptForNextRun_(std::min(keptForNextRun, capacity_)) {}

TextSizes::Size TextSizes::find(const std::string& font, double size, const std::string& text,
                                double wrapWidth, const std::function<Size()>& measure) {
    Key key{font, size, text, wrapWidth};
    if (auto found = index_.find(key); found != index_.end()) {
        // Splicing relinks the node without copying it, so the iterator held in the index stays
        // valid.
        entries_.splice(entries_.begin(), entries_, found->second);
        noteAsked(*found->second, false);
        return found->second->size;
    }
    const Size measured = measure();
    add(std::move(key), measured);
    noteAsked(entries_.front(), true);
    return measured;
}

void TextSizes::add(Key key, Size size) {
    if (entries_.size() == capacity_) {
        // The index entry goes first, since its key is read from the node that the next line
        // destroys.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    entries_.push_front({key, size});
    index_.emplace(std::move(key), entries_.begin());
}

void TextSizes::noteAsked(Entry& entry, bool measured) {
    // The entry is marked as asked even when the list is full; a second request for it adds
    // nothing.
    if (std::exchange(entry.asked, true) || firstAsked_.size() == keptForNextRun_) {
        return;
    }
    firstAsked_.emplace_back(entry.key, entry.size);
    measuredAmongFirst_ = measuredAmongFirst_ || measured;
}

bool TextSizes::readKept(std::string_view kept, std::string_view stamp) {
    const json record = json::parse(kept, nullptr, false);
    // A missing stamp reads as null, which equals no string.
    if (!record.is_object() || record.value("stamp", json()) != stamp ||
        !record.contains("texts") || !record["texts"].is_array()) {
        return false;
    }
    const json& texts = record["texts"];
    // Every text is checked before the first is added, so a malformed record leaves the cache
    // unchanged.
    if (!std::all_of(texts.begin(), texts.end(), isKeptText)) {
        return false;
    }
    for (std::size_t i = 0; i < texts.size() && i < keptForNextRun_; ++i) {
        const json& t = texts[i];
        Key key{t[0].get<std::string>(), t[1].get<double>(), t[2].get<std::string>(),
                t[3].get<double>()};
        if (!index_.contains(key)) {
            add(std::move(key), {t[4].get<double>(), t[5].get<double>()});
        }
    }
    return true;
}

std::optional<std::string> TextSizes::keptText(std::string_view stamp) const {
    if (!measuredAmongFirst_) {
        return std::nullopt;
    }
    json record = {{"stamp", stamp}, {"texts", json::array()}};
    for (const auto& [key, size] : firstAsked_) {
        if (writable(key.font) && writable(key.text)) {
            record["texts"].push_back(
                {key.font, key.size, key.text, key.wrapWidth, size[0], size[1]});
        }
    }
    // Only a stamp can be no UTF-8 here, and one that is then matches no later run's.
    return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace engine::media
