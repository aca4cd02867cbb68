#pragma once

#include <string>

// The chat overlay: the game web server's message-indicator strip and chat room in two web
// views, kept in a display group of their own outside every page, and the rules for when chat
// is available. On an iPad in landscape with the split-screen setting on, the room stays open
// beside the game, which then uses the left half of the screen.
namespace Chat {

// The module's load: reads the platform and device model and fixes the strip width from
// gameWidth(); creates the empty overlay group. Start-up calls it after the configuration, tests
// through resetGameGlobals().
void load();

// Rebuilds the geometry; the views are made again by the next show (at once when not hidden).
void init(bool reorient = false);
void show();
void hide();
void refresh(bool strip, bool room);
void switch_to_chat();
void switch_to_msg_indicators();
void show_close_button();
void remove_close_button();
void toggle_indicators(bool visible);

bool is_enabled_on_platform();
bool is_supported_on_platform();
bool supports_split_screen();
bool is_split_screen();
bool is_initialized();
bool is_hidden();
bool is_displaying_chatroom();
bool is_indicator_visible();
double get_top_msg_height();

// The chat pages' addresses, every value escaped: the strip and the room as the overlay shows
// them, and the room for the web view page (the player and device only).
std::string msg_indicators_url();
std::string chatroom_url();
std::string chatroom_page_url();

}  // namespace Chat
