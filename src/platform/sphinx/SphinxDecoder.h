#pragma once
// Speech recognition with pocketsphinx and its packaged acoustic and language model.
// One decoder is one stream of 16 kHz mono 16-bit audio, cut into utterances at pauses;
// it gives the recognised words with stream-wide times and confidences. A decoder blocks
// while it decodes and belongs to one thread at a time.
//
// A decoder can be told which words and phrases to expect (a script being read): words the
// dictionary lacks are added with pronunciations made from their spelling, and a small
// language model of the phrases is mixed with the general one, so that the phrases and
// their word orders are favoured while other speech is still recognised.

#include "core/Expected.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::platform::sphinx {

inline constexpr int sampleRate = 16000;

struct ModelFiles {
    QString acousticModel; // folder
    QString languageModel; // .lm.bin
    QString dictionary;    // .dict
};

// The packaged model for a locale identifier ("en-US"): the English model serves every
// "en" locale; none for other languages or when the model is not installed.
std::optional<ModelFiles> modelForLocale(const QString& localeId);

struct Word {
    QString text;         // the dictionary word, without its pronunciation variant mark
    double start = 0;     // seconds from the start of the stream
    double end = 0;       // seconds
    float confidence = 1; // posterior probability, 0 to 1 (1 while an utterance is open)
};

class Decoder {
public:
    // `expectedPhrases`: words and phrases likely to be spoken, lower case, words separated
    // by spaces. Without them (or should they not be taken in) the general model decodes alone.
    static core::Expected<Decoder, QString> create(const ModelFiles& model,
                                                   const QStringList& expectedPhrases = {});
    ~Decoder();
    Decoder(Decoder&&) noexcept;
    Decoder& operator=(Decoder&&) noexcept;

    // Feeds samples; an utterance that a pause ends is decoded at once.
    core::Expected<void, QString> process(const std::int16_t* samples, std::size_t count);
    // The last `limit` words so far: those of finished utterances, then the open
    // utterance's best guess.
    std::vector<Word> words(std::size_t limit = SIZE_MAX) const;
    // Ends the open utterance and gives every word of the stream.
    core::Expected<std::vector<Word>, QString> finish();

private:
    struct Impl;
    explicit Decoder(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::sphinx
