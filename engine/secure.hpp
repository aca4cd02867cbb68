#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::secure {

// The platform's protected storage: a few named secrets in one file that only its owner can
// read (mode 0600). Values are never printed; messages name the file only.
class Storage {
  public:
    // The file's name in the data directory.
    static constexpr const char* kFileName = "protected-storage.json";

    explicit Storage(std::filesystem::path file);

    std::optional<std::string> get(std::string_view key) const;
    // Both return false when the file could not be written; the stored value is then unchanged.
    bool set(std::string_view key, std::string_view value);
    bool remove(std::string_view key);

    const std::filesystem::path& file() const { return file_; }

  private:
    void load();
    bool save(const std::map<std::string, std::string, std::less<>>& values);

    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
};

// The storage installed in the current runtime; throws when none is.
Storage& current();

}  // namespace engine::secure
