/*
 * Runs one live recogniser at a time and passes on what it hears. A start goes through the
 * microphone permission, the speech permission and the making of the recogniser, each step
 * answering through a callback. The generation number ties those answers to their start, so one
 * overtaken by a later start or stop reports false. Results are cut down to their latest words
 * before they reach the owner, and errors are passed on only while no stop is in force.
 */
#include "speech/TeleprompterSpeechTracker.h"

#include "services/PermissionService.h"
#include "speech/TextFolding.h"

#include <QPointer>

#include <set>

namespace zavoro::speech {

namespace {

// The script is read in order, so its early segments fill this list first.
constexpr int maxContextualStrings = 180;
constexpr int wordsPerSegment = 12;
constexpr std::size_t recentSegments = 12;

} // namespace

// Any status but granted counts as a refusal. The speech member is left empty, which makes that
// request succeed at once.
SpeechPermissions SpeechPermissions::from(services::PermissionService& service) {
    return {[&service](std::function<void(bool)> done) {
                service.requestMicrophonePermission(
                    [done = std::move(done)](services::PermissionStatus status) {
                        done(status == services::PermissionStatus::granted);
                    });
            },
            {}};
}

TeleprompterSpeechTracker::TeleprompterSpeechTracker(LiveRecognizerFactory recognizers,
                                                     SpeechPermissions permissions, QObject* parent)
    : QObject(parent), recognizers_(std::move(recognizers)), permissions_(std::move(permissions)) {}

TeleprompterSpeechTracker::~TeleprompterSpeechTracker() {
    stop();
}

void TeleprompterSpeechTracker::requestMicrophonePermission(std::function<void(bool)> done) const {
    if (permissions_.microphone) return permissions_.microphone(std::move(done));
    done(true);
}

void TeleprompterSpeechTracker::requestSpeechPermission(std::function<void(bool)> done) const {
    if (permissions_.speech) return permissions_.speech(std::move(done));
    done(true); // the local recogniser needs no authorisation
}

void TeleprompterSpeechTracker::start(const QString& localeId, const std::vector<ScriptSegment>& segments,
                                      std::function<void(QString)> onResult, std::function<void()> onStop,
                                      std::function<void(bool)> done) {
    stop();
    // Must follow the stop() above, which sets the flag; left set, it would silence the report of
    // an error in the new run.
    isStopping_ = false;
    const quint64 generation = ++generation_;
    QPointer<TeleprompterSpeechTracker> self(this);
    // The pointer is tested first because the tracker may be gone by the time an answer comes; in
    // that case only `done` may be touched.
    auto current = [self, generation] { return self && self->generation_ == generation; };
    requestMicrophonePermission([=, this](bool microphone) {
        if (!current() || !microphone) return done(false);
        requestSpeechPermission([=, this](bool speech) {
            if (!current() || !speech) return done(false);
            auto recognizer = recognizers_ ? recognizers_(localeId) : nullptr;
            if (!recognizer || !recognizer->isAvailable()) return done(false);
            // The callbacks and the recogniser are in place before it starts, so a result arriving
            // during the start finds them.
            onResult_ = onResult;
            onStop_ = onStop;
            recognizer_ = std::move(recognizer);
            recognizer_->start(
                makeContextualStrings(segments, localeId),
                [self](std::optional<LiveResult> result, std::optional<QString> error) {
                    if (self) self->handleRecognitionResult(result, error);
                },
                [=](core::Expected<void, QString> started) {
                    if (!current()) return done(false);
                    if (!started) {
                        self->stop();
                        return done(false); // the failure is not reported further
                    }
                    done(true);
                });
        });
    });
}

void TeleprompterSpeechTracker::stop() {
    // Set before the recogniser is told to stop, so that an error it sends while ending does not
    // look like a stop of its own and make the owner restart.
    isStopping_ = true;
    ++generation_;
    if (recognizer_) {
        recognizer_->stop();
        recognizer_.reset();
    }
}

void TeleprompterSpeechTracker::handleRecognitionResult(const std::optional<LiveResult>& result,
                                                        const std::optional<QString>& error) {
    if (result) {
        const QString whole = result->formattedText.trimmed();
        if (whole.isEmpty()) return;
        // Of 20 words, those from index 8 on are kept, the last 12.
        const std::size_t from =
            result->words.size() > recentSegments ? result->words.size() - recentSegments : 0;
        QStringList kept;
        for (std::size_t i = from; i < result->words.size(); ++i) {
            const LiveWord& w = result->words[i];
            // A very doubtful word is dropped only if it is also 1 or 2 characters long.
            if (w.confidence >= 0.12f || w.text.size() > 2) kept << w.text;
        }
        const QString joined = kept.join(QLatin1Char(' '));
        // If filtering leaves next to nothing, or the result lists no words, the full text is
        // handed on instead.
        if (onResult_) onResult_(joined.size() >= 3 ? joined : whole);
    }
    if (error && !isStopping_ && onStop_) onStop_();
}

QStringList TeleprompterSpeechTracker::makeContextualStrings(const std::vector<ScriptSegment>& segments,
                                                             const QString& /*localeId*/) {
    QStringList out;
    std::set<QString> seen;
    auto add = [&](const QString& s) {
        // Words and pairs share one set and one limit, and what comes after the limit is ignored.
        if (out.size() >= maxContextualStrings || seen.count(s)) return;
        seen.insert(s);
        out << s;
    };
    for (const ScriptSegment& segment : segments) {
        const QString folded = foldText(segment.text);
        QStringList words;
        QString word;
        for (char32_t cp : folded.toUcs4()) {
            if (isLetterOrNumber(cp)) {
                word += QString::fromUcs4(&cp, 1);
                continue;
            }
            if (word.size() >= 3) words << word;
            word.clear();
        }
        // A word that runs to the end of the text has no separator after it to add it in the loop.
        if (word.size() >= 3) words << word;
        for (int i = 0; i < words.size() && i < wordsPerSegment; ++i)
            add(words[i]);
        // Short words are already gone, so "walk to school" yields the pair "walk school". Pairs
        // are not held to the 12 words: a segment of 14 different words can give 12 words and 13
        // pairs.
        for (int i = 0; i + 1 < words.size(); ++i)
            add(words[i] + QLatin1Char(' ') + words[i + 1]);
        if (out.size() >= maxContextualStrings) break;
    }
    return out;
}

} // namespace zavoro::speech
