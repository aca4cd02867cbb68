#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::media {

// The sizes of texts measured before, by font, size, text and wrap width: shaping a text costs
// far more than finding it again, and the screens show the same texts over and over. Holds at
// most `capacity` texts (at least one); the one used longest ago goes first.
//
// A run's first `keptForNextRun` texts can also be handed to the next run, under a stamp of what
// measured them: a start shows the same first screens again, and their texts' first shaping, a
// size set up afresh for each, is most of the time it takes to build them.
class TextSizes {
  public:
    using Size = std::array<double, 2>;

    explicit TextSizes(std::size_t capacity, std::size_t keptForNextRun = 0);
    // The size kept for the text, else the one `measure` gives, kept from then on.
    Size find(const std::string& font, double size, const std::string& text, double wrapWidth,
              const std::function<Size()>& measure);

    // Takes the sizes an earlier run kept (see keptText) when it kept them under `stamp`; takes
    // none, answering false, from a text that is no such record or carries another stamp.
    bool readKept(std::string_view kept, std::string_view stamp);
    // The first texts this run asked for with their sizes, under `stamp`; nothing when none of
    // them was measured anew, since an earlier run kept them already.
    std::optional<std::string> keptText(std::string_view stamp) const;

  private:
    struct Key {
        std::string font;
        double size;
        std::string text;
        double wrapWidth;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        Size size;
        bool asked = false;  // asked for in this run, not only read from an earlier one
    };
    using Entries = std::list<Entry>;

    void add(Key key, Size size);
    void noteAsked(Entry& entry, bool measured);

    std::size_t capacity_;
    std::size_t keptForNextRun_;
    Entries entries_;  // the latest used first
    std::unordered_map<Key, Entries::iterator, KeyHash> index_;
    std::vector<std::pair<Key, Size>> firstAsked_;
    bool measuredAmongFirst_ = false;
};

}  // namespace engine::media
