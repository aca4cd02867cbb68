#include "engine/sdl/media.hpp"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/files.hpp"
#include "engine/html.hpp"
#include "engine/media.hpp"
#include "engine/sdl/fonts.hpp"
#include "engine/sdl/html_page.hpp"
#include "engine/text_sizes.hpp"

namespace engine::sdl {
namespace {

using Size = std::optional<std::array<int, 2>>;

// Takes the most significant byte first: 0x01 0x02 gives 1 << 8 | 2 = 258. More than four bytes
// would push the first ones out of the value.
unsigned bigEndian(const unsigned char* bytes, int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Takes sides from 1 to 65536 inclusive, so a damaged header yields no size instead of an absurd
// one, and both casts to int fit.
Size checkedSize(unsigned w, unsigned h) {
    constexpr unsigned kMaxSide = 1u << 16;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        return std::nullopt;
    }
    return std::array<int, 2>{static_cast<int>(w), static_cast<int>(h)};
}

// An image file read at offsets: its size needs a few bytes of its head, which a stream would
// read through a buffer it allocates and fills first.
class ImageHead {
  public:
    explicit ImageHead(const std::string& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ImageHead() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ImageHead(const ImageHead&) = delete;
    ImageHead& operator=(const ImageHead&) = delete;

    bool read(off_t offset, unsigned char* into, std::size_t count) const {
        return fd_ >= 0 && ::pread(fd_, into, count, offset) == static_cast<ssize_t>(count);
    }

  private:
    int fd_;
};

// The IHDR chunk always comes first, right after the signature.
Size pngSize(const ImageHead& in) {
    unsigned char head[24];
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in.read(0, head, sizeof head) ||
        !std::equal(std::begin(kSignature), std::end(kSignature), head) ||
        std::string_view(reinterpret_cast<char*>(head + 12), 4) != "IHDR") {
        return std::nullopt;
    }
    return checkedSize(bigEndian(head + 16, 4), bigEndian(head + 20, 4));
}

// Start-of-frame markers run from 0xc0 to 0xcf, but three codes in that range mean something else:
// 0xc4 holds Huffman tables, 0xc8 is reserved and 0xcc sets arithmetic coding. Reading a size from
// those would give nonsense.
bool isStartOfFrame(unsigned marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the segments up to the first start of frame, which holds the size.
Size jpegSize(const ImageHead& in) {
    unsigned char bytes[9];
    if (!in.read(0, bytes, 2) || bytes[0] != 0xff || bytes[1] != 0xd8) {
        return std::nullopt;
    }
    for (off_t at = 2; in.read(at, bytes, 4) && bytes[0] == 0xff;) {
        unsigned marker = bytes[1], length = bigEndian(bytes + 2, 2);
        if (length < 2) {
            return std::nullopt;
        }
        if (isStartOfFrame(marker)) {
            if (length < 7 || !in.read(at + 4, bytes, 5)) {
                return std::nullopt;
            }
            return checkedSize(bigEndian(bytes + 3, 2), bigEndian(bytes + 1, 2));
        }
        at += 2 + static_cast<off_t>(length);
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
    ImageHead in(file);
    unsigned char first = 0;
    if (!in.read(0, &first, 1)) {
        return std::nullopt;
    }
    if (first == 0x89) {
        return pngSize(in);
    }
    if (first == 0xff) {
        return jpegSize(in);
    }
    return decodedSize(file);
}

Size cachedImageSize(const std::string& file) {
    static std::map<std::string, Size> sizes;
    auto found = sizes.find(file);
    if (found != sizes.end()) {
        return found->second;
    }
    Size size = readImageSize(file);
    // Failures are stored as well, so a missing file is not tried again, and a file replaced on
    // disk keeps its first size.
    sizes.emplace(file, size);
    return size;
}

// Where a run leaves its first texts' sizes for the next.
const char* const kKeptTextSizes = "text-sizes.json";

class SdlMetrics : public media::Metrics {
  public:
    ~SdlMetrics() override { keepForNextRun(); }
    std::array<double, 2> measureText(const std::string& font, double size, const std::string& text,
                                      double wrapWidth) override {
        readKeptOnce();
        return sizes_.find(font, size, text, wrapWidth,
                           [&] { return sdl::measureText(font, size, text, wrapWidth); });
    }
    std::array<double, 2> textEnd(const std::string& font, double size, const std::string& text,
                                  double wrapWidth) override {
        return sdl::textEnd(font, size, text, wrapWidth);
    }
    std::vector<std::string> fontNames() override { return sdl::fontNames(); }
    std::optional<std::array<int, 2>> imageSize(const std::string& file) override {
        return cachedImageSize(file);
    }

  private:
    // At the first measure the app's directories are installed; without them nothing is kept.
    void readKeptOnce() {
        if (std::exchange(tried_, true)) {
            return;
        }
        std::optional<std::filesystem::path> file;
        try {
            file = files::current().temporaryPath(kKeptTextSizes);
        } catch (const std::exception&) {
            return;
        }
        if (!file) {
            return;
        }
        keptFile_ = *file;
        stamp_ = measuringStamp();
        if (auto kept = files::readFile(keptFile_)) {
            sizes_.readKept(*kept, stamp_);
        }
    }
    // Written only when this run measured one of its first texts anew. A directory gone by now
    // (a test's) is not made again.
    void keepForNextRun() noexcept {
        if (keptFile_.empty()) {
            return;
        }
        try {
            if (auto kept = sizes_.keptText(stamp_)) {
                files::writeFile(keptFile_, *kept);
            }
        } catch (const std::exception&) {
            // The next run measures its texts again.
        }
    }

    // Room for the texts of many screens; a text is a few hundred bytes here. The first screens
    // of a start show far fewer than the texts kept for the next.
    media::TextSizes sizes_{4096, 128};
    bool tried_ = false;
    std::filesystem::path keptFile_;
    std::string stamp_;
};

}  // namespace

void installMedia() {
    media::install(std::make_unique<SdlMetrics>());
    html::install([](const std::string& page, html::Sources sources) {
        return std::make_unique<HtmlPage>(page, std::move(sources));
    });
}

}  // namespace engine::sdl
