#pragma once

namespace app {

// A page of the native stand-ins for people to look at: a focused text field, a secure field,
// a text box, a web view panel and an alert in front.
void buildNativeDemo();

}  // namespace app
