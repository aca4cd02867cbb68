#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "runtime/records/trinkle.hpp"

// The earlier trinkle detail, page "trinkle_detail": the live page's item, type fetch and
// actions on fixed panels that do not scroll: the identity with the type's icon, the figures,
// the research and life bars, and plain buttons, an inactive one without any tap.
namespace earlier::GamePages {

// The signed-in player's side of the buttons: the id, the held kits (null when none) and the
// featured trophy ids.
struct DetailOwner {
    std::optional<records::Id> id;
    nlohmann::json repairKit;
    nlohmann::json researchKit;
    std::vector<records::Id> featuredIds;
};
DetailOwner DetailOwnerOfPlayer();

enum class DetailButtonKind { Use, Upgrade, Research, Trophy, Feature };
struct DetailButton {
    DetailButtonKind kind;
    std::string label;
    std::string color;  // "inactive": drawn so, and no tap at all
    bool operator==(const DetailButton&) const = default;
};
// The buttons the trinkle shows, by the live page's actions and refusals; the upgrade still
// works at quality 5 and the trophy case waits for full research without a word.
std::vector<DetailButton> DetailButtons(const records::TrinkleRecord& trinkle, bool special,
                                        bool usable, const DetailOwner& owner);

// The length of the research and life bars: shorter where the kit buttons stand at their right.
double DetailBarLength(const std::vector<DetailButton>& buttons);

PageGroup ShowTrinkleDetailPage(const PageParams& params);

}  // namespace earlier::GamePages
