/*
 * Shows one page of a guild forum thread with its subject, a bar holding the paginator and the
 * reply button, and the posts. GuildThreadContent first fills in the missing paging params, then
 * either starts the fetch and returns null or draws from the thread_detail reply. The defaults
 * have to be written first because the fetch and the paginator both read them. Choosing another
 * page opens the screen with params that lack the reply, so that page is fetched in turn.
 */
#include "screens/guild_thread.hpp"

#include <memory>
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
#include "runtime/overlay.hpp"
#include "runtime/util.hpp"
#include "screens/guild_forum.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kBarHeight = 45;
// Limits both the subject in the heading and the body of a post.
constexpr double kBodyChars = 45;

// The text box and the submit callback must use the same form key, since the callback reads the
// text by it at submit time. A missing value is posted as an empty string. The thread id and page
// size are captured by value because the dialog outlives this call.
void openReply(const json& threadId, const json& pagesize) {
    GameUtils::ShowTextboxModal(
        {.modal_height = 220,
         .modal_y = 40,
         .title = "Reply",
         .textbox_label = DialogFormKeys::post_content,
         .textbox_type = "area",
         .textbox_width = 180,
         .textbox_height = 90,
         .submit_label = "reply",
         .submit_callback = [threadId, pagesize] {
             GameGuild::ForumTopicPost(
                 threadId, pagesize,
                 GameUtils::FormText(DialogFormKeys::post_content).value_or(""));
         }});
}

// The thread's id as the requests carry it; null when the reply named none.
json threadId(const records::ForumTopicRecord& topic) {
    return topic.thread.id ? json(*topic.thread.id) : json();
}

void addControls(display::Group& content, const json& params,
                 const records::ForumTopicRecord& topic, double y) {
    // pagesize and page are read straight from the params, relying on FillTopicDefaults having
    // run. The callback copies the whole topic, as the caller's record is gone by the time a page
    // is chosen.
    auto paginator = GameUtils::GetPaginator(
        TopicPostCount(topic), num(field(params, "pagesize")),
        static_cast<int>(num(field(params, "page"))), [topic](int page) {
            ChangePage("guild_thread", std::make_shared<json>(TopicPageParams(topic, page)));
        });
    auto reply = GameUtils::GetButton("Reply", 95, 25, {.color = "cool"});
    reply->addEventListener("tap", [id = threadId(topic),
                                    size = field(params, "pagesize")](const display::TouchEvent&) {
        openReply(id, size);
        return true;
    });
    AddLoungeBar(content, paginator, reply, y, true);
}

void addPosts(display::Group& content, const records::ForumTopicRecord& topic,
              const LoungeLook& look, double y) {
    const std::vector<records::ForumPostRow>& posts = topic.posts;
    if (posts.empty()) {
        content.insert(centerText(" Empty thread ", 160, y + 20, 13, false, cl_infotext));
        return;
    }
    // Taken once, so the ages in the subtitles are measured from the same moment.
    const double now = static_cast<double>(adjusted_os_time());
    // A row's height is known only once it is built, while the outline needs the total and must go
    // into the group before the rows. The rows therefore wait in this vector. With y at 100 and
    // heights of 60 and 80, they sit at 100 and 160, and the outline is 140 less the trim.
    std::vector<std::shared_ptr<display::Group>> rows;
    double height = 0;
    for (std::size_t i = 0; i < posts.size(); ++i) {
        rows.push_back(GameUtils::GetStretchyTextItemRow(
            util::playerText(posts[i].body, kBodyChars),
            {.stroke = i % 2 == 1, .subtitle = PostSubtitle(posts[i], topic.userdatahash, now)}));
        rows.back()->setY(y + height);
        height += num(field(rows.back()->data(), "box_height"));
    }
    auto outline = GameUtils::GetBubbleBG(height - look.postsOutlineTrim);
    outline->setY(y);
    content.insert(outline);
    for (const auto& row : rows) {
        content.insert(row);
    }
}

}  // namespace

// Writes into the page's own params, so later steps see the values. A key holding null is treated
// like a missing one.
void FillTopicDefaults(json& params) {
    if (field(params, "page").is_null()) {
        params["page"] = 0;
    }
    if (field(params, "pagesize").is_null()) {
        params["pagesize"] = kLoungePageSize;
    }
}

bool FetchTopicFirst(const json& params) {
    const bool held = records::readForumTopic(field(params, "thread_detail")).ok();
    auto fetch = [&params] {
        GameGuild::GetThread(field(params, "thread_id"), field(params, "page"),
                             field(params, "pagesize"));
    };
    return !HoldsFetched(params, held, fetch, "guild_forum");
}

double TopicPostCount(const records::ForumTopicRecord& topic) {
    // The opening post is not among the replies, so a thread without replies counts 1. With 15
    // replies it counts 16, which takes a second page at 15 posts a page.
    return static_cast<double>(topic.thread.num_replies) + 1;
}

json TopicPageParams(const records::ForumTopicRecord& topic, int page) {
    // Page size is not carried over, so FillTopicDefaults supplies it on the next visit.
    return {{"thread_id", threadId(topic)}, {"page", page}};
}

std::string PostSubtitle(const records::ForumPostRow& post,
                         const records::ForumAuthors& userdatahash, double now) {
    return LoungeByline(userdatahash, post.userdata_id, post.created_ts, now);
}

std::shared_ptr<display::Group> GuildThreadContent(const PageParams& params,
                                                   const LoungeLook& look) {
    FillTopicDefaults(*params);
    if (FetchTopicFirst(*params)) {
        return nullptr;
    }
    // Dereferencing is allowed because FetchTopicFirst has just found the same field readable. The
    // record is copied, since the read result is a temporary that ends with this statement.
    const records::ForumTopicRecord topic =
        *records::readForumTopic(field(*params, "thread_detail"));
    auto content = display::newGroup();
    content->insert(leftText(util::playerLine(topic.thread.subject, kBodyChars), 15, 25, 18, true,
                             cl_infotext, 290));
    addControls(*content, *params, topic, 45);
    // The bar starts at 45 and is 45 high; with a gap of 10 the posts start at 100.
    addPosts(*content, topic, look, 45 + kBarHeight + 10);
    return content;
}

PageGroup guild_thread(const PageParams& params) {
    return FramedOrFetching(GuildThreadContent(params, {}));
}

}  // namespace GamePages
