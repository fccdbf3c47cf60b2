#pragma once
// Where usage events go. AnalyticsService builds every event and checks the user's
// switch; a sink only stores and delivers what it is handed, and stops at once when
// collection is switched off.
//
// HttpAnalyticsSink, the Linux sink, posts events as JSON to a collector address from the
// configuration ("ANALYTICS_URL"), in batches, retrying failed deliveries with a growing
// delay. It sends nothing without a usable address (HTTPS, or HTTP to this machine only)
// and nothing while collection is off; switching collection off drops what is queued.
// Request body:  {"events": [{"name": "...", "time": "2026-01-01T12:00:00Z", "params": {...}}]}
// ("params" only for events that have parameters). It lives on the GUI thread.

#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <map>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace zavoro::services {

using AnalyticsValue = std::variant<QString, qint64, bool>;
using AnalyticsParameters = std::map<QString, AnalyticsValue>;

struct AnalyticsEvent {
    QString name;
    std::optional<AnalyticsParameters> parameters; // none for events without parameters
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void logEvent(const AnalyticsEvent& event) = 0;
};

class HttpAnalyticsSink final : public QObject, public AnalyticsSink {
    Q_OBJECT
public:
    struct Options {
        int maxBatchSize = 20;         // events per request
        int flushDelayMs = 10'000;     // how long a partial batch waits for company
        int maxQueued = 500;           // beyond this the oldest events are dropped
        int maxAttempts = 5;           // deliveries of one batch before it is dropped
        int firstRetryDelayMs = 2'000; // doubled after every failed attempt
        int requestTimeoutMs = 15'000;
    };

    // Collection starts off; the launch sequence switches it on when the user allows it.
    explicit HttpAnalyticsSink(const QString& collectorURL, QObject* parent = nullptr);
    HttpAnalyticsSink(const QString& collectorURL, Options options, QObject* parent = nullptr);
    ~HttpAnalyticsSink() override;

    void setCollectionEnabled(bool enabled) override;
    void logEvent(const AnalyticsEvent& event) override;

    // True when the address is usable; otherwise every event is dropped.
    bool isConfigured() const { return url_.has_value(); }
    bool isCollecting() const { return collecting_; }
    int queuedCount() const { return static_cast<int>(queue_.size()); }
    bool isSending() const { return reply_ != nullptr; }
    // Sends the queued events now instead of waiting for the batch delay.
    void flush();

signals:
    void batchDelivered(int eventCount);
    void batchDropped(int eventCount);

private:
    struct Pending {
        AnalyticsEvent event;
        QString time;
    };
    void sendNext();
    void finished();
    void scheduleRetry();

    std::optional<QUrl> url_;
    Options options_;
    bool collecting_ = false;
    std::deque<Pending> queue_;
    int inFlight_ = 0; // events at the front of queue_ that the current request carries
    int attempts_ = 0;
    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;
    QTimer* timer_;
};

} // namespace zavoro::services
