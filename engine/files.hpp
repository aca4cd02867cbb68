#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// The data directory when none is given: $XDG_DATA_HOME/drossmoor, else ~/.local/share/drossmoor.
std::filesystem::path defaultDataDir();

// The app's documents and temporary directories under one data directory, each made (owner
// only) when first asked for; throws when it cannot be made.
class Directories {
  public:
    explicit Directories(std::filesystem::path dataDir);

    const std::filesystem::path& data() const;
    const std::filesystem::path& documents() const;
    const std::filesystem::path& temporary() const;

    // A file of the documents or temporary directory; nothing when the name would leave it.
    std::optional<std::filesystem::path> documentsPath(std::string_view name) const;
    std::optional<std::filesystem::path> temporaryPath(std::string_view name) const;

  private:
    struct Dir {
        std::filesystem::path path;
        bool made = false;
    };
    const std::filesystem::path& made(Dir& dir) const;

    mutable Dir data_;
    mutable Dir documents_;
    mutable Dir temporary_;
};

// The directories installed in the current runtime; throws when none are.
Directories& current();

// `name` inside `dir`, or nothing when `name` is empty, absolute or leaves `dir` ("../x").
std::optional<std::filesystem::path> insideDir(const std::filesystem::path& dir,
                                               std::string_view name);

// Creates the directory and its missing parents, owner only, leaving the mode of those that
// exist as it is; throws when it cannot.
void makeDir(const std::filesystem::path& dir);
// Writes the file of the data directory, making the directory first when it is missing.
bool writeDataFile(const std::filesystem::path& file, std::string_view content, bool ownerOnly);

std::optional<std::string> readFile(const std::filesystem::path& file);
// Replaces the file's content whole or not at all (see PendingFile); what the app writes is its
// owner's only, whatever directory it lands in.
bool writeFile(const std::filesystem::path& file, std::string_view content, bool ownerOnly = true);

// A file being written under a temporary name beside its target, renamed over the target by
// commit(), so readers never see half a file; removed when dropped uncommitted. With `ownerOnly`
// it is created readable by its owner only (mode 0600).
class PendingFile {
  public:
    PendingFile(std::filesystem::path target, bool ownerOnly);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(std::string_view bytes);
    bool commit();

  private:
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
};

}  // namespace engine::files
