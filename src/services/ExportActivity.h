#pragma once
// How many exports run in this process. Each editor counts its run in when it starts and out
// once its worker has stopped (a cancelled run counts until then); what must not remove
// project files meanwhile (Clear All Data) follows isExporting. Lives on the GUI thread.

#include <QObject>

namespace zavoro::services {

class ExportActivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isExporting() const { return running_ > 0; }
    int running() const { return running_; }
    void exportStarted();
    // Once for each exportStarted().
    void exportEnded();

signals:
    void isExportingChanged(bool exporting);

private:
    int running_ = 0;
};

} // namespace zavoro::services
