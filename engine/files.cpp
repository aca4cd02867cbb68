/*
 * Finds and creates the data directories, reads whole files, and writes files so that the target
 * changes only by a rename. Directories makes a folder when it is first asked for and resolves
 * names inside it. Writing goes through PendingFile: the constructor opens a temporary file, write
 * fills it, and commit syncs, closes and renames it. Without a successful commit the temporary
 * file is removed and the target stays as it was.
 */
#include "engine/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/resources.hpp"
#include "engine/runtime.hpp"

namespace engine::files {

namespace fs = std::filesystem;

fs::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG specification has relative paths ignored, so such a value falls through to HOME.
    if (xdg != nullptr && xdg[0] == '/') {
        return fs::path(xdg) / "drossmoor";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        throw std::runtime_error("no data directory: neither XDG_DATA_HOME nor HOME is set");
    }
    return fs::path(home) / ".local" / "share" / "drossmoor";
}

Directories::Directories(fs::path dataDir)
    : data_{dataDir}, documents_{dataDir / "documents"}, temporary_{dataDir / "tmp"} {}

const fs::path& Directories::made(Dir& dir) const {
    if (!dir.made) {
        makeDir(dir.path);
        // Set only after makeDir returns, so a failure throws and the next call tries again. Once
        // set, the disk is not checked any more.
        dir.made = true;
    }
    return dir.path;
}

const fs::path& Directories::data() const {
    return made(data_);
}
const fs::path& Directories::documents() const {
    return made(documents_);
}
const fs::path& Directories::temporary() const {
    return made(temporary_);
}

std::optional<fs::path> Directories::documentsPath(std::string_view name) const {
    return insideDir(documents(), name);
}

std::optional<fs::path> Directories::temporaryPath(std::string_view name) const {
    return insideDir(temporary(), name);
}

Directories& current() {
    auto* dirs = runtime().find<Directories>();
    if (dirs == nullptr) {
        throw std::logic_error("no data directories installed");
    }
    return *dirs;
}

std::optional<fs::path> insideDir(const fs::path& dir, std::string_view name) {
    // The name is checked before the join, because joining an absolute path would replace dir
    // altogether.
    if (!resources::isContained(std::string(name))) {
        return std::nullopt;
    }
    return dir / name;
}

// A directory the user gave (a shared 1777 one, say) keeps its mode: only those made here are
// restricted, from the moment they exist.
void makeDir(const fs::path& dir) {
    std::vector<fs::path> missing;
    std::error_code error;
    // Collects the missing levels from the deepest up. If only /a exists, /a/b/c gives c then b,
    // and the loop below makes b first. The root is its own parent, hence the break.
    for (fs::path at = dir; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) {
            break;
        }
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        // EEXIST is accepted because another process may have made the directory since the check.
        // If a plain file has the name instead, the is_directory test below catches it.
        if (::mkdir(at->c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::runtime_error("cannot create " + at->string() + ": " +
                                     std::generic_category().message(errno));
        }
    }
    if (!fs::is_directory(dir, error)) {
        throw std::runtime_error("cannot create " + dir.string() + ": not a directory");
    }
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // A directory opens; its first read throws from the stream's buffer, as a failing disk's does.
    try {
        // An empty file gives an empty string, which callers can tell from nullopt, the answer for
        // a failure.
        return std::string(std::istreambuf_iterator<char>(in), {});
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

bool writeFile(const fs::path& file, std::string_view content, bool ownerOnly) {
    PendingFile pending(file, ownerOnly);
    return pending.write(content) && pending.commit();
}

bool writeDataFile(const fs::path& file, std::string_view content, bool ownerOnly) {
    try {
        makeDir(file.parent_path());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    return writeFile(file, content, ownerOnly);
}

// The temporary file lies beside the target so that the rename stays on one file system. O_EXCL
// refuses a name already taken, and the next counter value is tried, up to 100 times; other errors
// end the loop at once. A failed open leaves fd_ negative, which write and commit report as false.
PendingFile::PendingFile(fs::path target, bool ownerOnly) : target_(std::move(target)) {
    static std::atomic<unsigned> counter{0};
    // The umask narrows these modes further. The rename brings the new file's mode along, so a
    // replaced target does not keep its own.
    const mode_t mode = ownerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = target_;
        temporary_ += ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
}

PendingFile::~PendingFile() {
    discard();
}

bool PendingFile::write(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            discard();
            return false;
        }
        // A write may take only part of the data: if 4 of 10 bytes went out, the next round offers
        // the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd_ >= 0;
}

bool PendingFile::commit() {
    if (fd_ < 0) {
        return false;
    }
    // Syncing before the rename keeps a crash from leaving the target's name on data that never
    // reached the disk.
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    // From here discard does nothing, so a failure below must unlink the temporary file itself,
    // and a second commit returns false.
    fd_ = -1;
    if (!synced || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        return false;
    }
    return true;
}

void PendingFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temporary_.c_str());
    }
}

}  // namespace engine::files
