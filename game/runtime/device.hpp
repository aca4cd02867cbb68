#pragma once

// The kind of device the app runs on, for the few places that lay out or report by platform.

// True on Android devices (the Kindle Fire among them).
bool isAndroid();
