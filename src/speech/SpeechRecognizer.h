#pragma once
// The second transcription engine: a recogniser for one locale that turns an audio file
// into words. The one backend here is pocketsphinx with its packaged English model, run
// on a worker thread; other languages have no recogniser.

#include "core/Expected.h"
#include "speech/Transcription.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace zavoro::speech {

struct RecognitionResult {
    QString formattedText; // the whole text
    std::vector<RecognizedWord> words;
};

using RecognitionOutcome = core::Expected<RecognitionResult, SpeechFailure>;

class SpeechRecognizer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;
    virtual QString localeIdentifier() const = 0;
    // Starts recognising the file; `done` is called once on this object's thread, with the
    // final result or the error (also after cancel()).
    virtual void recognize(const QString& audioPath, std::function<void(RecognitionOutcome)> done) = 0;
    // Stops the running recognition, if any.
    virtual void cancel() = 0;
};

// Makes the recogniser for a locale identifier, or none when there is none for it.
using RecognizerFactory = std::function<std::unique_ptr<SpeechRecognizer>(const QString& localeId)>;

// The pocketsphinx recogniser of an "en" locale; none for other locales or without the model.
std::unique_ptr<SpeechRecognizer> makeSphinxRecognizer(const QString& localeId);

} // namespace zavoro::speech
