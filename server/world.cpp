#include "server/world.hpp"

#include "server/encoding.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace devserver {
namespace {

namespace fs = std::filesystem;

// The "users" part as a file keeps it: each Facebook access token as "sha256:" and its digest,
// since the server only asks whether a player has one. A digest stays as it is, so a token read
// from an older file in the clear is digested on the next write.
nlohmann::json storedUsers(nlohmann::json users) {
    constexpr std::string_view kDigestPrefix = "sha256:";
    for (auto& [id, player] : users.items()) {
        auto auth = player.find("auth");
        if (auth == player.end() || !auth->is_object()) {
            continue;
        }
        auto token = auth->find("facebook_access_token");
        if (token == auth->end() || !token->is_string() ||
            token->get_ref<const std::string&>().starts_with(kDigestPrefix)) {
            continue;
        }
        *token = std::string(kDigestPrefix) + sha256Hex(token->get_ref<const std::string&>());
    }
    return users;
}

nlohmann::json readPart(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto part = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || part.is_discarded() || !part.is_object()) {
        throw std::runtime_error(file.string() + ": not a readable JSON record");
    }
    return part;
}

// The text a part is kept in: the "users" part with its tokens digested.
std::string fileText(const std::string& name, const nlohmann::json& part) {
    auto text = [](const nlohmann::json& kept) {
        return kept.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    };
    return name == "users" ? text(storedUsers(part)) : text(part);
}

class File {
  public:
    explicit File(int fd) : fd_(fd) {}
    ~File() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return fd_; }
    // False when the text was not all written. No fsync: the rename alone keeps the files of a
    // killed server whole, and a development server may lose its last changes to a power cut.
    bool writeAll(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(wrote);
        }
        return ::close(std::exchange(fd_, -1)) == 0;
    }

  private:
    int fd_;
};

// Written beside the target and renamed over it, so a failed write never leaves half a file. The
// world holds the device ids that sign players in: the file is the owner's only from the start.
void writePart(const fs::path& file, const std::string& text) {
    fs::path temporary = file;
    temporary += ".tmp";
    File out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.fd() < 0 || ::fchmod(out.fd(), 0600) != 0 || !out.writeAll(text)) {
        throw std::runtime_error(temporary.string() + ": cannot write the world");
    }
    fs::rename(temporary, file);
}

}  // namespace

std::string World::shippedSeedDir() {
    return DROSSMOOR_SEED_WORLD_DIR;
}

World::World(std::string seedDir, std::string saveDir)
    : seedDir_(std::move(seedDir)), saveDir_(std::move(saveDir)) {
    loadDir(seedDir_);
    if (!saveDir_.empty() && fs::is_directory(saveDir_)) {
        loadDir(saveDir_);
    }
}

void World::reset() {
    parts_ = nlohmann::json::object();
    loadDir(seedDir_);
    reset_ = true;
}

nlohmann::json& World::part(const std::string& name) {
    reached_.insert(name);
    auto& found = parts_[name];
    if (found.is_null()) {
        found = nlohmann::json::object();
    }
    return found;
}

bool World::finishAction() {
    const bool touched = std::exchange(touched_, false);
    if (touched) {
        changed_.merge(reached_);
    }
    reached_.clear();
    return touched;
}

WorldChanges World::takeChanges() {
    WorldChanges changes;
    changes.reset = std::exchange(reset_, false);
    auto names = std::exchange(changed_, {});
    if (saveDir_.empty()) {
        return changes;
    }
    for (const auto& [name, part] : parts_.items()) {
        if (changes.reset || names.contains(name)) {
            changes.parts.emplace_back(name, part);
        }
    }
    return changes;
}

void World::loadDir(const std::string& dir) {
    if (!fs::is_directory(dir)) {
        throw std::runtime_error(dir + ": no such world directory");
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            parts_[entry.path().stem().string()] = readPart(entry.path());
        }
    }
}

WorldFiles::WorldFiles(const World& world) : dir_(world.saveDir()) {
    if (dir_.empty()) {
        return;
    }
    for (const auto& [name, part] : world.parts().items()) {
        held_[name] = fileText(name, part);
    }
}

void WorldFiles::write(const WorldChanges& changes) {
    if (changes.parts.empty()) {
        return;
    }
    fs::create_directories(dir_);
    for (const auto& [name, part] : changes.parts) {
        auto text = fileText(name, part);
        auto& held = held_[name];
        if (changes.reset || text != held) {
            writePart(fs::path(dir_) / (name + ".json"), text);
            held = std::move(text);
        }
    }
}

}  // namespace devserver
