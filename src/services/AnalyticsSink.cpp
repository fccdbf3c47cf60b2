/*
 * Keeps events in one queue and delivers them from its front, one request at a time. logEvent()
 * appends a time-stamped event and starts a single-shot timer, whose timeout runs sendNext() to
 * post a batch. The batch stays queued until finished() sees the answer, then it is erased, or
 * left in place while scheduleRetry() arms the same timer. A set reply_ means a request is out and
 * blocks a second one, inFlight_ counts the front events it carries, and attempts_ counts failures
 * in a row.
 */
#include "services/AnalyticsSink.h"

#include "services/SecureAddress.h"

#include "core/JsonCoding.h"
#include "core/Log.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zavoro::services {

namespace {

// HTTPS anywhere; plain HTTP only to this machine (a local collector or relay).
std::optional<QUrl> collectorAddress(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // Strict parsing refuses a malformed address instead of repairing it into one nobody
    // configured.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        core::logLine(
            QStringLiteral("The analytics collector address is not a valid URL; no usage data is sent"));
        return std::nullopt;
    }
    if (isSecureAddress(url)) return url;
    core::logLine(QStringLiteral("The analytics collector address must use HTTPS; no usage data is sent"));
    return std::nullopt;
}

// The last branch assumes bool, so a fourth type in AnalyticsValue needs its own branch here or
// std::get throws.
nlohmann::json encode(const AnalyticsValue& v) {
    if (auto s = std::get_if<QString>(&v)) return s->toStdString();
    if (auto i = std::get_if<qint64>(&v)) return *i;
    return std::get<bool>(v);
}

bool retryable(QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) return true; // no answer: the network or the collector is away
    // Request timeout, rate limiting and server errors may pass with time. Another status, such as
    // 400, would meet the same batch again, so it counts as final.
    return status == 408 || status == 429 || status >= 500;
}

} // namespace

HttpAnalyticsSink::HttpAnalyticsSink(const QString& collectorURL, QObject* parent)
    : HttpAnalyticsSink(collectorURL, Options{}, parent) {}

HttpAnalyticsSink::HttpAnalyticsSink(const QString& collectorURL, Options options, QObject* parent)
    : QObject(parent), url_(collectorAddress(collectorURL)), options_(options),
      network_(new QNetworkAccessManager(this)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &HttpAnalyticsSink::sendNext);
}

HttpAnalyticsSink::~HttpAnalyticsSink() {
    if (reply_) {
        // abort() emits finished() at once, so the connection has to go first or the slot would
        // run on an object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void HttpAnalyticsSink::setCollectionEnabled(bool enabled) {
    collecting_ = enabled;
    if (enabled) {
        if (!queue_.empty() && !reply_ && !timer_->isActive()) timer_->start(options_.flushDelayMs);
        return;
    }
    // Off means off: nothing queued is kept and nothing more leaves.
    timer_->stop();
    queue_.clear();
    // With the queue emptied, a leftover count would make the next erase in logEvent() or
    // finished() reach past its end.
    inFlight_ = 0;
    attempts_ = 0;
    if (reply_) {
        QNetworkReply* r = reply_;
        reply_ = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void HttpAnalyticsSink::logEvent(const AnalyticsEvent& event) {
    if (!collecting_ || !url_) return;
    queue_.push_back(
        {event, QString::fromStdString(core::json::isoDateText(QDateTime::currentDateTimeUtc()))});
    if (static_cast<int>(queue_.size()) > options_.maxQueued) {
        // Drop the oldest event that no request carries.
        queue_.erase(queue_.begin() + inFlight_);
        emit batchDropped(1);
    }
    if (reply_) return;
    // A full batch goes out at once only when nothing has failed; during a retry wait the running
    // timer is left alone, so new events cannot cut the delay short.
    if (static_cast<int>(queue_.size()) >= options_.maxBatchSize && attempts_ == 0)
        timer_->start(0);
    else if (!timer_->isActive())
        timer_->start(options_.flushDelayMs);
}

void HttpAnalyticsSink::flush() {
    // During a retry wait this sends early, and the failures counted so far still stand.
    if (reply_ || queue_.empty()) return;
    timer_->stop();
    sendNext();
}

void HttpAnalyticsSink::sendNext() {
    if (!collecting_ || !url_ || reply_ || queue_.empty()) return;
    // 50 queued events go out as 20, 20 and 10; the lower bound of 1 keeps a batch size of zero or
    // less from posting empty requests. A retry counts afresh, so it may also carry events that
    // arrived since the failure.
    inFlight_ = std::min(static_cast<int>(queue_.size()), std::max(1, options_.maxBatchSize));
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < inFlight_; ++i) {
        const Pending& p = queue_[static_cast<std::size_t>(i)];
        nlohmann::json e = {{"name", p.event.name.toStdString()}, {"time", p.time.toStdString()}};
        if (p.event.parameters) {
            nlohmann::json params = nlohmann::json::object();
            for (const auto& [key, value] : *p.event.parameters)
                params[key.toStdString()] = encode(value);
            e["params"] = std::move(params);
        }
        events.push_back(std::move(e));
    }
    const nlohmann::json body = {{"events", std::move(events)}};
    QNetworkRequest request(*url_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(options_.requestTimeoutMs);
    reply_ = network_->post(request, QByteArray::fromStdString(body.dump()));
    connect(reply_, &QNetworkReply::finished, this, &HttpAnalyticsSink::finished);
}

void HttpAnalyticsSink::finished() {
    QNetworkReply* reply = reply_;
    // Cleared before anything else so the sink counts as idle again and the timer started below
    // can send.
    reply_ = nullptr;
    if (!reply) return;
    // Deletion waits for the event loop because this slot runs inside the reply's own signal and
    // still reads its error and status.
    reply->deleteLater();
    const int carried = inFlight_;
    inFlight_ = 0;
    if (reply->error() == QNetworkReply::NoError) {
        queue_.erase(queue_.begin(), queue_.begin() + carried);
        attempts_ = 0;
        emit batchDelivered(carried);
        if (!queue_.empty())
            timer_->start(static_cast<int>(queue_.size()) >= options_.maxBatchSize ? 0
                                                                                   : options_.flushDelayMs);
        return;
    }
    ++attempts_;
    if (!retryable(reply) || attempts_ >= options_.maxAttempts) {
        // Neither the address nor the error text goes to the log: both may carry secrets.
        core::logLine(QStringLiteral("Usage data could not be delivered; a batch of events was dropped"));
        queue_.erase(queue_.begin(), queue_.begin() + carried);
        attempts_ = 0;
        emit batchDropped(carried);
        if (!queue_.empty()) timer_->start(options_.flushDelayMs);
        return;
    }
    scheduleRetry();
}

void HttpAnalyticsSink::scheduleRetry() {
    // With the default 2,000 ms the waits are 2, 4, 8 and 16 seconds, and the fifth failure drops
    // the batch. Under larger limits the shift stops at 8 and the wait at 300,000 ms.
    const qint64 delay = static_cast<qint64>(options_.firstRetryDelayMs) << std::min(attempts_ - 1, 8);
    timer_->start(static_cast<int>(std::min<qint64>(delay, 300'000)));
}

} // namespace zavoro::services
