#include "server/world.hpp"

#include "server/encoding.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

// Written beside the target and renamed over it, so a failed write never leaves half a file. The
// world holds the device ids that sign players in: the file is the owner's only before anything
// is written to it.
void writePart(const fs::path& file, const nlohmann::json& part) {
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
        out << part.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out.flush()) {
            throw std::runtime_error(temporary.string() + ": cannot write the world");
        }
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
    touched_ = true;
    saveIfTouched();
}

nlohmann::json& World::part(const std::string& name) {
    auto& found = parts_[name];
    if (found.is_null()) {
        found = nlohmann::json::object();
    }
    return found;
}

void World::saveIfTouched() {
    if (touched_ && !saveDir_.empty()) {
        save();
    }
    touched_ = false;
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

void World::save() const {
    fs::create_directories(saveDir_);
    for (const auto& [name, part] : parts_.items()) {
        writePart(fs::path(saveDir_) / (name + ".json"),
                  name == "users" ? storedUsers(part) : part);
    }
}

}  // namespace devserver
