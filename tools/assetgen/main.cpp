// Generates the art and silent sounds the screens name, from assets/manifest.txt:
//   drossmoor-assetgen MANIFEST OUTDIR [--captions]
// Each picture is drawn in the style of its family (styles.cpp) with its label from the
// manifest; --captions writes the file's name over each picture, for developers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/glyphs.hpp"
#include "tools/assetgen/manifest.hpp"
#include "tools/assetgen/paint.hpp"
#include "tools/assetgen/styles.hpp"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// A silent 8-bit mono WAV; the mixer reads the format from the data, whatever the file ending.
bool writeSilence(const fs::path& out, int ms) {
    const std::uint32_t rate = 8000;
    const std::uint32_t samples = rate * static_cast<std::uint32_t>(ms) / 1000;
    std::ofstream f(out, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + samples);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    f.write("data", 4);
    u32(samples);
    std::vector<char> silence(samples, static_cast<char>(0x80));
    f.write(silence.data(), static_cast<std::streamsize>(silence.size()));
    return static_cast<bool>(f);
}

// Why the image cannot be drawn, or empty when it can.
std::string problemWith(const Entry& entry, const Manifest& manifest) {
    auto family = familyOf(entry.path);
    if (!family) {
        return "no style for this picture";
    }
    auto label = manifest.labels.find(stemOf(entry.path));
    if (needsLabel(*family) && label == manifest.labels.end()) {
        return std::string("a ") + familyName(*family) + " needs a label";
    }
    if (label != manifest.labels.end() && label->second[0] == ':' &&
        !knownGlyph(label->second.substr(1))) {
        return "unknown glyph " + label->second;
    }
    return "";
}

// A strip's words shrink together to the longest one's fit, but not below this share of their
// family's size: a word longer still shrinks alone.
constexpr double kStripFloorShare = 0.45;

std::optional<double> stripLabelSize(const Entry& entry, const Manifest& manifest) {
    std::optional<double> size;
    for (const std::string& stem : stripOf(manifest, stemOf(entry.path))) {
        auto label = manifest.labels.find(stem);
        if (label != manifest.labels.end()) {
            double fits = fittingLabelSize(entry, label->second, kStripFloorShare);
            size = std::min(size.value_or(fits), fits);
        }
    }
    return size;
}

bool make(const Entry& entry, const Manifest& manifest, const fs::path& outDir, bool captions) {
    fs::path out = outDir / entry.path;
    std::error_code ignored;
    fs::create_directories(out.parent_path(), ignored);
    if (entry.kind == "sound") {
        return writeSilence(out, entry.milliseconds);
    }
    if (std::string problem = problemWith(entry, manifest); !problem.empty()) {
        std::fprintf(stderr, "assetgen: line %d, %s: %s\n", entry.line, entry.path.c_str(),
                     problem.c_str());
        return false;
    }
    auto label = manifest.labels.find(stemOf(entry.path));
    Picture picture{entry, *familyOf(entry.path),
                    label == manifest.labels.end() ? "" : label->second, captions};
    picture.labelSize = stripLabelSize(entry, manifest);
    return paintPicture(picture, out.string());
}

}  // namespace

int main(int argc, char** argv) {
    bool captions = argc == 4 && std::strcmp(argv[3], "--captions") == 0;
    if (argc != 3 && !captions) {
        std::fprintf(stderr, "usage: drossmoor-assetgen MANIFEST OUTDIR [--captions]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", argv[1]);
        return 1;
    }
    Manifest manifest = parseManifest(in);
    int failures = static_cast<int>(manifest.errors.size());
    for (const auto& error : manifest.errors) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    }
    for (const Entry& entry : manifest.entries) {
        if (!make(entry, manifest, argv[2], captions)) {
            std::fprintf(stderr, "assetgen: line %d not made: %s\n", entry.line,
                         entry.path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
