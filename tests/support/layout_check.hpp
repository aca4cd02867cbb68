#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/sdl/offscreen.hpp"

namespace testsupport {

// What a player reading the screen at a glance would stumble on, found in a screen's record
// (engine::layout::describeScreen) and, for contrast, the pixels drawn of it:
//   "off screen"     a text or control not inside the screen (rows of a list may scroll out of
//                    it upwards and downwards);
//   "under band"     a text under the menu bar, the top bar or a strip, unless a list scrolls it
//                    there;
//   "above veil"     a band drawn over a modal's dimming veil;
//   "overlap"        two texts overlapping by more than a pixel;
//   "off picture"    a text running off the button or panel under it or onto its side edges
//                    (the front-most picture under its centre, as tall as the text and smaller
//                    than the screen);
//   "contrast"       the text's colour against what is drawn under it below 3:1, or below 4.5:1
//                    under size 14.
// Everything drawn before a modal lies under its veil, and a text wholly under an opaque picture
// drawn after it is covered: neither is checked. Each finding names the
// page, the object and the rule; the table of exceptions in layout_check.cpp holds those a
// layout keeps on purpose, each with its reason.
std::vector<std::string> layoutFindings(const nlohmann::json& screen,
                                        const engine::sdl::Pixels* pixels = nullptr);

// The record and the pixels of the screen a script's "dump" and "screenshot" wrote.
std::vector<std::string> layoutFindingsOfShot(const std::string& dumpFile,
                                              const std::string& pngFile);

}  // namespace testsupport
