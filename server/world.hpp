#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

// Copies of the parts an action may have changed, taken under the server's lock so that they are
// written outside it.
struct WorldChanges {
    std::vector<std::pair<std::string, nlohmann::json>> parts;
    bool reset = false;  // every part is written, even one whose file already holds its text
};

// The server's small world: named parts (users, content, adconfig, ...), each a JSON record.
// It starts from the starting files <part>.json of a world directory; with a save directory, the
// parts saved there replace the starting ones, and the parts that change are written back there.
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
    const std::string& saveDir() const { return saveDir_; }

    // Marks the world as changed by the running action.
    void touch() { touched_ = true; }
    // Ends an action: true when it touched the world. The parts it reached are then kept for
    // takeChanges(): any of them may have changed, since part() hands out the record to change.
    bool finishAction();
    // The kept parts since the last take; none without a save directory.
    WorldChanges takeChanges();

  private:
    void loadDir(const std::string& dir);

    std::string seedDir_;
    std::string saveDir_;
    nlohmann::json parts_ = nlohmann::json::object();
    std::set<std::string> reached_;
    std::set<std::string> changed_;
    bool touched_ = false;
    bool reset_ = false;
};

// The files of a save directory: a part is written only when its text differs from what the
// directory holds (as read at the start or last written), beside its file and then renamed over
// it, so that an interrupted write never leaves half a file. One writer at a time.
class WorldFiles {
  public:
    explicit WorldFiles(const World& world);

    // Throws std::runtime_error on a failed write; the file then holds its former text.
    void write(const WorldChanges& changes);

  private:
    std::string dir_;
    std::map<std::string, std::string> held_;
};

}  // namespace devserver
