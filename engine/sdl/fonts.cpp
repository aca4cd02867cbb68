#include "engine/sdl/fonts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "engine/display.hpp"

namespace engine::sdl {
namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/";

std::string firstExisting(std::initializer_list<std::string> files) {
    for (const std::string& file : files) {
        if (std::filesystem::exists(file)) {
            return file;
        }
    }
    return *std::prev(files.end());
}

// The screens were laid out for a font of Helvetica's widths, which Liberation Sans shares.
std::map<std::string, std::string>& fontFiles() {
    static std::map<std::string, std::string> files = [] {
        const std::string dejavu = kDejaVu, liberation = kLiberation;
        return std::map<std::string, std::string>{
            {display::kSystemFont,
             firstExisting({liberation + "LiberationSans-Regular.ttf", dejavu + "DejaVuSans.ttf"})},
            {display::kSystemFontBold, firstExisting({liberation + "LiberationSans-Bold.ttf",
                                                      dejavu + "DejaVuSans-Bold.ttf"})},
            {"Economica-Regular",
             firstExisting({dejavu + "DejaVuSansCondensed.ttf", dejavu + "DejaVuSans.ttf"})},
            {"Economica-Bold", firstExisting({dejavu + "DejaVuSansCondensed-Bold.ttf",
                                              dejavu + "DejaVuSans-Bold.ttf"})},
        };
    }();
    return files;
}

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

bool ttfReady() {
    static bool ready = [] {
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "fonts unavailable: %s\n", TTF_GetError());
            return false;
        }
        return true;
    }();
    return ready;
}

}  // namespace

std::vector<std::string> fontNames() {
    std::vector<std::string> names;
    for (const auto& [name, file] : fontFiles()) {
        names.push_back(name);
    }
    return names;
}

// One font per file, set to each size as it is asked for: its face's shaping tables are then
// read once, not once for every size.
TTF_Font* font(const std::string& name, int pixelSize) {
    if (!ttfReady()) {
        return nullptr;
    }
    struct Open {
        std::unique_ptr<TTF_Font, FontCloser> font;
        int size = 0;
    };
    static std::map<std::string, Open> open;
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto it = fontFiles().find(name);
    const std::string& file =
        it != fontFiles().end() ? it->second : fontFiles()[display::kSystemFont];
    auto [found, fresh] = open.try_emplace(file);
    Open& o = found->second;
    if (fresh) {
        o.font.reset(TTF_OpenFont(file.c_str(), pixelSize));
        o.size = pixelSize;
        if (!o.font) {
            std::fprintf(stderr, "cannot open font %s: %s\n", file.c_str(), TTF_GetError());
        }
    }
    if (o.font && o.size != pixelSize) {
        if (TTF_SetFontSize(o.font.get(), pixelSize) != 0) {
            return nullptr;
        }
        o.size = pixelSize;
    }
    return o.font.get();
}

std::vector<std::string> wrapLines(TTF_Font* f, const std::string& text, double wrapWidthPx) {
    std::vector<std::string> lines;
    std::stringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph, '\n')) {
        if (wrapWidthPx <= 0) {
            lines.push_back(paragraph);
            continue;
        }
        std::stringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            std::string candidate = line.empty() ? word : line + " " + word;
            int w = 0, h = 0;
            TTF_SizeUTF8(f, candidate.c_str(), &w, &h);
            if (w > wrapWidthPx && !line.empty()) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        lines.push_back(line);
    }
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}

std::array<double, 2> measureText(const std::string& fontName, double size, const std::string& text,
                                  double wrapWidth) {
    int px = static_cast<int>(std::lround(std::max(size, 1.0)));
    TTF_Font* f = font(fontName, px);
    if (f == nullptr) {
        // Without fonts, an estimate keeps layouts sane.
        return {0.6 * size * static_cast<double>(text.size()), size * 1.2};
    }
    double scale = size / px;
    double widest = 0;
    auto lines = wrapLines(f, text, wrapWidth / scale);
    for (const auto& line : lines) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, line.c_str(), &w, &h);
        widest = std::max(widest, static_cast<double>(w));
    }
    if (wrapWidth > 0) {
        widest = wrapWidth / scale;
    }
    double height = static_cast<double>(TTF_FontLineSkip(f)) * static_cast<double>(lines.size());
    return {widest * scale, height * scale};
}

std::array<double, 2> textEnd(const std::string& fontName, double size, const std::string& text,
                              double wrapWidth) {
    int px = static_cast<int>(std::lround(std::max(size, 1.0)));
    TTF_Font* f = font(fontName, px);
    if (f == nullptr) {
        return {0, 0};
    }
    double scale = size / px;
    auto lines = wrapLines(f, text, wrapWidth / scale);
    double skip = TTF_FontLineSkip(f) * scale;
    if (!text.empty() && text.back() == '\n') {
        return {0, skip * static_cast<double>(lines.size())};
    }
    int w = 0, h = 0;
    TTF_SizeUTF8(f, lines.back().c_str(), &w, &h);
    return {w * scale, skip * static_cast<double>(lines.size() - 1)};
}

}  // namespace engine::sdl
