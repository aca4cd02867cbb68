#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"

// The splash page: the loading picture with a status line in front while the page runs one
// loading step per visit and reopens itself when the step is done, ending on home (or on the
// sign-up page when there is no account yet).
namespace GamePages {

enum class LoadingStep {
    SignUp,
    Player,
    Content,
    Store,
    Images,
    Finish,
    UnreadableUser,
    NoSpace,
    NoAccess
};

// The step this visit runs, decided afresh from the player record, the content record and the
// run's flags. With no player record it reads the local user row into user::stored_user; a user
// database that cannot be read stops the chain on a box that offers to start anew, and a disk
// that is full or cannot be written (then or while the content is stored) on one that offers
// to retry.
LoadingStep ChooseLoadingStep();

// Where the chain ends: new_user without a player record or with an empty user name, else home.
std::string LoadingTarget();

// The wait before the next content fetch after that many failed ones in a row: none at first,
// then 2 s, doubling up to 30 s.
double ContentRetryDelayMs(int failures);

// How the steps hand the chain on. The splash reopens itself for every visit; a router that
// runs the later steps within the page on show hands them on differently.
struct LoadingDriver {
    // After a player, content or store step: the next visit, with these params (its status).
    std::function<void(nlohmann::json params)> handOn;
    // After the image step: a new visit built anew.
    std::function<void(nlohmann::json params)> reopen;
    // A failed content fetch, given the reply; none: the next visit fetches again after a wait.
    std::function<void(const nlohmann::json& reply)> contentFailed;
};

// What the step does; the params are the visit's own.
std::function<void()> LoadingStepAction(LoadingStep step, const nlohmann::json& params,
                                        const LoadingDriver& driver);

// The finishing visit's first work: the loading picture and the activity indicator go.
void EndLoadingPicture();

PageGroup splash(const PageParams& params);

}  // namespace GamePages
