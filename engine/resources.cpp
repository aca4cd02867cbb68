#include "engine/resources.hpp"

#include <filesystem>
#include <sstream>

namespace engine::resources {
namespace {

struct State {
    std::string root = "assets";
    std::vector<Variant> variants;
    double contentScale = 1;
};

State& state() {
    static State s;
    return s;
}

std::string existing(const std::string& path) {
    std::error_code ec;
    auto full = std::filesystem::path(state().root) / path;
    return std::filesystem::is_regular_file(full, ec) ? full.string() : std::string();
}

}  // namespace

void setRoot(const std::string& dir) {
    state().root = dir;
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
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::string find(const std::string& path) {
    return isContained(path) ? existing(path) : "";
}

ImageFile findImage(const std::string& path) {
    if (!isContained(path)) {
        return {};
    }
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
