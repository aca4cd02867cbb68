#include "tests/support/layout_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace testsupport {

namespace {

struct Box;

// Layouts kept on purpose: the page ("*" for any), the rule, the text or image path it allows
// (empty for any), when it applies (always when null), and why.
struct Exception {
    const char* page;
    const char* rule;
    const char* subject;
    bool (*applies)(const nlohmann::json& object, const Box& box, const Box& screen);
    const char* reason;
};

bool withinTwoUnitsLeft(const nlohmann::json& object, const Box& box, const Box& screen);
bool inBadThingsRed(const nlohmann::json& object, const Box& box, const Box& screen);
bool inResponseRed(const nlohmann::json& object, const Box& box, const Box& screen);

const Exception kExceptions[] = {
    {"*", "off screen", "", withinTwoUnitsLeft,
     "the earlier pages rest at x = -2, so their left edge lies two units off the screen"},
    {"*", "contrast", "", inBadThingsRed,
     "the error box's text and the dialogs' error lines are in the fixed cl_badthings red, which "
     "reads 2.6-4.2:1 on the error box and the dialog panels at their sizes"},
    {"*", "contrast", "", inResponseRed,
     "the sign-up page's and the searches' response lines are in the fixed red 255, 40, 20 at "
     "size 11, which reads 2.6-3.4:1 on their panels"},
    {"guild_warehouse", "contrast", "* Gold", nullptr,
     "a price on the plain good button, label and fill colours fixed: 4.1-4.5:1 at size 12"},
    {"settings", "contrast", "not registered", nullptr,
     "the fixed bad-status red on its white plate, fitted to 7 units, reads 4.35:1"},
};

// An empty pattern matches any subject, one starting with '*' the subjects that end as it does.
bool subjectMatches(const std::string& pattern, const std::string& subject) {
    if (pattern.empty()) {
        return true;
    }
    if (pattern[0] == '*') {
        return subject.ends_with(pattern.substr(1));
    }
    return subject == pattern;
}

constexpr double kSlack = 1;  // a pixel of overlap is drawing, not collision

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    double area() const { return std::max(0.0, width()) * std::max(0.0, height()); }
};

struct Entry {
    std::size_t index = 0;
    const nlohmann::json* record = nullptr;
    Box box;  // within its clip
    std::string kind, band;
    bool scrolls = false, modal = false, control = false;

    std::string subject() const { return record->value("text", record->value("image", "")); }
    bool isText() const { return kind == "text" && !subject().empty(); }
    bool isPicture() const { return kind == "image" || kind == "rect" || kind == "roundedrect"; }
};

Box boxOf(const nlohmann::json& record) {
    double x = record.value("x", 0.0), y = record.value("y", 0.0);
    return {x, y, x + record.value("width", 0.0), y + record.value("height", 0.0)};
}

// A text's line box holds room above and below its letters that neighbouring lines may share.
Box inkBoxOf(const nlohmann::json& record) {
    Box box = boxOf(record);
    if (record.contains("size")) {
        double room = std::min(0.15 * record["size"].get<double>(), box.height() / 4);
        box.y0 += room;
        box.y1 -= room;
    }
    return box;
}

Box intersection(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool overlapping(const Box& a, const Box& b) {
    Box both = intersection(a, b);
    return both.width() > kSlack && both.height() > kSlack;
}

bool near(double a, double b) {
    return std::abs(a - b) <= kSlack;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 - kSlack && inner.y0 >= outer.y0 - kSlack &&
           inner.x1 <= outer.x1 + kSlack && inner.y1 <= outer.y1 + kSlack;
}

bool withinTwoUnitsLeft(const nlohmann::json&, const Box& box, const Box& screen) {
    return box.x0 >= screen.x0 - 2 - kSlack && box.x1 <= screen.x1 + kSlack;
}

bool inBadThingsRed(const nlohmann::json& object, const Box&, const Box&) {
    return object.value("color", nlohmann::json()) == nlohmann::json{210, 47, 31, 255};
}

bool inResponseRed(const nlohmann::json& object, const Box&, const Box&) {
    return object.value("color", nlohmann::json()) == nlohmann::json{255, 40, 20, 255};
}

std::vector<Entry> entriesOf(const nlohmann::json& objects) {
    std::vector<Entry> entries;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const auto& record = objects[k];
        if (record.value("alpha", 1.0) <= 0.01) {
            continue;
        }
        Entry entry{.index = k, .record = &record, .box = inkBoxOf(record)};
        if (record.contains("clip")) {
            entry.box = intersection(entry.box, boxOf(record["clip"]));
        }
        entry.kind = record.value("kind", "");
        entry.band = record.value("band", "");
        entry.scrolls = record.contains("scrolls");
        entry.modal = record.contains("modal");
        entry.control = record.value("control", false);
        entries.push_back(entry);
    }
    return entries;
}

std::string describe(const Entry& entry) {
    char where[96];
    std::snprintf(where, sizeof where, " at (%.0f, %.0f, %.0fx%.0f)", entry.box.x0, entry.box.y0,
                  entry.box.width(), entry.box.height());
    return entry.kind + " \"" + entry.subject() + "\"" + where;
}

class Checker {
  public:
    Checker(const nlohmann::json& screen, const engine::sdl::Pixels* pixels)
        : page_(screen.value("page", "")),
          screen_{0, 0, screen["screen"].value("width", 0.0),
                  screen["screen"].value("height", 0.0)},
          all_(entriesOf(screen["objects"])),
          pixels_(pixels) {
        auto veil = std::find_if(all_.begin(), all_.end(), [](const Entry& e) { return e.modal; });
        for (const auto& entry : all_) {
            if ((veil == all_.end() || entry.index >= veil->index) && !covered(entry)) {
                shown_.push_back(entry);
            }
        }
        if (veil != all_.end()) {
            veil_ = *veil;
        }
        collectBands();
    }

    std::vector<std::string> run() {
        for (const auto& entry : shown_) {
            checkOnScreen(entry);
            if (entry.isText()) {
                checkUnderBands(entry);
                checkOnPicture(entry);
                checkContrast(entry);
            }
        }
        checkOverlaps();
        checkBandsUnderVeil();
        return findings_;
    }

  private:
    // A text wholly under an opaque picture drawn after it, such as a bubble or a panel laid
    // over the page or a bar a list scrolls its row under, cannot be read and does not collide;
    // any other text under a band is the band's rule.
    bool covered(const Entry& text) const {
        if (!text.isText()) {
            return false;
        }
        return std::any_of(all_.begin(), all_.end(), [&](const Entry& cover) {
            return cover.index > text.index && cover.isPicture() &&
                   (cover.band.empty() || text.scrolls) && opaque(cover) &&
                   inside(text.box, cover.box);
        });
    }

    static bool opaque(const Entry& picture) { return coverage(picture) >= 0.9; }

    struct Band {
        Box box;
        std::size_t lastIndex = 0;
    };

    void collectBands() {
        for (const auto& entry : all_) {
            if (entry.band.empty()) {
                continue;
            }
            auto [it, fresh] = bands_.try_emplace(entry.band, Band{entry.box, entry.index});
            Band& band = it->second;
            if (!fresh) {
                band.box = {
                    std::min(band.box.x0, entry.box.x0), std::min(band.box.y0, entry.box.y0),
                    std::max(band.box.x1, entry.box.x1), std::max(band.box.y1, entry.box.y1)};
                band.lastIndex = std::max(band.lastIndex, entry.index);
            }
        }
    }

    void report(const std::string& rule, const Entry& entry, const std::string& detail) {
        for (const auto& e : kExceptions) {
            bool pageMatches = std::string(e.page) == "*" || page_ == e.page;

            bool applies = e.applies == nullptr || e.applies(*entry.record, entry.box, screen_);
            if (pageMatches && rule == e.rule && subjectMatches(e.subject, entry.subject()) &&
                applies) {
                return;
            }
        }
        findings_.push_back(page_ + ": " + describe(entry) + " " + rule + ": " + detail);
    }

    void checkOnScreen(const Entry& entry) {
        // Bare shapes that take taps are veils and aprons, which swallow touches off the game.
        bool face = entry.control && entry.kind != "rect" && entry.kind != "roundedrect";
        if (!entry.isText() && !face) {
            return;
        }
        Box allowed = screen_;
        if (entry.scrolls) {
            allowed.y0 = -1e9;
            allowed.y1 = 1e9;
        }
        if (!inside(entry.box, allowed)) {
            report("off screen", entry, "not inside the screen");
        }
    }

    void checkUnderBands(const Entry& entry) {
        if (!entry.band.empty() || entry.scrolls) {
            return;
        }
        for (const auto& [name, band] : bands_) {
            if (entry.index < band.lastIndex && overlapping(entry.box, band.box)) {
                report("under band", entry, "lies under the " + name);
            }
        }
    }

    // The front-most picture drawn before the text under its centre, as tall as the text and
    // smaller than the screen: the button or panel the text is written on.
    std::optional<Entry> pictureUnder(const Entry& text) const {
        double cx = (text.box.x0 + text.box.x1) / 2, cy = (text.box.y0 + text.box.y1) / 2;
        std::optional<Entry> found;
        for (const auto& entry : shown_) {
            if (entry.index >= text.index) {
                break;
            }
            const Box& b = entry.box;
            bool underCentre = b.x0 <= cx && cx <= b.x1 && b.y0 <= cy && cy <= b.y1;
            if (entry.isPicture() && underCentre && b.height() >= text.box.height() - 2 * kSlack &&
                b.area() < 0.8 * screen_.area() && entry.band == text.band) {
                found = entry;
            }
        }
        return found;
    }

    // A panel or button drawn in slices is the pictures of its group that continue it: as wide
    // and meeting it above or below, or as tall and meeting it beside.
    Box wholePicture(const Entry& picture) const {
        Box whole = picture.box;
        int parent = picture.record->value("parent", -1);
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& entry : shown_) {
                const Box& b = entry.box;
                bool sameGroup = entry.isPicture() && entry.record->value("parent", -2) == parent;
                bool above = near(b.x0, whole.x0) && near(b.x1, whole.x1) &&
                             b.y0 <= whole.y1 + kSlack && b.y1 >= whole.y0 - kSlack;
                bool beside = near(b.y0, whole.y0) && near(b.y1, whole.y1) &&
                              b.x0 <= whole.x1 + kSlack && b.x1 >= whole.x0 - kSlack;
                if (sameGroup && (above || beside) && !inside(b, whole)) {
                    whole = {std::min(whole.x0, b.x0), std::min(whole.y0, b.y0),
                             std::max(whole.x1, b.x1), std::max(whole.y1, b.y1)};
                    grew = true;
                }
            }
        }
        return whole;
    }

    // A text keeps clear of its art's side edges: one that meets them lies on the frame.
    void checkOnPicture(const Entry& text) {
        auto picture = pictureUnder(text);
        if (!picture) {
            return;
        }
        Box room = wholePicture(*picture);
        // Button and panel art has a frame at its sides; a plate or fill has none.
        if (picture->kind == "image") {
            room.x0 += 2 * kSlack;
            room.x1 -= 2 * kSlack;
        }
        if (!inside(text.box, room)) {
            report("off picture", text, "runs off " + describe(*picture));
        }
    }

    void checkOverlaps() {
        for (std::size_t a = 0; a < shown_.size(); ++a) {
            for (std::size_t b = a + 1; b < shown_.size(); ++b) {
                const Entry &first = shown_[a], &second = shown_[b];
                if (first.isText() && second.isText() && collide(first, second)) {
                    report("overlap", first, "overlaps " + describe(second));
                }
            }
        }
    }

    bool collide(const Entry& first, const Entry& second) const {
        // A list scrolls its rows under the bands: those meet by design.
        bool scrolledUnderBand =
            (first.scrolls && !second.band.empty()) || (second.scrolls && !first.band.empty());
        return !scrolledUnderBand && overlapping(first.box, second.box) &&
               !coveredBetween(first, second);
    }

    // The later text lies on an opaque picture that hides the earlier one where they meet.
    bool coveredBetween(const Entry& first, const Entry& second) const {
        Box meeting = intersection(first.box, second.box);
        return std::any_of(all_.begin(), all_.end(), [&](const Entry& cover) {
            return cover.index > first.index && cover.index < second.index && cover.isPicture() &&
                   opaque(cover) && inside(meeting, cover.box);
        });
    }

    void checkBandsUnderVeil() {
        if (!veil_) {
            return;
        }
        for (const auto& entry : shown_) {
            if (!entry.band.empty() && !entry.modal && entry.index > veil_->index &&
                reportedBands_.insert(entry.band).second) {
                report("above veil", entry,
                       "the " + entry.band + " is drawn over the modal's veil");
            }
        }
    }

    void checkContrast(const Entry& text);

    // Dimmed on purpose under a see-through veil drawn after it, or partly hidden by a picture
    // laid over it (a bubble, a bar a list scrolls it beneath): what lies under the text there is
    // not what it is read on.
    bool dimmedOrPartlyHidden(const Entry& text) const {
        return std::any_of(all_.begin(), all_.end(), [&](const Entry& cover) {
            if (cover.index <= text.index || !cover.isPicture()) {
                return false;
            }
            if (!cover.band.empty()) {
                return text.scrolls && overlapping(text.box, cover.box);
            }
            return translucent(cover) ? inside(text.box, cover.box)
                                      : opaque(cover) && overlapping(text.box, cover.box);
        });
    }

    static double coverage(const Entry& picture) {
        double fill =
            picture.record->contains("fill") ? (*picture.record)["fill"][3].get<double>() / 255 : 1;
        return picture.record->value("alpha", 1.0) * fill;
    }

    static bool translucent(const Entry& picture) {
        return picture.kind == "rect" && coverage(picture) >= 0.2 && coverage(picture) < 0.9;
    }

    std::string page_;
    Box screen_;
    std::vector<Entry> all_, shown_;
    std::optional<Entry> veil_;
    std::map<std::string, Band> bands_;
    std::set<std::string> reportedBands_;
    const engine::sdl::Pixels* pixels_;
    std::vector<std::string> findings_;
};

double channel(std::uint32_t value) {
    double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double luminanceOf(std::uint32_t argb) {
    return luminance((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff);
}

// Far enough from the text's colour not to be its ink or the ink's edge.
bool unlikeInk(std::uint32_t argb, const nlohmann::json& color) {
    int dr = std::abs(static_cast<int>((argb >> 16) & 0xff) - color[0].get<int>());
    int dg = std::abs(static_cast<int>((argb >> 8) & 0xff) - color[1].get<int>());
    int db = std::abs(static_cast<int>(argb & 0xff) - color[2].get<int>());
    return std::max({dr, dg, db}) > 24;
}

void Checker::checkContrast(const Entry& text) {
    const auto& record = *text.record;
    if (pixels_ == nullptr || !record.contains("color") || record.value("alpha", 1.0) < 0.99 ||
        !inside(text.box, screen_) || dimmedOrPartlyHidden(text)) {
        return;
    }
    double scale = pixels_->width / screen_.width();
    const auto& color = record["color"];
    std::vector<double> under;
    int x0 = static_cast<int>(text.box.x0 * scale), x1 = static_cast<int>(text.box.x1 * scale);
    int y0 = static_cast<int>(text.box.y0 * scale), y1 = static_cast<int>(text.box.y1 * scale);
    for (int y = std::max(0, y0); y < std::min(pixels_->height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(pixels_->width, x1); ++x) {
            if (unlikeInk(pixels_->at(x, y), color)) {
                under.push_back(luminanceOf(pixels_->at(x, y)));
            }
        }
    }
    double ink = luminance(color[0].get<int>(), color[1].get<int>(), color[2].get<int>());
    double ground = ink;
    if (!under.empty()) {
        // The letters' soft edges lie between ink and ground; the quarter farthest from the ink
        // is the ground itself, also for small letters where edges are most of the box.
        std::sort(under.begin(), under.end());
        bool lightInk = ink > under[under.size() / 2];
        ground = under[lightInk ? under.size() / 4 : under.size() * 3 / 4];
    }
    double ratio = (std::max(ink, ground) + 0.05) / (std::min(ink, ground) + 0.05);
    double least = record.value("size", 14.0) < 14 ? 4.5 : 3.0;
    if (ratio < least) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "%.2f:1 against what lies under it (at least %.1f)",
                      ratio, least);
        report("contrast", text, detail);
    }
}

}  // namespace

std::vector<std::string> layoutFindings(const nlohmann::json& screen,
                                        const engine::sdl::Pixels* pixels) {
    return Checker(screen, pixels).run();
}

std::vector<std::string> layoutFindingsOfShot(const std::string& dumpFile,
                                              const std::string& pngFile) {
    std::ifstream in(dumpFile);
    auto screen = nlohmann::json::parse(in, nullptr, false);
    if (screen.is_discarded()) {
        return {"cannot read the screen's record " + dumpFile};
    }
    auto pixels = engine::sdl::readPng(pngFile);
    if (!pixels) {
        return {"cannot read the screenshot " + pngFile};
    }
    return layoutFindings(screen, &*pixels);
}

}  // namespace testsupport
