// Lays the screenshots of a folder out on one sheet, each under its file name, so a maintainer
// can look over every screen at once: drossmoor-contact-sheet SHOTS_DIR OUT.png [COLUMNS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/sdl/loop.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/testing/harness.hpp"

namespace {

namespace display = engine::display;

constexpr double kThumbWidth = 160;
constexpr double kCaption = 18;
constexpr double kGap = 8;

// Looks only at the folder itself, not its subfolders, and the ending must be exactly .png in
// lower case. A folder that can't be opened throws.
std::vector<std::filesystem::path> shotsIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".png") {
            shots.push_back(entry.path());
        }
    }
    // Directory iteration has no promised order; sorting keeps the sheet's layout the same from
    // run to run.
    std::sort(shots.begin(), shots.end());
    return shots;
}

// The tallest shot scaled to the thumbnail width: every cell is that tall.
double cellHeight(const std::vector<std::filesystem::path>& shots) {
    double tallest = 0;
    for (const auto& shot : shots) {
        // Unreadable shots are skipped, and the width test guards the division. A 320 by 480 shot
        // gives 160 * 480 / 320 = 240, so a cell of 266 with caption and gap.
        if (auto pixels = engine::sdl::readPng(shot.string()); pixels && pixels->width > 0) {
            tallest = std::max(tallest, kThumbWidth * pixels->height / pixels->width);
        }
    }
    return tallest + kCaption + kGap;
}

void placeShot(display::Group& sheet, const std::filesystem::path& shot, double left, double top) {
    auto image = display::newImageFile(&sheet, shot.string(), left, top + kCaption);
    // An image without width can't be scaled, but its caption is still drawn, so the cell shows
    // which file is affected.
    if (image->width() > 0) {
        double scale = kThumbWidth / image->width();
        image->setAnchor(0, 0);
        image->setScale(scale, scale);
        image->setPosition(left, top + kCaption);
    }
    auto caption = display::newText(&sheet, shot.stem().string(), left + kThumbWidth / 2,
                                    top + kCaption / 2, "Miso", 11);
    caption->setColor({230, 230, 230, 255});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SHOTS_DIR OUT.png [COLUMNS]\n", argv[0]);
        return 2;
    }
    auto shots = shotsIn(argv[1]);
    if (shots.empty()) {
        std::fprintf(stderr, "no screenshots in %s\n", argv[1]);
        return 1;
    }
    // atoi gives 0 for text that isn't a number, so the floor of 1 also keeps the divisions below
    // from dividing by zero.
    int columns = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    // Rounds up so a part-filled last row counts: 23 shots in 10 columns give 32 / 10 = 3 rows.
    int rows = static_cast<int>((shots.size() + columns - 1) / columns);
    double cell = cellHeight(shots);
    engine::testing::Harness harness(columns * (kThumbWidth + kGap) + kGap, rows * cell + kGap);
    auto sheet = display::newGroup(&harness.stage());
    display::newRect(sheet.get(), 0, 0, harness.stage().contentWidth(),
                     harness.stage().contentHeight())
        ->setFillColor({40, 40, 40, 255});
    for (std::size_t k = 0; k < shots.size(); ++k) {
        double left = kGap + static_cast<double>(k % columns) * (kThumbWidth + kGap);
        // The integer division must happen before the cast, or rows would land at fractions of a
        // cell. With 10 columns, shot 12 sits in column 2, row 1: left is 8 + 2 * 168 = 344.
        double top = kGap + static_cast<double>(k / columns) * cell;
        placeShot(*sheet, shots[k], left, top);
    }
    return engine::sdl::writeScreenshot(harness.stage(), 1, argv[2]) ? 0 : 1;
}
