#pragma once
// Tells when a capture source of the sound server appears or goes (a microphone plugged in
// or out). The calls come on the watch's own thread; the watch stops when destroyed.

#include "core/Expected.h"

#include <QString>

#include <functional>
#include <memory>

namespace zavoro::platform::pulse {

class SourceWatch {
public:
    virtual ~SourceWatch() = default;
};

core::Expected<std::unique_ptr<SourceWatch>, QString> watchPulseSources(std::function<void()> onChange);

} // namespace zavoro::platform::pulse
