#pragma once
// A streaming recogniser that listens to the microphone and reports, while the user
// speaks, the whole utterance recognised so far with its words. The backend here is
// pocketsphinx fed from the sound server's default source on a capture thread; the
// contextual strings given at the start are the words and phrases it expects.

#include "core/Expected.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::speech {

struct LiveWord {
    QString text;
    float confidence = 1; // 0 to 1
};

struct LiveResult {
    QString formattedText;
    std::vector<LiveWord> words;
};

// Called on the GUI thread with a result, or with an error (the run has then ended).
using LiveResultHandler = std::function<void(std::optional<LiveResult>, std::optional<QString> error)>;

class LiveSpeechRecognizer {
public:
    virtual ~LiveSpeechRecognizer() = default;
    virtual bool isAvailable() const = 0;
    // Starts listening; `started` is called once on the GUI thread, with what failed when
    // the model cannot be loaded or the input cannot be opened in a usable format (or the
    // run was stopped first). `contextualStrings` are words and phrases likely to be spoken.
    virtual void start(const QStringList& contextualStrings, LiveResultHandler handler,
                       std::function<void(core::Expected<void, QString>)> started) = 0;
    // Ends the run; no handler call follows.
    virtual void stop() = 0;
};

// The recogniser for a locale identifier, or none when there is none for it.
using LiveRecognizerFactory = std::function<std::unique_ptr<LiveSpeechRecognizer>(const QString& localeId)>;

std::unique_ptr<LiveSpeechRecognizer> makeSphinxLiveRecognizer(const QString& localeId);

} // namespace zavoro::speech
