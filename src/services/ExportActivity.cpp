#include "services/ExportActivity.h"

namespace zavoro::services {

void ExportActivity::exportStarted() {
    if (++running_ == 1) emit isExportingChanged(true);
}

void ExportActivity::exportEnded() {
    if (running_ == 0) return;
    if (--running_ == 0) emit isExportingChanged(false);
}

} // namespace zavoro::services
