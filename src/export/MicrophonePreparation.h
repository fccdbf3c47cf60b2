#pragma once
// The microphone recording re-channelled and cleaned as the export options ask, through the
// offline clean-up service (key prefix "export-" + the recording's file name). Blocking:
// called from the export's worker thread.

#include "export/ExportConfiguration.h"

#include <optional>

namespace zavoro::exporting {

struct PreparedMicrophone {
    std::optional<QString> path; // the prepared copy; none when nothing applies or it failed
    bool failed = false;         // processing was asked for and failed: the raw recording is used
};

PreparedMicrophone prepareMicrophoneAudio(const std::optional<QString>& microphone,
                                          const ExportConfiguration& configuration,
                                          media::AudioCleanupService& cleanup);

} // namespace zavoro::exporting
