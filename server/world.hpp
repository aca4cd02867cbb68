#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

// The server's small world: named parts (users, content, adconfig, ...), each a JSON record.
// It starts from the starting files <part>.json of a world directory; with a save directory, the
// parts saved there replace the starting ones, and every change is written back there.
class World {
  public:
    // The starting files shipped with the server.
    static std::string shippedSeedDir();

    // Throws std::runtime_error, naming the file, when a starting or saved part is unreadable.
    World(std::string seedDir, std::string saveDir);

    // Back to the starting files; with a save directory, the saved parts are replaced too.
    void reset();

    // The part of that name; an empty record when there is none yet.
    nlohmann::json& part(const std::string& name);
    const nlohmann::json& parts() const { return parts_; }

    // Marks the world as changed, to be saved once the action is done.
    void touch() { touched_ = true; }
    // True from a touch() until the next saveIfTouched().
    bool touched() const { return touched_; }
    // Writes every part to the save directory when something changed. Throws on a failed write.
    void saveIfTouched();

  private:
    void loadDir(const std::string& dir);
    void save() const;

    std::string seedDir_;
    std::string saveDir_;
    nlohmann::json parts_ = nlohmann::json::object();
    bool touched_ = false;
};

}  // namespace devserver
