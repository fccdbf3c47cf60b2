#pragma once
// A quick look at the sound server's capture sources, without keeping a connection.

#include <QString>

namespace zavoro::platform::pulse {

struct SourceSupport {
    bool serverReachable = false;
    int sourceCount = 0;     // every capture source, monitors of outputs included
    int microphoneCount = 0; // sources that are not monitors of an output
    QString error;           // what failed, when the server could not be asked
};

// Connects to the PulseAudio (or PipeWire-Pulse) server of this session, lists its
// sources and disconnects. Gives up after `timeoutMs`.
SourceSupport probeSources(int timeoutMs = 2000);

} // namespace zavoro::platform::pulse
