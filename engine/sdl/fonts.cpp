#include "engine/sdl/fonts.hpp"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/display.hpp"

namespace engine::sdl {
namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/";
const int kWarmSize = 24;

// When none exists the last one is returned anyway, so the failure shows up in font(), which
// reports the file it cannot open. The list must not be empty.
std::string firstExisting(std::initializer_list<std::string> files) {
    for (const std::string& file : files) {
        if (std::filesystem::exists(file)) {
            return file;
        }
    }
    return *std::prev(files.end());
}

// The screens were laid out for a font of Helvetica's widths, which Liberation Sans shares.
std::map<std::string, std::string> fontFilesFound() {
    const std::string dejavu = kDejaVu, liberation = kLiberation;
    return {
        {display::kSystemFont,
         firstExisting({liberation + "LiberationSans-Regular.ttf", dejavu + "DejaVuSans.ttf"})},
        {display::kSystemFontBold,
         firstExisting({liberation + "LiberationSans-Bold.ttf", dejavu + "DejaVuSans-Bold.ttf"})},
        {"Economica-Regular",
         firstExisting({dejavu + "DejaVuSansCondensed.ttf", dejavu + "DejaVuSans.ttf"})},
        {"Economica-Bold",
         firstExisting({dejavu + "DejaVuSansCondensed-Bold.ttf", dejavu + "DejaVuSans-Bold.ttf"})},
    };
}

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

// A font file mapped into memory: FreeType reads its tables in hundreds of small pieces, each a
// seek and a read of the file when it is opened by name.
class MappedFile {
  public:
    // Any failure leaves data_ null, and openFont then goes by name. The size is held to what an
    // int can count, because SDL_RWFromConstMem takes an int. The mapping stays valid after the
    // descriptor is closed.
    explicit MappedFile(const std::string& file) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0) {
            return;
        }
        if (fstat(fd, &st) == 0 && st.st_size > 0 &&
            st.st_size <= std::numeric_limits<int>::max()) {
            void* data =
                mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                data_ = data;
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_ != nullptr) {
            munmap(data_, size_);
        }
    }
    // A copy would unmap the same memory a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The font read from the mapping, else from the file by name.
    TTF_Font* openFont(const std::string& file, int pixelSize) const {
        if (data_ == nullptr) {
            return TTF_OpenFont(file.c_str(), pixelSize);
        }
        SDL_RWops* rw = SDL_RWFromConstMem(data_, static_cast<int>(size_));
        // The 1 hands the SDL_RWops to SDL_ttf, which closes it along with the font. The font goes
        // on reading from the mapping, so this object must outlive it.
        return rw != nullptr ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    }

  private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// The result is kept, so a failed start is reported once and not tried again.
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

// One font per file, set to each size as it is asked for: its face's shaping tables are then
// read once, not once for every size.
struct OpenFonts {
    struct Open {
        std::unique_ptr<MappedFile> file;  // outlives the font, which reads from it
        std::unique_ptr<TTF_Font, FontCloser> font;
        int size = 0;
    };
    const std::map<std::string, std::string> files = fontFilesFound();
    std::map<std::string, Open> open;
    std::thread warming;  // the only user of the fonts while it runs
    // Joined before the members it reads go.
    ~OpenFonts() { finishWarming(); }
    void finishWarming() {
        if (warming.joinable()) {
            warming.join();
        }
    }
};

OpenFonts& openFonts() {
    static OpenFonts fonts;
    return fonts;
}

TTF_Font* openFont(const std::string& name, int pixelSize) {
    if (!ttfReady()) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, 1, 512);
    OpenFonts& fonts = openFonts();
    auto it = fonts.files.find(name);
    const std::string& file =
        it != fonts.files.end() ? it->second : fonts.files.at(display::kSystemFont);
    auto [found, fresh] = fonts.open.try_emplace(file);
    OpenFonts::Open& o = found->second;
    if (fresh) {
        o.file = std::make_unique<MappedFile>(file);
        o.font.reset(o.file->openFont(file, pixelSize));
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

}  // namespace

std::vector<std::string> fontNames() {
    std::vector<std::string> names;
    for (const auto& [name, file] : openFonts().files) {
        names.push_back(name);
    }
    return names;
}

FontWarming::FontWarming() {
    OpenFonts& fonts = openFonts();
    if (fonts.warming.joinable()) {
        return;
    }
    try {
        fonts.warming = std::thread([&fonts] {
            for (const auto& [name, file] : fonts.files) {
                int w = 0, h = 0;
                if (TTF_Font* f = openFont(name, kWarmSize)) {
                    TTF_SizeUTF8(f, "Warm 0", &w, &h);
                }
            }
        });
    } catch (const std::system_error&) {
        // Without a thread, each font opens when first asked for.
    }
}

FontWarming::~FontWarming() {
    openFonts().finishWarming();
}

TTF_Font* font(const std::string& name, int pixelSize) {
    openFonts().finishWarming();
    return openFont(name, pixelSize);
}

// With a wrap, words are split at blanks and joined again by one space, so runs of blanks shrink;
// without one, each paragraph is kept as written and the font is not used. An empty paragraph
// gives an empty line, and an empty text gives one empty line, so the result always has a last
// line. A newline at the very end adds no line: "a\n" gives just "a", which textEnd allows for.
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
            // A line's first word is on it however wide it is, so it is not measured.
            if (line.empty()) {
                line = word;
                continue;
            }
            std::string candidate = line + " " + word;
            int w = 0, h = 0;
            TTF_SizeUTF8(f, candidate.c_str(), &w, &h);
            if (w > wrapWidthPx) {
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

namespace {

// A file by its path, length and time of change.
void stampFile(std::ostream& stamp, const std::string& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        stamp << file << " missing\n";
        return;
    }
    stamp << file << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec
          << '\n';
}

}  // namespace

// Reads no font, so it waits for no warming.
std::string measuringStamp() {
    std::ostringstream stamp;
    stampFile(stamp, "/proc/self/exe");
    for (const auto& [name, file] : openFonts().files) {
        stamp << name << ": ";
        stampFile(stamp, file);
    }
    if (!ttfReady()) {
        stamp << "no fonts\n";
        return stamp.str();
    }
    const SDL_version* ttf = TTF_Linked_Version();
    int freetype[3] = {}, harfbuzz[3] = {};
    TTF_GetFreeTypeVersion(&freetype[0], &freetype[1], &freetype[2]);
    TTF_GetHarfBuzzVersion(&harfbuzz[0], &harfbuzz[1], &harfbuzz[2]);
    stamp << "SDL_ttf " << int{ttf->major} << '.' << int{ttf->minor} << '.' << int{ttf->patch}
          << " FreeType " << freetype[0] << '.' << freetype[1] << '.' << freetype[2] << " HarfBuzz "
          << harfbuzz[0] << '.' << harfbuzz[1] << '.' << harfbuzz[2] << '\n';
    return stamp.str();
}

// The wrap width is turned into pixels of the rounded font and the result turned back. A size of
// 13.4 is measured at 13 with a scale of about 1.031, so a wrap of 100 becomes about 97 pixels and
// comes back as 100.
std::array<double, 2> measureText(const std::string& fontName, double size, const std::string& text,
                                  double wrapWidth) {
    int px = static_cast<int>(std::lround(std::max(size, 1.0)));
    TTF_Font* f = font(fontName, px);
    // The estimate counts bytes and takes the text as one line: 5 bytes at size 10 give 30 by 12.
    if (f == nullptr) {
        // Without fonts, an estimate keeps layouts sane.
        return {0.6 * size * static_cast<double>(text.size()), size * 1.2};
    }
    double scale = size / px;
    auto lines = wrapLines(f, text, wrapWidth / scale);
    // A wrapped text is as wide as its wrap, whatever its lines: those are not shaped again.
    double widest = wrapWidth > 0 ? wrapWidth / scale : 0;
    for (std::size_t i = 0; wrapWidth <= 0 && i < lines.size(); ++i) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, lines[i].c_str(), &w, &h);
        widest = std::max(widest, static_cast<double>(w));
    }
    double height = static_cast<double>(TTF_FontLineSkip(f)) * static_cast<double>(lines.size());
    return {widest * scale, height * scale};
}

// The y returned is the top of the caret's line, so a text of one line gives 0.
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
    // After a newline at the end the caret stands at the start of the next line, which wrapLines
    // does not list: "a\n" has one line, so y is one line height.
    if (!text.empty() && text.back() == '\n') {
        return {0, skip * static_cast<double>(lines.size())};
    }
    int w = 0, h = 0;
    TTF_SizeUTF8(f, lines.back().c_str(), &w, &h);
    return {w * scale, skip * static_cast<double>(lines.size() - 1)};
}

}  // namespace engine::sdl
