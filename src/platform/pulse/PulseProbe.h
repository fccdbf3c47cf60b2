#pragma once
// A quick look at the sound server's capture sources, without keeping a connection.

#include "core/Expected.h"

#include <QString>

#include <vector>

namespace zavoro::platform::pulse {

struct SourceSupport {
    bool serverReachable = false;
    int sourceCount = 0;     // every capture source, monitors of outputs included
    int microphoneCount = 0; // sources that are not monitors of an output
    QString error;           // what failed, when the server could not be asked
};

struct SourceDescription {
    QString name;           // the server's source name, the id a recorder opens
    QString description;    // what the desktop shows
    bool isMonitor = false; // the monitor of an output, not a microphone
    bool operator==(const SourceDescription&) const = default;
};

// Every capture source of the server, in the server's order.
core::Expected<std::vector<SourceDescription>, QString> listSources(int timeoutMs = 2000);

// Connects to the PulseAudio (or PipeWire-Pulse) server of this session, lists its
// sources and disconnects. Gives up after `timeoutMs`.
SourceSupport probeSources(int timeoutMs = 2000);

} // namespace zavoro::platform::pulse
