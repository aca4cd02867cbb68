// The trade, message and block-list readers: what they keep of a good record, and which odd or
// hostile records they give as incomplete.
#include "runtime/records/social.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// At 20,000 characters this is long enough to expose a cut. One test compares the size read back
// with this size, so a length limit added to the reader would fail there.
const std::string kLong(20000, 'x');
// Holds angle brackets, an ampersand and both kinds of quote, the characters that escaping or
// stripping would change. The tests compare the whole text, so the readers must hand it on
// unaltered and leave any escaping to whoever shows it.
const std::string kHtml = "<b onclick=\"x()\">'hi' & \"bye\"</b>";

// Mixes the accepted spellings on purpose: targetid and targetmoney are texts while sourceid and
// sourcemoney are numbers, and one trinkle list is comma text while the other is an array. Making
// them uniform would lose that cover.
json goodTrade() {
    return {{"id", 4},
            {"sourceid", 2},
            {"targetid", "1"},
            {"source_username", "tomas"},
            {"target_username", "mira"},
            {"sourcetrinkleids", "201,202"},
            {"targettrinkleids", json::array({101})},
            {"sourcemoney", 150},
            {"targetmoney", "1200"},
            {"created", 1700000000}};
}

// A merge patch removes a member whose new value is null, so a case such as {"id", nullptr} tests
// a record without an id, not one holding null. Other plain values and arrays replace what was
// there. The record comes in by value, so the caller's own stays as it was.
json with(json record, const json& changes) {
    record.merge_patch(changes);
    return record;
}

TEST(TradeReader, KeepsAGoodTradeAndRefusesOneWithoutAPositiveWholeId) {
    const records::Read<records::TradeRecord> good = records::readTrade(goodTrade());
    // Stops the test when the read failed, since the lines below reach into the record through the
    // arrow.
    ASSERT_TRUE(good.ok()) << good.reason();
    EXPECT_EQ(good->id, 4);
    EXPECT_EQ(good->targetid, 1) << "an id as text";
    EXPECT_EQ(good->source_username, "tomas");
    EXPECT_EQ(good->sourcetrinkleids, (std::vector<records::Id>{201, 202}));
    EXPECT_EQ(good->targettrinkleids, (std::vector<records::Id>{101}));
    EXPECT_EQ(good->targetmoney, 1200) << "gold as text";
    EXPECT_EQ(good->created, 1700000000);

    // The rows marked false are exactly those that spoil the id. A missing target, a list as gold
    // or an overlarge amount still gives a trade, so only the id decides whether the record is
    // complete.
    const struct {
        json changes;
        bool ok;
    } cases[] = {
        {{{"id", nullptr}}, false},
        {{{"id", -1}}, false},
        {{{"id", 0}}, false},
        {{{"id", 0.5}}, false},
        {{{"id", 1e308}}, false},
        {{{"id", json::array({4})}}, false},
        {{{"id", "4"}}, true},
        {{{"targetid", nullptr}}, true},
        {{{"source_username", nullptr}}, true},
        {{{"sourcetrinkleids", nullptr}}, true},
        {{{"sourcemoney", json::array({1})}}, true},
        {{{"sourcemoney", 1e308}}, true},
        {{{"target_username", kHtml}}, true},
        {{{"source_username", kLong}}, true},
    };
    // Each row patches a new goodTrade, so no change carries over into the next case.
    for (const auto& c : cases) {
        EXPECT_EQ(records::readTrade(with(goodTrade(), c.changes)).ok(), c.ok) << c.changes;
    }
}

TEST(TradeReader, OddMembersReadAsTheirDefaultsAndHostileTextsAsWritten) {
    // Kept by value, because the Read it is taken from is a temporary that ends with this
    // statement.
    const records::TradeRecord odd =
        *records::readTrade(with(goodTrade(), {{"targetid", -3},
                                               {"sourcemoney", json::array({1})},
                                               {"targetmoney", 1e308},
                                               {"sourcetrinkleids", "201,,x,-2,202"},
                                               {"source_username", kHtml},
                                               {"target_username", kLong},
                                               {"created", "soon"}}));
    EXPECT_EQ(odd.targetid, std::nullopt);
    EXPECT_EQ(odd.sourcemoney, 0);
    // 1e308 is cut down to 2^53, the end of the range in which a double holds each whole number
    // exactly, and is not replaced by 0 as the list in sourcemoney is.
    EXPECT_EQ(odd.targetmoney, 9'007'199'254'740'992) << "held within what a double carries";
    // Of the five pieces between the commas, the empty one, x and -2 are skipped one by one. The
    // ids around them stay, in their written order.
    EXPECT_EQ(odd.sourcetrinkleids, (std::vector<records::Id>{201, 202}));
    EXPECT_EQ(odd.source_username, kHtml);
    EXPECT_EQ(odd.target_username.size(), kLong.size());
    // An unreadable time is absent and not 0, so it can't be taken for a real moment.
    EXPECT_EQ(odd.created, std::nullopt);
}

// Compares records with records and not JSON with JSON, because the spelling may change on the
// way: targetid starts as the text "1" but is held as a number.
TEST(TradeReader, TheWrittenTradeReadsBackTheSame) {
    const records::TradeRecord trade = *records::readTrade(goodTrade());
    const json written = records::tradeJson(trade);
    EXPECT_EQ(written["sourcetrinkleids"], "201,202") << "the server's comma text";
    const records::TradeRecord back = *records::readTrade(written);
    EXPECT_EQ(back.id, trade.id);
    EXPECT_EQ(back.targetid, trade.targetid);
    EXPECT_EQ(back.sourcetrinkleids, trade.sourcetrinkleids);
    EXPECT_EQ(back.targettrinkleids, trade.targettrinkleids);
    EXPECT_EQ(back.targetmoney, trade.targetmoney);
    EXPECT_EQ(back.created, trade.created);
    // A trade built from an id alone has no target, and the written form gives null there instead
    // of 0.
    EXPECT_TRUE(records::tradeJson(*records::readTrade({{"id", 1}}))["targetid"].is_null());
}

// Two levels of strictness meet here: an inbox or outbox that is no list spoils the whole read,
// while a bad entry inside a proper list costs only itself.
TEST(TradesReader, ListsOfTheWrongKindAreIncompleteAndBadEntriesLeftOut) {
    const json good = {{"inbox", json::array({goodTrade(), {{"id", -1}}})},
                       {"outbox", json::array({with(goodTrade(), {{"id", 9}})})},
                       {"trinklehash", {{"201", {{"id", 201}, {"name", "Compass"}}}}}};
    const records::Read<records::Trades> read = records::readTrades(good);
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read->inbox.size(), 1u) << "the entry without an id is left out";
    // The size of the outbox isn't checked first, so at() is used: on an empty list it throws and
    // fails the test, where plain indexing would be undefined.
    EXPECT_EQ(read->outbox.at(0).id, 9);
    EXPECT_EQ(read->trinklehash.at(0).name, "Compass");

    // Missing lists and even a null record count as no trades. Comma text is refused for the
    // outbox although it is accepted for trinkle ids, and trinklehash may be an empty array as
    // well as a map.
    const struct {
        json record;
        bool ok;
    } cases[] = {
        {json::object(), true},
        {json(), true},
        {{{"inbox", 5}}, false},
        {{{"outbox", "1,2"}}, false},
        {{{"outbox", {{"a", 1}}}}, false},
        {{{"trinklehash", json::array()}}, true},
        {{{"trinklehash", "none"}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records::readTrades(c.record).ok(), c.ok) << c.record;
    }
}

TEST(PlayerTrades, ReadFromThePlayerRecordAndFindTheProposalToAPlayer) {
    const json info = {{"trades", {{"outbox", json::array({goodTrade()})}}}};
    const records::Trades trades = records::readPlayerTrades(info);
    ASSERT_EQ(trades.outbox.size(), 1u);
    ASSERT_NE(records::findProposalTo(trades, 1), nullptr);
    EXPECT_EQ(records::findProposalTo(trades, 1)->id, 4);
    // Player 2 is the source of the held trade and not its target, so the search must give null.
    // Matching on either side would wrongly find trade 4.
    EXPECT_EQ(records::findProposalTo(trades, 2), nullptr);
    // readPlayerTrades returns plain lists with no reason attached, so a wrong kind at either
    // depth, in trades or in its outbox, has to come out as an empty outbox.
    for (const json& odd :
         {json(), json::object(), json{{"trades", 5}}, json{{"trades", {{"outbox", "x"}}}}}) {
        EXPECT_TRUE(records::readPlayerTrades(odd).outbox.empty()) << odd;
    }
}

json goodMessage() {
    return {{"id", 1},
            {"type", "direct"},
            {"subject", "Hi"},
            {"content", "Trade?"},
            {"created", 1700000000},
            {"delivery_status", 0},
            {"from_addr", "2"}};
}

TEST(MessageReader, KeepsAGoodMessageAndRefusesOneWithoutAPositiveWholeId) {
    const records::Read<records::MessageRecord> good = records::readMessage(goodMessage());
    ASSERT_TRUE(good.ok()) << good.reason();
    EXPECT_EQ(good->type, "direct");
    EXPECT_EQ(good->subject, "Hi");
    EXPECT_EQ(good->from_addr, 2);
    EXPECT_EQ(good->delivery_status, 0);

    // As with trades, only the id can make a message incomplete: a missing subject or a list as
    // sender still passes, and the id may be the text "1".
    const struct {
        json changes;
        bool ok;
    } cases[] = {
        {{{"id", nullptr}}, false},     {{{"id", -1}}, false},
        {{{"id", 0.5}}, false},         {{{"id", 1e308}}, false},
        {{{"id", {{"a", 1}}}}, false},  {{{"id", "1"}}, true},
        {{{"subject", nullptr}}, true}, {{{"from_addr", json::array()}}, true},
        {{{"content", kLong}}, true},   {{{"subject", kHtml}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records::readMessage(with(goodMessage(), c.changes)).ok(), c.ok) << c.changes;
    }

    const records::MessageRecord odd =
        *records::readMessage(with(goodMessage(), {{"subject", 42},
                                                   {"content", kHtml},
                                                   {"delivery_status", "1"},
                                                   {"from_addr", 0.5},
                                                   {"created", json::array()}}));
    EXPECT_EQ(odd.subject, "42") << "a number as its text";
    EXPECT_EQ(odd.content, kHtml);
    EXPECT_EQ(odd.delivery_status, 1);
    // A sender of 0.5 isn't rounded to a player id but read as no sender.
    EXPECT_EQ(odd.from_addr, std::nullopt);
    EXPECT_EQ(odd.created, std::nullopt);
}

TEST(MessageReader, TheWrittenMessageReadsBackTheSame) {
    const records::MessageRecord message = *records::readMessage(goodMessage());
    const records::MessageRecord back = *records::readMessage(records::messageJson(message));
    EXPECT_EQ(back.id, message.id);
    EXPECT_EQ(back.type, message.type);
    EXPECT_EQ(back.subject, message.subject);
    EXPECT_EQ(back.content, message.content);
    EXPECT_EQ(back.created, message.created);
    EXPECT_EQ(back.delivery_status, message.delivery_status);
    EXPECT_EQ(back.from_addr, message.from_addr);
}

// The optional result tells "not fetched yet" from "fetched, with nothing in it". A missing or
// null member is the first; other values count as held, even the text "none", which then reads as
// an empty list.
TEST(FetchedMessages, NoneUntilAListIsHeldAndAnOddOneReadsEmpty) {
    const struct {
        json info;
        bool held;
        std::size_t count;
    } cases[] = {
        {json(), false, 0},
        {json::object(), false, 0},
        {{{"fetched_messages", nullptr}}, false, 0},
        {{{"fetched_messages", json::array()}}, true, 0},
        {{{"fetched_messages", "none"}}, true, 0},
        {{{"fetched_messages", json::array({goodMessage(), {{"id", -1}}, 7})}}, true, 1},
    };
    for (const auto& c : cases) {
        const auto read = records::readFetchedMessages(c.info);
        EXPECT_EQ(read.has_value(), c.held) << c.info;
        // No list and an empty list both come to 0 here, so the has_value check above is what
        // separates them. In the last row the entry with id -1 and the bare 7 drop out, leaving 1.
        EXPECT_EQ(read ? read->size() : 0u, c.count) << c.info;
    }
}

TEST(BlockList, EntriesWithAPlayerIdAreKeptAndCompareAsNumbers) {
    // Five entries go in and two come out: "12" and 3 are ids, while -1, the record without
    // blockid and the bare 5 are dropped without spoiling the read.
    const records::Read<std::vector<records::BlockEntry>> read = records::readBlockList(
        json::array({{{"blockid", "12"}}, {{"blockid", 3}}, {{"blockid", -1}}, {{"other", 4}}, 5}));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 2u);
    EXPECT_TRUE(records::isBlocked(*read, 12)) << "held as text, asked as a number";
    EXPECT_TRUE(records::isBlocked(*read, 3));
    EXPECT_FALSE(records::isBlocked(*read, 4));
    // A JSON value is read as an id before it is compared, so "3" matches the entry 3 and 12.0
    // matches the entry that came in as "12".
    EXPECT_TRUE(records::isBlocked(*read, json("3"))) << "asked with the id as text";
    EXPECT_TRUE(records::isBlocked(*read, json(12.0)));
    // Values that are no id match nothing. The list holding 12 is refused too, although 12 itself
    // is blocked.
    for (const json& odd : {json(), json(-1), json(0.5), json("twelve"), json::array({12})}) {
        EXPECT_FALSE(records::isBlocked(*read, odd)) << odd;
    }

    EXPECT_TRUE(records::readBlockList(json()).ok()) << "no list yet is an empty one";
    // A single entry isn't taken as a list of one, and a bare id text isn't taken as comma text.
    EXPECT_FALSE(records::readBlockList({{"blockid", 1}}).ok());
    EXPECT_FALSE(records::readBlockList("12").ok());
}

}  // namespace
