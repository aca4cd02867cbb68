/*
 * Holds the app-wide settings record and empties it on reset.
 */
#include "runtime/appstate.hpp"

nlohmann::json appstate = nlohmann::json::object();

void resetAppstate() {
    appstate = nlohmann::json::object();
}
