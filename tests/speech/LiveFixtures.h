#pragma once
// Stand-ins for the live parts of speech following: a scripted live recogniser whose word
// stream the test plays (no one speaks into a microphone here), and a virtual clock.

#include "core/Scheduler.h"
#include "speech/LiveSpeechRecognizer.h"

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace zavoro::test {

// What the scripted recognisers of one test share: how starts go, what was started.
struct ScriptedLiveSpeech {
    bool startFails = false;
    int starts = 0;
    int stops = 0;
    QStringList lastContextualStrings;
    speech::LiveResultHandler handler; // of the running recogniser, empty when none

    // Plays a partial result: the words so far, each with confidence 1.
    void hear(const QString& words) {
        speech::LiveResult r;
        r.formattedText = words;
        for (const QString& w : words.split(' ', Qt::SkipEmptyParts))
            r.words.push_back({w, 1.0f});
        if (handler) handler(r, std::nullopt);
    }
    void fail() {
        if (handler) handler(std::nullopt, QStringLiteral("recogniser error"));
    }

    speech::LiveRecognizerFactory factory() {
        return [this](const QString& locale) -> std::unique_ptr<speech::LiveSpeechRecognizer> {
            if (!locale.startsWith(QLatin1String("en"))) return nullptr;
            return std::make_unique<Recognizer>(*this);
        };
    }

private:
    class Recognizer final : public speech::LiveSpeechRecognizer {
    public:
        explicit Recognizer(ScriptedLiveSpeech& shared) : s_(shared) {}
        bool isAvailable() const override { return true; }
        void start(const QStringList& strings, speech::LiveResultHandler handler,
                   std::function<void(core::Expected<void, QString>)> started) override {
            ++s_.starts;
            s_.lastContextualStrings = strings;
            if (s_.startFails) return started(core::unexpected(QStringLiteral("no input")));
            s_.handler = std::move(handler);
            started({});
        }
        void stop() override {
            ++s_.stops;
            s_.handler = {};
        }

    private:
        ScriptedLiveSpeech& s_;
    };
};

// Runs scheduled tasks when the test moves time forward.
class VirtualClock final : public core::Scheduler {
public:
    void schedule(double seconds, std::function<void()> task) override {
        delays.push_back(seconds);
        tasks_.emplace(std::make_pair(now_ + seconds, seq_++), std::move(task));
    }
    void advance(double seconds) {
        const double until = now_ + seconds;
        while (!tasks_.empty() && tasks_.begin()->first.first <= until + 1e-9) {
            auto it = tasks_.begin();
            now_ = it->first.first;
            auto task = std::move(it->second);
            tasks_.erase(it);
            task();
        }
        now_ = until;
    }
    std::size_t pending() const { return tasks_.size(); }
    std::vector<double> delays;

private:
    double now_ = 0;
    long seq_ = 0;
    std::map<std::pair<double, long>, std::function<void()>> tasks_;
};

} // namespace zavoro::test
