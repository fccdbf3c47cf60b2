/*
 * Runs speech recognition on a worker thread and hands its outcome to the GUI thread through
 * queued calls. Each start() creates a fresh flag shared by the worker and its queued results;
 * stop() clears it, which ends the capture loop and silences results still waiting in the queue.
 * The worker uses copies of the model, handler and strings, not the recogniser object itself.
 */
#include "speech/LiveSpeechRecognizer.h"

#include "platform/pulse/CaptureStream.h"
#include "platform/sphinx/SphinxDecoder.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <thread>

namespace zavoro::speech {

namespace {

namespace sphinx = platform::sphinx;

// The most recent stretch of speech handed on with each result.
constexpr std::size_t recentWords = 24;

// Captures on its own thread; each changed partial result is handed to the GUI thread.
class SphinxLiveRecognizer final : public LiveSpeechRecognizer {
public:
    explicit SphinxLiveRecognizer(sphinx::ModelFiles model) : model_(std::move(model)) {}
    ~SphinxLiveRecognizer() override { stop(); }

    bool isAvailable() const override { return true; }

    void start(const QStringList& contextualStrings, LiveResultHandler handler,
               std::function<void(core::Expected<void, QString>)> started) override {
        // Also needed after a run that ended by itself with an error: its thread is still
        // joinable, and assigning over a joinable std::thread terminates the program.
        stop();
        // A new flag per run keeps results left over from an earlier run silent, as their own flag
        // stays false.
        auto running = std::make_shared<std::atomic<bool>>(true);
        running_ = running;
        // The model loads and the input opens on the capture thread, not the GUI thread.
        worker_ = std::thread([running, handler = std::move(handler), started = std::move(started),
                               model = model_, contextualStrings] {
            // Unlike deliver(), this does not test the flag, so started is still called when
            // stop() came first.
            auto report = [&started](core::Expected<void, QString> outcome) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [started, outcome] { started(outcome); },
                    Qt::QueuedConnection);
            };
            auto decoder = sphinx::Decoder::create(model, contextualStrings);
            if (!decoder) return report(core::unexpected(decoder.error()));
            auto stream =
                platform::pulse::CaptureStream::open(sphinx::sampleRate, 1, QStringLiteral("Teleprompter"));
            if (!stream) return report(core::unexpected(stream.error()));
            // The flag is not read while the model loads and the input opens, so a stop() during
            // that time takes effect here.
            if (!*running) return report(core::unexpected(QStringLiteral("Listening was stopped")));
            report({});
            run(running, handler, *decoder, *stream);
        });
    }

    void stop() override {
        if (running_) *running_ = false;
        running_.reset();
        // Blocks the caller until the worker returns, so the flag must be cleared first or the
        // loop would not end. The callbacks run on the GUI thread, so calling stop() from one does
        // not make the worker join itself.
        if (worker_.joinable()) worker_.join();
    }

private:
    static void deliver(const std::shared_ptr<std::atomic<bool>>& running, const LiveResultHandler& handler,
                        std::optional<LiveResult> result, std::optional<QString> error) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [running, handler, result = std::move(result), error = std::move(error)] {
                if (*running) handler(result, error); // nothing after stop()
            },
            Qt::QueuedConnection);
    }

    static void run(const std::shared_ptr<std::atomic<bool>>& alive, const LiveResultHandler& handler,
                    sphinx::Decoder& decoder, platform::pulse::CaptureStream& stream) {
        // A tenth of a second of mono samples, which is also about how often the loop looks at the
        // flag.
        std::vector<std::int16_t> buffer(sphinx::sampleRate / 10);
        QString last;
        while (*alive) {
            if (auto read = stream.read(buffer.data(), buffer.size()); !read) {
                deliver(alive, handler, std::nullopt, read.error());
                return;
            }
            if (auto fed = decoder.process(buffer.data(), buffer.size()); !fed) {
                deliver(alive, handler, std::nullopt, fed.error());
                return;
            }
            LiveResult result;
            QStringList texts;
            for (const sphinx::Word& w : decoder.words(recentWords)) {
                result.words.push_back({w.text, w.confidence});
                texts << w.text;
            }
            result.formattedText = texts.join(QLatin1Char(' '));
            // Sends a result only when its text differs from the last one sent; a change in
            // confidence alone is not reported.
            if (result.formattedText != last && !result.words.empty()) {
                last = result.formattedText;
                deliver(alive, handler, std::move(result), std::nullopt);
            }
        }
    }

    sphinx::ModelFiles model_;
    std::shared_ptr<std::atomic<bool>> running_;
    std::thread worker_;
};

} // namespace

std::unique_ptr<LiveSpeechRecognizer> makeSphinxLiveRecognizer(const QString& localeId) {
    auto model = sphinx::modelForLocale(localeId);
    if (!model) return nullptr;
    return std::make_unique<SphinxLiveRecognizer>(*model);
}

} // namespace zavoro::speech
