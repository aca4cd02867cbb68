#pragma once

#include <string>

// The device id signs the device in to its account. Besides the device-id file, the id the server
// last accepted is kept in protected storage: it puts a lost or damaged file right, and tells a
// device that lost its id from an account the server no longer has.

// Start-up: the device's id, with the accepted one put back when the file lost or changed it.
std::string restoredDeviceId();

// The server accepted the id: it becomes the one kept.
void keepAcceptedDeviceId(const std::string& id);

// True when the server accepted this id from this device before.
bool isAcceptedDeviceId(const std::string& id);
