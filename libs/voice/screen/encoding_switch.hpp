#pragma once
// The video settings' hardware-acceleration switch, read by the capture
// workers when a camera or a share starts; on until the settings say otherwise.

namespace voice::screen {

void set_hardware_encoding(bool allowed);
bool hardware_encoding();

}  // namespace voice::screen
