// The development server's guild activity log: mira joins tomas's guild, the bank, the
// warehouse and a guild job are used, and she leaves; each step leaves its note.
#include "server/devserver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"

namespace {

using nlohmann::json;

// Guild actions are sent as one of two players, and after each one the newest entries of the
// guild's log, read back as tomas, are compared with the notes expected. The table of steps shares
// one world: trinkle 202 starts the job that mira's hand-in completes, and the last step removes
// her so that she can be admitted again. Further tests check that refused actions add nothing and
// that a note type filters the log.
struct Player {
    const char* id;
    const char* device;
};
constexpr Player mira = {"1", "drossmoor-dev-device"};
constexpr Player tomas = {"2", "drossmoor-dev-device-2"};

struct Note {
    const char* notetype;
    const char* note;
};

// A step of the session and the notes it leaves, oldest first.
struct LoggedStep {
    Player who;
    const char* action;
    protocol::Params params;
    // Written in the order the action produces them; the log returns them the other way round.
    std::vector<Note> notes;
};

class GuildLog : public ::testing::Test {
  protected:
    json send(Player who, const std::string& action, protocol::Params params) {
        return run.payload(action, std::move(params), who.id, who.device);
    }

    // Mira applies to the guild and tomas takes her in.
    void admitMira() {
        ASSERT_EQ(send(mira, "api/guild_apply", {{"guildid", "1"}})["success"], 1);
        json lists = send(tomas, "api/guild_solicitations", {{"guildid", "1"}});
        // at(0) throws when the list is empty, so a missing application fails the test here
        // instead of sending a meaningless id.
        const std::string applyId = lists["data"]["applys"].at(0)["id"].dump();
        ASSERT_EQ(send(tomas, "api/guild_apply_accept", {{"applyid", applyId}})["success"], 1);
    }

    // The log as tomas reads it, newest first, of one note type or of all.
    json notes(const std::string& notetype = "") {
        protocol::Params params = {{"ownertype", "guild"}, {"ownerid", "1"}, {"max", "100"}};
        // An empty type is left out of the request altogether, which asks for notes of all types.
        if (!notetype.empty()) {
            params["notetype"] = notetype;
        }
        return send(tomas, "api/register_get", params)["data"]["notes"];
    }

    void expectNewest(const std::vector<Note>& oldestFirst) {
        const json log = notes();
        // The log may hold older notes from earlier steps, so only its newest entries are
        // compared.
        ASSERT_GE(log.size(), oldestFirst.size());
        for (std::size_t i = 0; i < oldestFirst.size(); ++i) {
            // Walks the expected notes backwards to match the log. With two notes, log[0] is
            // compared with the second and log[1] with the first.
            const Note& expected = oldestFirst[oldestFirst.size() - 1 - i];
            EXPECT_EQ(log[i]["notetype"], expected.notetype);
            EXPECT_EQ(log[i]["note"], expected.note);
        }
    }

    testsupport::DevServerRun run;
};

// The order is needed: the compass must be in the warehouse before it is taken out, and the job
// must exist before mira hands in 101. That one hand-in completes the job, so it leaves two notes,
// the payment after the hand-in.
const LoggedStep memberSession[] = {
    {mira,
     "api/guild_bank_add",
     {{"guildid", "1"}, {"money", "100"}},
     {{"moneyin", "mira deposited 100 gold"}}},
    {tomas, "api/guild_bank_remove", {{"money", "50"}}, {{"moneyout", "tomas withdrew 50 gold"}}},
    {tomas,
     "api/warehouse_add",
     {{"trinkleids", "201"}},
     {{"warehouseadd", "tomas added Rusty Compass"}}},
    {tomas,
     "api/warehouse_remove",
     {{"trinkleids", "201"}},
     {{"warehouseremove", "tomas took out Rusty Compass"}}},
    {tomas,
     "api/guild_monster_summon",
     {{"monstertypeid", "2"}, {"trinkleids", "202"}},
     {{"jobstart", "tomas started the job Lamp Moth Swarm"}}},
    {mira,
     "api/guild_monster_attack",
     {{"monsterid", "2"}, {"trinkleids", "101"}},
     {{"jobhandin", "mira handed in 1 trinkle for the job Lamp Moth Swarm"},
      {"moneyin", "The job Lamp Moth Swarm paid 300 gold"}}},
    {tomas,
     "api/guild_remove_member",
     {{"targetid", "1"}},
     {{"memberleave", "tomas removed mira from the guild"}}},
};

TEST_F(GuildLog, EachGuildActionLeavesItsNote) {
    // An assertion in the helper returns only from the helper, so this wrapper is what ends the
    // test when mira was not admitted.
    ASSERT_NO_FATAL_FAILURE(admitMira());
    expectNewest({{"memberjoin", "mira joined the guild"}});
    for (const LoggedStep& step : memberSession) {
        SCOPED_TRACE(step.action);
        json reply = send(step.who, step.action, step.params);
        ASSERT_EQ(reply["success"], 1) << reply.dump();
        expectNewest(step.notes);
    }
    // The session ended with mira removed, so she joins again before leaving by herself, which is
    // worded differently from a removal.
    ASSERT_NO_FATAL_FAILURE(admitMira());
    ASSERT_EQ(send(mira, "api/guild_remove_self", {})["success"], 1);
    expectNewest({{"memberjoin", "mira joined the guild"}, {"memberleave", "mira left the guild"}});
}

TEST_F(GuildLog, ARefusedActionLeavesNoNote) {
    const std::size_t before = notes().size();
    EXPECT_EQ(send(tomas, "api/guild_bank_remove", {{"money", "999999"}})["success"], 0);
    EXPECT_EQ(send(tomas, "api/guild_monster_summon", {{"monstertypeid", "2"}})["success"], 0);
    EXPECT_EQ(send(tomas, "api/warehouse_remove", {{"trinkleids", "999"}})["success"], 0);
    // Mira has not joined in this test, so there is no member to remove.
    EXPECT_EQ(send(tomas, "api/guild_remove_member", {{"targetid", "1"}})["success"], 0);
    EXPECT_EQ(notes().size(), before);
}

TEST_F(GuildLog, TheBanksFilterHoldsOnlyItsType) {
    ASSERT_EQ(send(tomas, "api/guild_bank_add", {{"guildid", "1"}, {"money", "5"}})["success"], 1);
    // The withdrawal comes after the deposit, so the newest note overall is not a deposit and the
    // filter has something to leave out.
    ASSERT_EQ(send(tomas, "api/guild_bank_remove", {{"money", "7"}})["success"], 1);
    const json deposits = notes("moneyin");
    // Protects the index below and keeps the loop from passing on an empty list.
    ASSERT_FALSE(deposits.empty());
    EXPECT_EQ(deposits[0]["note"], "tomas deposited 5 gold");
    for (const json& note : deposits) {
        EXPECT_EQ(note["notetype"], "moneyin");
    }
}

}  // namespace
