#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine::media {

// The sizes of texts measured before, by font, size, text and wrap width: shaping a text costs
// far more than finding it again, and the screens show the same texts over and over. Holds at
// most `capacity` texts (at least one); the one used longest ago goes first.
class TextSizes {
  public:
    using Size = std::array<double, 2>;

    explicit TextSizes(std::size_t capacity);
    // The size kept for the text, else the one `measure` gives, kept from then on.
    Size find(const std::string& font, double size, const std::string& text, double wrapWidth,
              const std::function<Size()>& measure);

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
    using Entries = std::list<std::pair<Key, Size>>;

    std::size_t capacity_;
    Entries entries_;  // the latest used first
    std::unordered_map<Key, Entries::iterator, KeyHash> index_;
};

}  // namespace engine::media
