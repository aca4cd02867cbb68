#include "engine/resources.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine::resources {
namespace {

// The names in one directory under the root. A lookup checks the directory once, and lists it
// again when it changed, so it costs one stat however many variants it tries.
struct Listing {
    bool present = false;  // the directory is there
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    // Listed within a tick of the directory's last change: a file added in that same tick
    // leaves the time as it was, so the listing is read again until the time is older.
    bool fresh = true;
    bool listed = false;  // false when the directory could not be read: each file is looked up
    std::unordered_set<std::string> files;
    std::unordered_set<std::string> links;  // what they point at may change unseen
    std::uint64_t checkedIn = 0;            // the lookup that last checked the directory
};

struct State {
    std::string root = "assets";
    std::vector<Variant> variants;
    double contentScale = 1;
    std::unordered_map<std::string, Listing> listings;
    std::uint64_t lookup = 0;
};

State& state() {
    static State s;
    return s;
}

// A path the way std::filesystem joins a relative one to a directory.
std::string joined(const std::string& dir, std::string_view name) {
    if (dir.empty()) {
        return std::string(name);
    }
    return dir.back() == '/' ? dir + std::string(name) : dir + '/' + std::string(name);
}

bool isRegularFile(const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// File systems stamp a change with a clock of a coarse tick, and some only to the second.
bool withinTick(const timespec& modified) {
    constexpr long kTickSeconds = 2;
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now.tv_sec - modified.tv_sec <= kTickSeconds;
}

// Regular files by the entry's own type; what it does not give is asked of the file.
void list(Listing& listing, const std::string& dir) {
    listing.files.clear();
    listing.links.clear();
    listing.fresh = withinTick(listing.modified);
    DIR* entries = opendir(dir.empty() ? "." : dir.c_str());
    listing.listed = entries != nullptr;
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (entry->d_type == DT_LNK) {
            listing.links.insert(name);
        } else if (entry->d_type == DT_REG) {
            listing.files.insert(name);
        } else if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (fstatat(dirfd(entries), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISLNK(st.st_mode)) {
                    listing.links.insert(name);
                } else if (S_ISREG(st.st_mode)) {
                    listing.files.insert(name);
                }
            }
        }
    }
    closedir(entries);
}

// The listing of the directory as it is now; nullptr when there is no such directory.
Listing* listingOf(const std::string& dir) {
    Listing& listing = state().listings[dir];
    if (listing.checkedIn == state().lookup) {
        return listing.present ? &listing : nullptr;
    }
    listing.checkedIn = state().lookup;
    struct stat st {};
    if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        listing.present = false;
        return nullptr;
    }
    bool same = listing.present && listing.device == st.st_dev && listing.inode == st.st_ino &&
                listing.modified.tv_sec == st.st_mtim.tv_sec &&
                listing.modified.tv_nsec == st.st_mtim.tv_nsec;
    if (!same || listing.fresh) {
        listing.present = true;
        listing.device = st.st_dev;
        listing.inode = st.st_ino;
        listing.modified = st.st_mtim;
        list(listing, dir);
    }
    return &listing;
}

std::string existing(const std::string& path) {
    const std::string file = joined(state().root, path);
    const auto slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    const std::string name = file.substr(dir.size());
    Listing* listing = listingOf(dir);
    if (listing == nullptr || name.empty()) {
        return "";
    }
    bool found = listing->listed ? listing->files.count(name) > 0 ||
                                       (listing->links.count(name) > 0 && isRegularFile(file))
                                 : isRegularFile(file);
    return found ? file : "";
}

}  // namespace

void setRoot(const std::string& dir) {
    state().root = dir;
    state().listings.clear();
}
const std::string& root() {
    return state().root;
}

void setImageVariants(std::vector<Variant> variants, double contentScale) {
    state().variants = std::move(variants);
    state().contentScale = contentScale;
}

bool isContained(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string find(const std::string& path) {
    ++state().lookup;
    return isContained(path) ? existing(path) : "";
}

ImageFile findImage(const std::string& path) {
    if (!isContained(path)) {
        return {};
    }
    ++state().lookup;
    // The largest variant the scale allows and that exists wins.
    const Variant* best = nullptr;
    std::string bestFile;
    auto dot = path.rfind('.');
    for (const auto& v : state().variants) {
        if (state().contentScale < v.minScale || (best != nullptr && v.factor <= best->factor)) {
            continue;
        }
        std::string name = dot == std::string::npos
                               ? path + v.suffix
                               : path.substr(0, dot) + v.suffix + path.substr(dot);
        if (auto file = existing(name); !file.empty()) {
            best = &v;
            bestFile = file;
        }
    }
    if (best != nullptr) {
        return {bestFile, best->factor};
    }
    return {existing(path), 1};
}

}  // namespace engine::resources
