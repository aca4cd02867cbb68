#pragma once

#include <string>

// The framework's offer-wall launcher: its credentials come by app label and platform from the
// sibling apps' settings, and every start that its timer runs reaches the plug-in.
namespace carried::framework::offerwall {

// Starts the plug-in for the user 100 ms later, unless a start already ran for this id.
void init_user_id(const std::string& userId);
void show();
void reset();

}  // namespace carried::framework::offerwall
