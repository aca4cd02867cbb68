/*
 * Builds the lounge page from the thread list carried in the page params, or starts a fetch and
 * yields no content when that list does not read. GuildForumContent drives it: the defaults go
 * into the params first, the fetch check follows, and only then is the record read and laid out
 * from top to bottom. The controls advance a running y, which places the box of threads beneath
 * them. The label and byline helpers take the current time as an argument instead of reading the
 * clock.
 */
#include "screens/guild_forum.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/panels.hpp"
#include "models/model-guild/model-guild.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/util.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kThreadRowHeight = 45;
constexpr double kBarHeight = 45;
// Shared by the guild's name, the authors' names and the thread subjects, so a change here reaches
// all three.
constexpr double kLineChars = 45;

// Needs FillLoungeDefaults to have run, since page and threadsize are read here with no fallback
// of their own. On return y has moved down by the bar's height, which is 0 without the framed
// strip.
void addControls(display::Group& content, const json& params,
                 const records::ForumThreadListRecord& data, const LoungeLook& look, double& y) {
    auto paginator = GameUtils::GetPaginator(
        static_cast<double>(data.num_threads), num(field(params, "threadsize")),
        static_cast<int>(num(field(params, "page"))), [](int page) {
            // The params handed over hold just the page number. With no thread_data among them the
            // reopened lounge has to fetch, and the two sizes come from the defaults again.
            ChangePage("guild_forum", std::make_shared<json>(json{{"page", page}}));
        });
    auto start = GameUtils::GetButton("New Thread", 95, 25, {.color = "cool"});
    start->addEventListener("tap", [](const display::TouchEvent&) {
        GameUtils::ShowNewThreadModal();
        return true;
    });
    y += AddLoungeBar(content, paginator, start, y, look.framedThreadBar);
}

void addThreadRow(display::Group& content, const records::ForumThreadRow& thread,
                  const records::ForumAuthors& userdatahash, bool stroke, double y) {
    auto row = GameUtils::GetTextItemRow(
        ThreadLabel(thread),
        {.stroke = stroke,
         .height = kThreadRowHeight,
         .subtitle = ThreadSubtitle(thread, userdatahash, static_cast<double>(adjusted_os_time())),
         .hide_button = true});
    // The id is copied into the listener because the thread belongs to a record local to
    // GuildForumContent, which is gone by the time of a tap.
    row->addEventListener("tap", [id = thread.id](const display::TouchEvent&) {
        ChangePage("guild_thread", std::make_shared<json>(json{{"thread_id", id}, {"page", 0}}));
        return true;
    });
    row->setY(y);
    content.insert(row);
}

void addThreads(display::Group& content, const records::ForumThreadListRecord& data, double y) {
    const std::vector<records::ForumThreadRow>& threads = data.threads;
    // An empty list still takes one row's height, 45, to hold the "None" text; three threads take
    // 135.
    const double rows = static_cast<double>(std::max<std::size_t>(threads.size(), 1));
    auto box = GameUtils::GetBubbleBG(kThreadRowHeight * rows);
    box->setY(y);
    content.insert(box);
    if (threads.empty()) {
        content.insert(
            centerText(" - None - ", 160, y + kThreadRowHeight / 2, 13, false, cl_infotext));
        return;
    }
    // The index counts skipped threads too, so positions and striping follow the slots: with the
    // second of three skipped, the others stand at y and y + 90, both without a stroke.
    for (std::size_t i = 0; i < threads.size(); ++i) {
        if (!ThreadRowShown(threads[i], data.userdatahash)) {
            continue;
        }
        addThreadRow(content, threads[i], data.userdatahash, i % 2 == 1,
                     y + kThreadRowHeight * static_cast<double>(i));
    }
}

}  // namespace

// Changes the caller's params in place. A value already there is kept, even a 0, while an explicit
// null is replaced like a missing key.
void FillLoungeDefaults(json& params) {
    const std::pair<const char*, int> defaults[] = {
        {"page", 0}, {"pagesize", kLoungePageSize}, {"threadsize", kLoungePageSize}};
    for (const auto& [key, value] : defaults) {
        if (field(params, key).is_null()) {
            params[key] = value;
        }
    }
}

bool ThreadRowShown(const records::ForumThreadRow& thread,
                    const records::ForumAuthors& userdatahash) {
    return thread.last_posted_by_id && userdatahash.contains(*thread.last_posted_by_id);
}

double AddLoungeBar(display::Group& content, const display::ObjectPtr& paginator,
                    const display::ObjectPtr& button, double y, bool framed) {
    if (framed) {
        auto bar = GameUtils::GetBubbleBG(kBarHeight);
        bar->setY(y);
        content.insert(bar);
    }
    // Centres an object by its own height: a 25 high button on the 45 high strip sits 10 below y.
    auto middled = [framed](const display::Object& object) {
        return framed ? (kBarHeight - object.contentHeight()) / 2 : 0;
    };
    paginator->setPosition(scale320(15), y + middled(*paginator));
    content.insert(paginator);
    // The width is subtracted so that the button ends at 305 whatever its label.
    button->setPosition(scale320(305) - button->contentWidth(), y + middled(*button));
    content.insert(button);
    // Without the frame the reported height is 0, so the caller has to leave room for the controls
    // itself.
    return framed ? kBarHeight : 0;
}

// Only a thread list that reads as a record counts as held; one that is present but malformed is
// treated like an absent one.
bool FetchLoungeFirst(const json& params) {
    const bool held = records::readForumThreadList(field(params, "thread_data")).ok();
    auto fetch = [&params] {
        GameGuild::GetThreads(field(params, "page"), field(params, "pagesize"),
                              field(params, "threadsize"));
    };
    return !HoldsFetched(params, held, fetch, "guild_list");
}

// A missing id, an id the map lacks and a record without a user name all end in the same
// placeholder. The missing id is turned into end() so that one test covers the first two.
std::string LoungeAuthor(const records::ForumAuthors& userdatahash,
                         const std::optional<records::Id>& id) {
    const auto author = id ? userdatahash.find(*id) : userdatahash.end();
    if (author == userdatahash.end() || !author->second.user_name) {
        return "????";
    }
    return util::playerLine(*author->second.user_name, kLineChars);
}

// Both times must be on the same scale: a post at 940 seen at 1000 is formatted as an age of 60.
std::string LoungeByline(const records::ForumAuthors& userdatahash,
                         const std::optional<records::Id>& id, double when, double now) {
    return LoungeAuthor(userdatahash, id) + " - " + prettyTimeLong(now - when, true);
}

// The count is appended after the subject has gone through playerLine, so it is not part of the
// text that call handles.
std::string ThreadLabel(const records::ForumThreadRow& thread) {
    std::string label = util::playerLine(thread.subject, kLineChars);
    return thread.num_replies > 0 ? label + "    (" + std::to_string(thread.num_replies) + ")"
                                  : label;
}

std::string ThreadSubtitle(const records::ForumThreadRow& thread,
                           const records::ForumAuthors& userdatahash, double now) {
    return "last: " +
           LoungeByline(userdatahash, thread.last_posted_by_id, thread.last_post_ts, now);
}

std::shared_ptr<display::Group> GuildForumContent(const PageParams& params,
                                                  const LoungeLook& look) {
    FillLoungeDefaults(*params);
    if (FetchLoungeFirst(*params)) {
        return nullptr;
    }
    // Dereferenced without a check of its own: it counts on FetchLoungeFirst having tested the
    // same read of the same field.
    const records::ForumThreadListRecord data =
        *records::readForumThreadList(field(*params, "thread_data"));
    auto content = display::newGroup();
    content->insert(leftText(util::playerLine(data.guild.name, kLineChars) + " discussion", 15, 25,
                             18, true, cl_infotext, 290));
    double y = 45;
    addControls(*content, *params, data, look, y);
    // With the framed strip y is now 90 and the threads start at 100; without it y is still 45 and
    // they start at 85, the extra 40 clearing the controls.
    addThreads(*content, data, y + (look.framedThreadBar ? 10 : 40));
    return content;
}

PageGroup guild_forum(const PageParams& params) {
    return FramedOrFetching(GuildForumContent(params, {}));
}

}  // namespace GamePages
