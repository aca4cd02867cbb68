// Generates the simple art and silent sounds the screens name, from a manifest of lines
//   image <path> <width> <height> [r g b [a]]
//   sound <path> <milliseconds>
// Images are flat panels with a darker border and the file's name as a caption where it fits;
// an alpha below 255 makes a see-through panel, for art drawn over other objects.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kCaptionFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Rgb {
    int r, g, b, a = 255;
};

// A stable colour from the name, so each picture is told apart at a glance.
Rgb colourFor(const std::string& name) {
    std::uint32_t h = static_cast<std::uint32_t>(std::hash<std::string>{}(name));
    return {60 + static_cast<int>(h % 150), 60 + static_cast<int>((h >> 8) % 150),
            60 + static_cast<int>((h >> 16) % 150)};
}

void caption(SDL_Surface* surface, const std::string& text, TTF_Font* font) {
    if (font == nullptr || surface->w < 24 || surface->h < 10) {
        return;
    }
    SDL_Surface* label = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (label == nullptr) {
        return;
    }
    if (label->w <= surface->w - 4 && label->h <= surface->h) {
        SDL_Rect where{(surface->w - label->w) / 2, (surface->h - label->h) / 2, label->w,
                       label->h};
        SDL_BlitSurface(label, nullptr, surface, &where);
    }
    SDL_FreeSurface(label);
}

bool writeImage(const fs::path& out, int w, int h, Rgb fill, TTF_Font* font) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        return false;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, fill.r / 2, fill.g / 2, fill.b / 2, fill.a));
    if (w > 2 && h > 2) {
        SDL_Rect inner{1, 1, w - 2, h - 2};
        SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    }
    caption(s, out.stem().string(), font);
    bool ok = IMG_SavePNG(s, out.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: drossmoor-assetgen MANIFEST OUTDIR\n");
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const fs::path outDir = argv[2];
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: %s\n", TTF_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(kCaptionFont, 9);
    int failures = 0;
    std::string line;
    int lineNo = 0;
    while (std::getline(manifest, line)) {
        ++lineNo;
        std::istringstream in(line);
        std::string kind, path;
        if (!(in >> kind) || kind[0] == '#') {
            continue;
        }
        in >> path;
        fs::path out = outDir / path;
        fs::create_directories(out.parent_path());
        bool ok = false;
        if (kind == "image") {
            int w = 0, h = 0;
            in >> w >> h;
            Rgb fill = colourFor(path);
            int r, g, b;
            if (in >> r >> g >> b) {
                fill = {r, g, b};
                if (int a = 0; in >> a) {
                    fill.a = a;
                }
            }
            ok = w > 0 && h > 0 && writeImage(out, w, h, fill, font);
        } else if (kind == "sound") {
            int ms = 100;
            in >> ms;
            ok = writeSilence(out, ms);
        }
        if (!ok) {
            std::fprintf(stderr, "assetgen: line %d not made: %s\n", lineNo, line.c_str());
            ++failures;
        }
    }
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return failures == 0 ? 0 : 1;
}
