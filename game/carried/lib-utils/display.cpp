/*
 * Builds scaled and framed images, sprites, table lists and progress bars, and starts sounds. A
 * table list measures its cells before any row is built, so that columns line up. A running
 * progress bar is a displayed group plus a ProgressBarRecord: the record is listed with the custom
 * event dispatcher, its timer event recomputes the fill from the clock, and the entry goes when
 * the inner bar is destroyed. Layers and the open context menu live in one shared DisplayState,
 * which the killing and completion functions read and clear.
 */
#include "carried/lib-utils/display.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string_view>

#include "carried/lib-utils/data.hpp"
#include "engine/audio.hpp"
#include "engine/files.hpp"
#include "engine/resources.hpp"
#include "engine/runtime.hpp"
#include "kit/table-list.hpp"
#include "models/model-content.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/zoo.hpp"
#include "runtime/registry.hpp"
#include "runtime/text-constructor.hpp"
#include "startup.hpp"

namespace carried::lib_utils {
namespace {

namespace display = engine::display;
using ObjectPtr = std::shared_ptr<display::Object>;

// Rounds the ratio down to two decimals, so the scaled size stays within the target: 100 over 30
// gives 3.33, hence 99.9.
double fittingFactor(double target, double current) {
    return std::floor(target / current * 100) / 100;
}

void fit(display::Object& object, double target, double current) {
    // An object without size is left as it is, which also avoids dividing by zero. The factor
    // multiplies the present scale on both axes, so proportions and earlier scaling are kept.
    if (current > 0) {
        double factor = fittingFactor(target, current);
        object.setScale(object.xScale() * factor, object.yScale() * factor);
    }
}

bool isWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The name of the first "/" + word + any byte + extension in the address, without the slash.
std::optional<std::string> fileNamed(std::string_view address, std::string_view extension) {
    for (std::size_t slash = address.find('/'); slash != std::string_view::npos;
         slash = address.find('/', slash + 1)) {
        std::size_t run = 0;
        while (slash + 1 + run < address.size() && isWordByte(address[slash + 1 + run])) {
            ++run;
        }
        // Shortens the word until one byte and the extension follow it. This is needed because the
        // run may have swallowed them: in "/picxjpg" it first covers all seven letters and matches
        // only when cut back to "pic". In "/a/pic.jpg" the first slash fails and the second gives
        // "pic.jpg".
        for (; run > 0; --run) {
            std::size_t ext = slash + 2 + run;
            // substr throws when its start lies past the end, so the position is checked first. A
            // start exactly at the end is allowed and simply does not match.
            if (ext <= address.size() && address.substr(ext, extension.size()) == extension) {
                return std::string(address.substr(slash + 1, run + 1 + extension.size()));
            }
        }
    }
    return std::nullopt;
}

}  // namespace

ObjectPtr scaleWidthTo(const ObjectPtr& object, double width) {
    fit(*object, width, object->width());
    return object;
}

ObjectPtr scaleHeightTo(const ObjectPtr& object, double height) {
    fit(*object, height, object->height());
    return object;
}

std::shared_ptr<display::Image> closeButton(double size) {
    return ::closeButton(size, "images/CLOSE-BTN.png");
}

std::shared_ptr<display::Image> resourceIcon(const std::string& currency, double height) {
    // The name becomes part of a path, so only word bytes and hyphens pass, which keeps slashes
    // and dots out. Emptiness needs its own test because all_of is true for an empty range.
    bool plain = !currency.empty() && std::all_of(currency.begin(), currency.end(),
                                                  [](char c) { return isWordByte(c) || c == '-'; });
    if (!plain) {
        throw std::invalid_argument("not a currency name: " + currency);
    }
    auto icon = display::newImage(nullptr, "images/buttons/currency/" + currency + ".png");
    fit(*icon, height, icon->height());
    return icon;
}

ObjectPtr getLocalImage(const std::string& address, const std::optional<std::string>& style) {
    auto name = fileNamed(address, "jpg");
    // The whole address is searched for jpg before png is tried, so "/a.png/b.jpg" gives "b.jpg".
    if (!name) {
        name = fileNamed(address, "png");
    }
    // The byte before the extension can be anything, even a separator: "/pic/jpg" yields
    // "pic/jpg". Such a name is refused here, so only a plain file name reaches the documents
    // folder.
    if (!name || name->find_first_of("/\\") != std::string::npos) {
        throw std::invalid_argument("no picture file name in the address: " + address);
    }
    auto file = engine::files::current().documentsPath(*name);
    auto image = display::newImageFile(nullptr, file ? file->string() : std::string());
    if (style) {
        return frameImage(image, *style);
    }
    return image;
}

std::shared_ptr<display::Group> frameImage(const std::shared_ptr<display::Image>& image,
                                           const std::string& style) {
    auto group = display::newGroup();
    group->insert(image);
    // Uses the image's content size, which includes its scale, and then its position, so the frame
    // matches a picture scaled beforehand. The clear fill lets the picture show through.
    auto frame = display::newRect(group.get(), 0, 0, image->contentWidth(), image->contentHeight());
    frame->setPosition(image->x(), image->y());
    frame->setFillColor({0, 0, 0, 0});
    // Every style other than "white" gets the thin black line; an unknown name is not an error.
    bool white = style == "white";
    frame->setStrokeWidth(white ? 4 : 1);
    frame->setStrokeColor(white ? display::Color{250, 250, 250, 255}
                                : display::Color{0, 0, 0, 255});
    return group;
}

namespace {

records::SpriteInfo spriteEntry(const std::string& name) {
    records::Read<records::SpriteInfo> entry = records::readSpriteInfo(GameContent::info, name);
    // A failed read becomes an exception carrying the reader's reason, so getSprite never goes on
    // with a half-read entry.
    if (!entry) {
        throw std::invalid_argument(entry.reason());
    }
    return *entry;
}

std::string sheetPath(const records::SpriteInfo& entry) {
    if (!entry.img) {
        throw std::invalid_argument("sprite sheet without a file name");
    }
    std::string path = "images/sprite_sheets/" + *entry.img;
    // The check covers the joined path, since the file name comes from the content record and
    // could contain folder parts. It has to pass before the path is used to load anything.
    if (!engine::resources::isContained(path)) {
        throw std::invalid_argument("sprite sheet outside the sprite folder: " + path);
    }
    return path;
}

ObjectPtr playingSprite(const std::string& name, const records::SpriteInfo& entry,
                        const std::string& path) {
    const int count = static_cast<int>(entry.frameCount);
    // The sequence carries the sprite's own name, by which setSequence selects it below before
    // play starts.
    display::Sequence sequence{name, 0, count, entry.time, static_cast<int>(entry.loopParam)};
    auto sprite = display::newSprite(nullptr, path, wholeWithin(entry.frameWidth, 1, 100000),
                                     wholeWithin(entry.frameHeight, 1, 100000), count, {sequence});
    sprite->setSequence(name);
    sprite->play();
    return sprite;
}

}  // namespace

ObjectPtr getSprite(const std::string& name) {
    const records::SpriteInfo entry = spriteEntry(name);
    std::string path = sheetPath(entry);
    // A frame of 1 by 1 marks a still picture, which is loaded as a plain image with no sequence
    // to play.
    bool still = entry.frameWidth == 1 && entry.frameHeight == 1;
    ObjectPtr object = still ? display::newImage(nullptr, path) : playingSprite(name, entry, path);
    // The key is written even without an id, as null, so readers of the data find it on every
    // sprite.
    object->data()["id"] = entry.id ? nlohmann::json(*entry.id) : nlohmann::json();
    object->data()["name"] = name;
    return object;
}

double getDistance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool destroyDisplayGroup(display::Group* group) {
    // Takes children from the end and reads the count anew each time, as every removal shortens
    // the group. The group itself stays, and a null group is accepted.
    while (group != nullptr && group->numChildren() > 0) {
        group->child(group->numChildren() - 1)->removeSelf();
    }
    return true;
}

DisplayState& displayState() {
    static DisplayState state;
    return state;
}

void killLayerObjects(const std::string& layer) {
    auto it = displayState().layers.find(layer);
    if (it == displayState().layers.end()) {
        return;
    }
    // The handles are moved to a local list first, because removing an object can run destroy
    // handlers, and one that touches this layer must not disturb the loop. The layer's entry
    // stays, emptied.
    auto objects = std::move(it->second);
    it->second.clear();
    for (const auto& handle : objects) {
        // Objects already gone leave handles that no longer lock, and these are skipped.
        if (auto object = handle.lock()) {
            object->removeSelf();
        }
    }
}

namespace {

using tableView::RowRecord;

struct Columns {
    std::map<std::string, double> widths;  // by key: the widest cell
    std::vector<std::string> byPosition;   // the key entered at each position
};

Columns columnsOf(const std::vector<RowRecord>& rows) {
    Columns columns;
    for (const auto& row : rows) {
        for (const auto& [key, cell] : row) {
            // A key seen for the first time starts at width 0, so its first cell sets the width
            // and later rows can only widen it.
            double& width = columns.widths[key];
            width = std::max(width, cell->contentWidth());
            if (columns.byPosition.size() < row.size()) {
                columns.byPosition.push_back(key);
            }
        }
    }
    return columns;
}

double columnLeft(const Columns& columns, const TableListOptions& options, std::size_t position) {
    double left = 0;
    // Adds up the columns to the left, each followed by the padding. With measured widths 40.7 and
    // 25 and padding 10, position 2 starts at 40 + 10 + 25 + 10 = 85. A fixed width wins where one
    // is given for that column; columns beyond that list use the measured width, rounded down.
    for (std::size_t at = 0; at < position && at < columns.byPosition.size(); ++at) {
        const auto& fixed = options.fixed_widths;
        left += fixed && at < fixed->size() ? (*fixed)[at]
                                            : std::floor(columns.widths.at(columns.byPosition[at]));
        left += options.padding;
    }
    return left;
}

void addSeparator(display::Group& row, const TableListOptions& options) {
    // Without line breaks a transparent strip half the padding high takes the line's place, so the
    // row gets a separator object in either case.
    if (!options.line_breaks) {
        auto spacer = display::newRect(&row, 0, 0, row.width(), std::floor(options.padding / 2));
        spacer->setFillColor({0, 0, 0, 0});
        spacer->setAnchor(0, 1);
        spacer->setPosition(0, 0);
        return;
    }
    const char* image = options.line_type == "dashed"   ? "images/dashed-line.png"
                        : options.line_type == "dotted" ? "images/dotted-line.png"
                                                        : "images/solid-line.png";
    // Read before the line is inserted, as the line would otherwise count towards the height that
    // places it.
    double half = row.height() / 2;
    auto line = display::newImage(&row, image);
    if (options.width) {
        scaleWidthTo(line, *options.width);
    }
    line->setAnchor(0, 1);
    line->setPosition(0, half);
}

ObjectPtr buildRow(const RowRecord& record, const Columns& columns,
                   const TableListOptions& options) {
    auto row = display::newGroup();
    for (std::size_t position = 0; position < record.size(); ++position) {
        const auto& cell = record[position].second;
        // With the anchor at the top left, a y of minus half the height centres the cell on the
        // row's zero line, so cells of different heights share one middle.
        cell->setAnchor(0, 0);
        cell->setPosition(cell->x() + columnLeft(columns, options, position),
                          -cell->contentHeight() / 2);
        row->insert(cell);
    }
    addSeparator(*row, options);
    row->setAnchor(0, 0);
    row->setPosition(0, 0);
    // Measured once cells and separator are in, then enlarged by the padding. The clear rectangle
    // covers that whole area, including the gaps between cells.
    double width = row->width(), height = row->height() + std::floor(options.padding);
    auto touchArea = display::newRect(row.get(), 0, -height / 2, width, height);
    touchArea->setFillColor({0, 0, 0, 0});
    return row;
}

}  // namespace

std::shared_ptr<display::Group> tableList(const std::optional<std::vector<RowRecord>>& rows,
                                          const TableListOptions& options) {
    // Absent rows give a null list, while an empty vector still builds one.
    if (!rows) {
        return nullptr;
    }
    ::TableListOptions list;
    list.onRelease = options.onRelease;
    list.top = options.top;
    list.bottom = options.bottom;
    // Columns are measured once over all rows and captured by value with the options, so the row
    // builder does not depend on this call's locals and each row is laid out with the same widths.
    return ::tableListOf(
        *rows,
        [columns = columnsOf(*rows), options](const RowRecord& record) {
            return buildRow(record, columns, options);
        },
        list);
}

namespace {

std::int64_t now() {
    return engine::runtime().clock().osTime();
}

std::shared_ptr<display::Text> barText(display::Group& group, const std::string& text, double x) {
    auto object = appText(&group, text, x, 0, display::kSystemFont, 10);
    object->setAnchor(0, 0);
    object->setPosition(x, 0);
    return object;
}

void stopListening(ProgressBarRecord& record) {
    // Zero stands for no listener, and it is restored after removal, so a second call does
    // nothing.
    if (record.listener != 0) {
        record.events.remove(record.listener);
        record.listener = 0;
    }
}

// The record stays in the tick's list until the inner bar goes, and lives as long as that.
void enlist(const std::shared_ptr<ProgressBarRecord>& record, display::Rect& inner, bool timer) {
    if (timer) {
        // The record owns the event source that holds this listener, so a shared pointer here
        // would form a cycle and the record would never be freed.
        std::weak_ptr<ProgressBarRecord> weak = record;
        // Held for the tick: a completion that closes the bar's menu drops the record.
        record->listener = record->events.add(record->name, [weak](const engine::events::Event&) {
            if (auto held = weak.lock()) {
                progressBarTimer(*held);
            }
        });
    }
    // The dispatcher gets a bare pointer into the record. It stays valid because the destroy
    // handler below holds the record and removes this entry first.
    startup::customEventDispatcher.push_back({record->name, &record->events});
    inner.onDestroy([record] {
        // Matches by address and not by name, so that other bars' entries stay in the list.
        std::erase_if(startup::customEventDispatcher, [&](const startup::CustomEventRecord& r) {
            return r.displayObject == &record->events;
        });
    });
}

}  // namespace

void ProgressBar::setParams(const nlohmann::json& params) {
    if (params.contains("complete")) {
        record->complete = num(params["complete"]);
    }
    // Elapsed time is added to complete, so the clock must restart with a new value; otherwise the
    // seconds already passed would count on top of it.
    record->init_time = now();
}

std::shared_ptr<ProgressBar> progressBar(double width, double height, double total, double complete,
                                         const ProgressBarOptions& options) {
    auto bar = std::make_shared<ProgressBar>();
    display::stage().insert(bar);
    barText(*bar, options.label.value_or(""), 0);
    auto time =
        barText(*bar, options.show_time ? prettyTime(numberValue(total - complete)) + " " : "",
                50 + width / 2);
    // Taken after the texts and before the rectangles, so it is the height of the text line and
    // the bar is drawn under it.
    double top = bar->height();
    display::newRoundedRect(bar.get(), 0, top, width, height, 3);
    // A full bar is 6 narrower than the outline: with width 106, 30 of 120 gives 25. The total
    // divides here and at each tick, so it must be above zero.
    auto inner = display::newRoundedRect(bar.get(), 2, top + 2, complete / total * (width - 6),
                                         height - 4, 3);
    inner->setFillColor({140, 140, 140, 255});
    inner->setAnchor(0, 0);
    inner->setPosition(2, top + 2);
    // A fill of 2 or less is hidden; the timer applies the same limit, so the bar appears once it
    // has grown past it.
    inner->setVisible(inner->width() > 2);
    bar->setRef("inner_bar", inner);
    auto record = std::make_shared<ProgressBarRecord>();
    record->displayObject = inner;
    record->timeObject = time;
    record->show_time = options.show_time;
    record->height = height;
    record->width = width;
    record->total = total;
    record->complete = complete;
    record->completion_action = options.completion_action;
    record->loop_on_complete = options.loop_on_complete;
    record->init_time = now();
    enlist(record, *inner, !options.no_timer);
    bar->record = record;
    return bar;
}

bool progressBarTimer(ProgressBarRecord& record) {
    // Progress comes from the clock and not from counting ticks, so late or missed ticks lose no
    // time. A complete of 20 begun 15 seconds ago makes 35; of a total of 60 that fills 0.58 and
    // leaves "25s".
    double done = record.complete + static_cast<double>(now() - record.init_time);
    double f = done / record.total;
    // A looping bar starts over as soon as it is full, with both the base and the start time reset
    // so that the next tick counts from zero.
    if (f >= 1 && record.loop_on_complete) {
        f = 0;
        record.complete = 0;
        record.init_time = now();
    }
    // Exactly 1 is not yet the end, so the full bar is drawn for that tick. The listener is
    // removed before the completion runs, so later ticks cannot repeat it; true tells the caller
    // that the bar has finished.
    if (f > 1 && !record.loop_on_complete) {
        stopListening(record);
        progressBarCompletion(record);
        return true;
    }
    // The record does not keep its display objects alive, so each is locked at every tick and
    // skipped when gone.
    if (auto inner = record.displayObject.lock()) {
        double width = f * (record.width - 6);
        inner->setSize(width, inner->height());
        inner->setVisible(width > 2);
        inner->setAnchor(0, 0);
        inner->setX(record.outer_x + 2);
    }
    auto time = record.timeObject.lock();
    if (record.show_time && time) {
        time->setText(prettyTime(numberValue(record.total - done)));
        time->setAnchor(0, 0.5);
    }
    return false;
}

void progressBarCompletion(const ProgressBarRecord& record) {
    if (record.completion_action != "close_menu") {
        return;
    }
    // The menu may have been closed already, so it is killed only if it still exists; the handle
    // is cleared either way.
    if (auto menu = displayState().contextMenu.lock()) {
        killGroup(menu);
    }
    displayState().contextMenu.reset();
}

std::shared_ptr<display::Group> getProgressBar(double width, double height,
                                               const nlohmann::json& value,
                                               const nlohmann::json& max,
                                               const StaticBarOptions& options) {
    double top = num(max);
    // A maximum of 0 gives an empty bar instead of a division by zero. Fractions are dropped: 1 of
    // 3 on a width of 100 fills 33.
    double fill = top == 0 ? 0 : std::floor(width * num(value) / top);
    auto group = display::newGroup();
    auto outline = display::newRect(group.get(), 0, 0, width, height);
    outline->setFillColor({0, 0, 0, 0});
    outline->setStrokeWidth(1);
    outline->setStrokeColor(options.color.value_or(cl_passivetext).color());
    auto filled = display::newRect(group.get(), 0, 0, fill, height);
    filled->setFillColor(options.fillColor.value_or(cl_passivetext).color());
    group->setAnchor(0, 0);
    return group;
}

std::optional<int> playSound(const std::string& file, double volume, int loops) {
    // The switch is read at each call, so a change applies to the next sound. The empty result
    // means switched off, which differs from the 0 given when there is no audio service, no file
    // or no loadable sound.
    if (records::readSoundSwitchedOff(user::info)) {
        return std::nullopt;
    }
    auto* audio = engine::runtime().find<engine::audio::Audio>();
    std::filesystem::path path = soundFile(file);
    // Both the service and the path are tested before loading, as either can be missing.
    auto sound = audio != nullptr && !path.empty() ? audio->load(path) : nullptr;
    if (!sound) {
        return 0;
    }
    engine::audio::PlayOptions options;
    options.volume = volume;
    options.loops = loops;
    // The channel holds the sound until it has played, which releases it.
    return audio->play(sound, options);
}

}  // namespace carried::lib_utils
