// Guild jobs and admissions in the real binary, headless, against the development server: a
// player founds a guild and starts a job with a fully researched trinkle, a second player applies
// and sees the application among their requests, and the founder accepts it from the guild's
// admissions.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/guild_walk.hpp"
#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// A base class instead of a member, so that the path is ready when the walk's constructor asks for
// it. The default newFounder leaves the mode unset; the gold and the researched lantern are there.
struct JobsWorld {
    std::string world = testsupport::worldWithNewPlayer(guildwalk::newFounder());
};

// The order of the bases matters: JobsWorld creates the world directory that BinaryWalk is then
// given.
class GuildJobsWalk : public ::testing::Test,
                      protected JobsWorld,
                      protected testsupport::BinaryWalk {
  protected:
    GuildJobsWalk() : BinaryWalk(world) {}

    // Returns script lines to be joined into a longer script. Dump and screenshot share the name,
    // which must also appear in expectShots for the picture to be checked.
    std::string shot(const std::string& name) const {
        return "sleep 400\n" + dumpLine(name) + screenshotLine(name);
    }
    // Parses the world's file again on every call, so it must be called after the run whose effect
    // is being checked.
    json jobs() const {
        std::ifstream in(world + "/guild_jobs.json");
        return json::parse(in);
    }
};

// Four runs build on each other: the founder signs up, starts the job, a second player applies,
// and the founder accepts. The founder's later runs wait for home without signing up, so they
// depend on the data the first run left behind.
TEST_F(GuildJobsWalk, AMasterStartsAJobAndAcceptsAnApplicant) {
    ASSERT_EQ(play("found", testsupport::signUpScript("wrenmaster", testsupport::Welcome::Closed) +
                                guildwalk::foundLamplighters()),
              0);
    ASSERT_EQ(
        play("jobs",
             "wait page home\n"
             "open guild_monsters\n"
             "wait text Available Jobs\n" +
                 shot("guild-jobs") +
                 "tap text Lamp Moth Swarm\n"
                 "wait text Start Job\n" +
                 shot("guild-job-start") + "tap text Moth Lantern\n" + shot("guild-job-picked") +
                 "tap text Start Job\n"
                 "wait text Active Jobs\n" +
                 shot("guild-jobs-active") +
                 "open guild_monster_attack {\"monster_id\": 2}\n"
                 "wait text only non-researched items may be used on the job\n" +
                 shot("guild-job") +
                 "open guild_solicitations\n"
                 "wait text Guild Admissions\n" +
                 shot("guild-admissions")),
        0);
    // The key is the job's id, the same 2 that the script passed as monster_id. A missing key
    // yields null here, so the comparison fails instead of throwing.
    EXPECT_EQ(jobs()["2"]["name"], "Lamp Moth Swarm");
    EXPECT_EQ(jobs()["2"]["status"], "active");
    // The applicant runs under a data directory name of their own. With the default one this run
    // would start as the founder, and the accept run below would no longer find the founder's
    // home.
    ASSERT_EQ(play("apply",
                   testsupport::signUpScript("wrenjoiner", testsupport::Welcome::Closed) +
                       "open guild_list\n"
                       "wait text Lamplighters\n"
                       "tap text Lamplighters\n"
                       "wait text Lamplighters [LAMP]\n"
                       "tap text Apply\n"
                       "wait text Application Submitted\n"
                       "sleep 600\n"
                       "open guild_user_solicitations\n"
                       "wait text Guild Messaging\n" +
                       shot("guild-requests") +
                       "tap text Applied to (1)\n"
                       "wait text Guilds Applied To\n" +
                       shot("guild-requests-applied"),
                   "data-joiner"),
              0);
    ASSERT_EQ(play("accept",
                   "wait page home\n"
                   "open guild_solicitations\n"
                   "wait text Applications (1)\n"
                   "tap text Applications (1)\n"
                   "wait text wrenjoiner\n" +
                       shot("guild-admissions-applications") +
                       "tap text Accept\n"
                       "wait text Member Added\n" +
                       shot("guild-admissions-accepted")),
              0);
    // The acceptance goes through the binary's own Accept button, so exactly one request shows
    // that the tap sent it and did not repeat it.
    EXPECT_EQ(received("api/guild_apply_accept"), 1);
    expectShots({"guild-jobs", "guild-job-start", "guild-job-picked", "guild-jobs-active",
                 "guild-job", "guild-admissions", "guild-requests", "guild-requests-applied",
                 "guild-admissions-applications", "guild-admissions-accepted"});
}

}  // namespace
