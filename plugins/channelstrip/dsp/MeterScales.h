// Meter positions (0 to 1) of the channel strip's meters, in the steps of the device's meter
// displays. Stateless; any thread.
#pragma once

namespace ChannelStripMeters {

// Output level (linear peak) to one of 35 positions n/34; -63 dB and below gives 0.
double levelToMeterPosition34(double level);
// Gain (linear, at most 1) to one of 37 positions n/36 between -24 dB and 0 dB.
double gainToMeterPosition36(double gain);

} // namespace ChannelStripMeters
