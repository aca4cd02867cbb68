// Error reports and counters the client sends and never reads the answer of.
#include "protocol/number_text.hpp"
#include "server/actions.hpp"

#include <cstdio>

namespace devserver {
namespace {

// Two handlers append error reports and add up named counters in the world's "logs" part, and both
// answer with an empty object on success.
nlohmann::json reportError(Call& call) {
    nlohmann::json report = {{"error", call.param("error")},
                             {"traceback", call.param("traceback")},
                             {"filename", call.param("filename")},
                             {"line", call.param("line")},
                             {"device", call.param("_id")},
                             {"user_id", call.param("user_id")},
                             {"received", call.now}};
    std::printf("error report: %s\n", report["error"].get<std::string>().c_str());
    // Flushing makes the line appear at once even when stdout is buffered.
    std::fflush(stdout);
    // The first report turns the missing list into an array. The move must come after the print,
    // which still reads the report.
    call.world.part("logs")["error_reports"].push_back(std::move(report));
    call.world.touch();
    return ok(nlohmann::json::object());
}

// Counters by bin and sub-key ("" when none); increment 1 when not given.
nlohmann::json genlog(Call& call) {
    auto bin = call.param("bin");
    if (bin.empty()) {
        return refusal("No counter name");
    }
    double increment = 1;
    if (auto given = call.param("increment"); !given.empty()) {
        auto number = protocol::numberFromText(given);
        if (!number) {
            return refusal("The increment must be a number");
        }
        increment = *number;
    }
    // Missing levels are created on the way, so a new counter starts as null and takes the
    // increment as its value: 2.5 and then 1 give 2.5 and 3.5.
    auto& count = call.world.part("logs")["counters"][bin][call.param("subbin")];
    count = count.is_number() ? count.get<double>() + increment : increment;
    call.world.touch();
    return ok(nlohmann::json::object());
}

}  // namespace

void addReportActions(ActionTable& table) {
    table["api/report_error"] = reportError;
    table["api/genlog"] = genlog;
}

}  // namespace devserver
