/*
 * Recognises speech with pocketsphinx on a worker thread. recognize() queues recognizeFile() on
 * the object's own pool; that decodes the whole file, feeds the decoder in blocks and turns its
 * words into a result. The outcome travels back as an event queued to the application object. A
 * shared atomic flag links cancel() on one thread with the loop on the other.
 */
#include "speech/SpeechRecognizer.h"

#include "platform/sphinx/SphinxDecoder.h"
#include "speech/SpeechAudio.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThreadPool>

namespace zavoro::speech {

namespace {

namespace sphinx = platform::sphinx;

RecognitionOutcome recognizeFile(const QString& path, const sphinx::ModelFiles& model,
                                 const std::atomic<bool>& cancelled) {
    auto samples = decodeSpeechAudio(path);
    if (!samples) return core::unexpected(samples.error());
    auto decoder = sphinx::Decoder::create(model);
    if (!decoder) return core::unexpected(SpeechFailure::other(decoder.error()));
    constexpr std::size_t block = speechSampleRate; // one second at a time
    // The last block may be shorter: 40000 samples go in as 16000, 16000 and 8000.
    for (std::size_t at = 0; at < samples->size(); at += block) {
        // The flag is looked at only between blocks, so a cancel during audio decoding or model
        // loading takes effect once those are done.
        if (cancelled)
            return core::unexpected(SpeechFailure::other(QStringLiteral("Recognition was cancelled")));
        auto fed = decoder->process(samples->data() + at, std::min(block, samples->size() - at));
        if (!fed) return core::unexpected(SpeechFailure::other(fed.error()));
    }
    auto words = decoder->finish();
    if (!words) return core::unexpected(SpeechFailure::other(words.error()));
    RecognitionResult result;
    QStringList texts;
    for (const sphinx::Word& w : *words) {
        // The decoder gives start and end, the result holds start and duration: 1.2 to 1.5 becomes
        // 1.2 and 0.3.
        result.words.push_back({w.text, w.start, w.end - w.start, w.confidence});
        texts << w.text;
    }
    result.formattedText = texts.join(QLatin1Char(' '));
    return result;
}

class SphinxRecognizer final : public SpeechRecognizer {
public:
    SphinxRecognizer(QString locale, sphinx::ModelFiles model)
        : locale_(std::move(locale)), model_(std::move(model)) {}
    // Raises the flag first so that the wait lasts about one block rather than the rest of the
    // file. An outcome already queued is still delivered afterwards, so `done` must not rely on
    // this object.
    ~SphinxRecognizer() override {
        cancel();
        pool_.waitForDone();
    }

    bool isAvailable() const override { return true; }
    QString localeIdentifier() const override { return locale_; }

    void recognize(const QString& audioPath, std::function<void(RecognitionOutcome)> done) override {
        // A fresh flag for each run: cancelling one run cannot stop a later one. The worker shares
        // ownership, so the flag stays alive when current_ is replaced.
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        current_ = cancelled;
        pool_.start([path = audioPath, model = model_, cancelled, done = std::move(done)]() mutable {
            RecognitionOutcome outcome = recognizeFile(path, model, *cancelled);
            // Answered on the GUI thread, also when the recogniser was replaced meanwhile.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [done = std::move(done), outcome = std::move(outcome)]() mutable {
                    done(std::move(outcome));
                },
                Qt::QueuedConnection);
        });
    }

    void cancel() override {
        if (current_) *current_ = true;
    }

private:
    QString locale_;
    sphinx::ModelFiles model_;
    std::shared_ptr<std::atomic<bool>> current_;
    QThreadPool pool_;
};

} // namespace

std::unique_ptr<SpeechRecognizer> makeSphinxRecognizer(const QString& localeId) {
    auto model = sphinx::modelForLocale(localeId);
    // No model for the locale means no recogniser, so callers must check for null.
    if (!model) return nullptr;
    return std::make_unique<SphinxRecognizer>(localeId, *model);
}

} // namespace zavoro::speech
