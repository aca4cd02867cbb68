#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/guild-jobs.hpp"

// The guild's jobs: the running ones with their deadlines and every job type with what starting
// it takes. Each visit copies the reply's catalogue into the content database, where the job
// screens read trinkle type names and job types.
namespace GamePages {

// The type an active job is drawn with: its entry in the reply's types (ids match by value), or a
// type named "????" that still opens the job.
records::GuildJobType ActiveJobType(const records::GuildJobListRecord& data,
                                    const records::ActiveGuildJob& job);

// True when the job type's id is among the ids the guild can start now.
bool JobTypeSummonable(const records::GuildJobType& type,
                       const std::vector<records::Id>& summonableIds);

// Where the earlier generation's job screens part from these.
struct JobScreensLook {
    bool outlineEverySecondRow = false;  // job and job type rows
    bool boxedHandIn = false;            // the eligible trinkles inside an outlined box
};

// The list's content, or null while the list fetches its jobs or leaves for the guild list
// (FetchFirstVisit).
std::shared_ptr<engine::display::Group> GuildJobsContent(const PageParams& params,
                                                         const JobScreensLook& look);

PageGroup guild_monsters(const PageParams& params);

}  // namespace GamePages
