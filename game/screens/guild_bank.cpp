/*
 * Shows the guild's gold with buttons for deposits, withdrawals and their logs. The page works
 * from the guild record in its params; when FetchBankFirst finds it can't be shown yet, the
 * player's own guild is requested and openBank reopens the page with the reply. GuildBankContent
 * then stacks header and buttons, each moving the shared y down past what it drew.
 */
#include "screens/guild_bank.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/plates.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "screens/guild_detail.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 25;
// The columns lie 150 apart, so two buttons 120 wide leave a gap of 30.
constexpr double kLeftColumn = 85;
constexpr double kRightColumn = 235;

void openLog(const char* notetype) {
    ChangePage("guild_registry", std::make_shared<json>(json{{"notetype", notetype}}));
}

void addHeader(display::Group& content, const records::GuildInfoRecord& record,
               const BankView& view, double& y) {
    content.insert(
        centerText(GuildHallTitle(record.guild), gameWidth() / 2, y, 18, true, cl_infotext, 290));
    y += 28;
    // Relies on GuildHallLines putting the master's line first; a reordering there would show
    // another line here.
    const HallLine master = GuildHallLines(record).front();
    content.insert(leftText(master.label, 40, y, 13, true, cl_infotext));
    content.insert(
        leftText(master.value, 105, y, 13, false, master.good ? cl_goodthings : cl_infotext, 175));
    y += 22;
    content.insert(leftText("Gold:", 40, y, 13, true, cl_infotext));
    auto gold = leftText(view.gold, 105, y, 13, true, cl_goodthings, 175);
    content.insert(gold);
    GameUtils::PlateBehind(gold, GameUtils::Plate::dark);
    y += 28;
}

void addBankButton(display::Group& content, const char* label, double x, double y,
                   std::function<void()> action) {
    AddTextButton(content, label, "", x, y, kButtonWidth, std::move(action), kButtonHeight);
}

void addButtons(display::Group& content, const records::GuildInfoRecord& record,
                const BankView& view, double& y) {
    // The modals take the guild as the server sent it, and the closures copy it because the record
    // may be gone when a button is tapped.
    const json& guild = record.guild.sent;
    addBankButton(content, "Deposit", kLeftColumn, y,
                  [guild] { GameUtils::ShowGiveGuildGoldModal(guild, true); });
    if (view.withdraw) {
        addBankButton(content, "Withdraw", kRightColumn, y,
                      [guild] { GameUtils::ShowTakeGuildGoldModal(guild); });
    }
    // The step is the same with or without Withdraw, so the log buttons keep their place for every
    // viewer.
    y += 40;
    addBankButton(content, "View Deposits", kLeftColumn, y, [] { openLog("moneyin"); });
    addBankButton(content, "View Withdrawals", kRightColumn, y, [] { openLog("moneyout"); });
    y += 40;
}

// Puts the reply under "guild", where FetchBankFirst and guild_bank look for it, and marks the
// visit with api_call for HoldsFetched.
void openBank(const json& record) {
    ChangePage("guild_bank", std::make_shared<json>(json{{"guild", record}, {"api_call", true}}));
}

// Also for a player in no guild: the server says why there is no bank to show.
void fetchBankGuild() {
    const std::optional<records::Id> id = user::face().stats.guildid;
    // A missing guild id goes out as JSON null instead of stopping the request.
    GameGuild::GetGuild(id ? json(*id) : json(), {.callback = openBank});
}

}  // namespace

bool FetchBankFirst(const json& params) {
    // The record must be readable, not merely present, as guild_bank dereferences it without a
    // check of its own.
    const bool held = records::readGuildInfo(field(params, "guild")).ok();
    return !HoldsFetched(params, held, fetchBankGuild, "guild_list");
}

BankView GuildBankView(const records::GuildInfoRecord& record) {
    BankView view;
    view.gold = number_format(json(record.guild.money));
    // Both flags come from the guild record, not from the player's own account.
    view.withdraw = record.is_guild_master || record.is_guild_officer;
    return view;
}

std::shared_ptr<display::Group> GuildBankContent(const records::GuildInfoRecord& record) {
    const BankView view = GuildBankView(record);
    auto content = display::newGroup();
    // The header takes y from 24 to 24 + 28 + 22 + 28 = 102, where the first row of buttons
    // starts.
    double y = 24;
    addHeader(*content, record, view, y);
    addButtons(*content, record, view, y);
    return content;
}

PageGroup guild_bank(const PageParams& params) {
    if (FetchBankFirst(*params)) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    const records::Read<records::GuildInfoRecord> record =
        records::readGuildInfo(field(*params, "guild"));
    auto content = GuildBankContent(*record);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
