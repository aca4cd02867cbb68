#include "engine/sdl/media.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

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

void setFontFile(const std::string& name, const std::string& file) {
    fontFiles()[name] = file;
}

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

namespace {

using Size = std::optional<std::array<int, 2>>;

unsigned bigEndian(const unsigned char* bytes, int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

Size checkedSize(unsigned w, unsigned h) {
    constexpr unsigned kMaxSide = 1u << 16;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        return std::nullopt;
    }
    return std::array<int, 2>{static_cast<int>(w), static_cast<int>(h)};
}

// The IHDR chunk always comes first, right after the signature.
Size pngSize(std::istream& in) {
    unsigned char head[24];
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) ||
        !std::equal(std::begin(kSignature), std::end(kSignature), head) ||
        std::string_view(reinterpret_cast<char*>(head + 12), 4) != "IHDR") {
        return std::nullopt;
    }
    return checkedSize(bigEndian(head + 16, 4), bigEndian(head + 20, 4));
}

bool isStartOfFrame(unsigned marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the segments up to the first start of frame, which holds the size.
Size jpegSize(std::istream& in) {
    unsigned char bytes[9];
    if (!in.read(reinterpret_cast<char*>(bytes), 2) || bytes[0] != 0xff || bytes[1] != 0xd8) {
        return std::nullopt;
    }
    while (in.read(reinterpret_cast<char*>(bytes), 4) && bytes[0] == 0xff) {
        unsigned marker = bytes[1], length = bigEndian(bytes + 2, 2);
        if (length < 2) {
            return std::nullopt;
        }
        if (isStartOfFrame(marker)) {
            if (length < 7 || !in.read(reinterpret_cast<char*>(bytes), 5)) {
                return std::nullopt;
            }
            return checkedSize(bigEndian(bytes + 3, 2), bigEndian(bytes + 1, 2));
        }
        in.seekg(length - 2, std::ios::cur);
    }
    return std::nullopt;
}

// Other formats are rare among the game's images: those are decoded to learn their size.
Size decodedSize(const std::string& file) {
    Size size;
    if (SDL_Surface* s = IMG_Load(file.c_str())) {
        size = std::array<int, 2>{s->w, s->h};
        SDL_FreeSurface(s);
    }
    return size;
}

Size readImageSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char first = 0;
    if (!in.read(reinterpret_cast<char*>(&first), 1)) {
        return std::nullopt;
    }
    in.seekg(0);
    if (first == 0x89) {
        return pngSize(in);
    }
    if (first == 0xff) {
        return jpegSize(in);
    }
    return decodedSize(file);
}

}  // namespace

std::optional<std::array<int, 2>> imageSize(const std::string& file) {
    static std::map<std::string, Size> sizes;
    auto found = sizes.find(file);
    if (found != sizes.end()) {
        return found->second;
    }
    Size size = readImageSize(file);
    sizes.emplace(file, size);
    return size;
}

}  // namespace engine::sdl
