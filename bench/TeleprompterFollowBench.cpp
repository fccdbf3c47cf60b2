// How far the teleprompter follows a reader: espeak-ng reads a script with a few words
// swapped into a null sink of the sound server, the live recogniser listens to its monitor
// through the speech tracker, and the speech matcher follows. Run once with the recogniser
// ignoring the script (the anchor: general dictionary and language model only) and once
// primed with the tracker's contextual strings; prints for each the share of script words
// the follower reached, the share inside the runs it matched, and the share the recogniser
// heard exactly (the same speech decoded whole, in order), and the ratios. Needs a sound
// server (run it under scripts/with-test-services) and sox.
//
//   bench_teleprompter_follow

#include "BenchSupport.h"
#include "platform/sphinx/SphinxDecoder.h"
#include "speech/LiveSpeechRecognizer.h"
#include "speech/TeleprompterSpeechMatcher.h"
#include "speech/TeleprompterSpeechTracker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace zavoro;
using namespace zavoro::speech;

namespace {

// Made-up product names and rare words, as a script may well hold.
const QStringList script = {
    "Welcome to the spring update of Quorvantix, the planner that keeps every team in step.",
    "This season Quorvantix brings shared timelines, quicker exports and a calmer inbox.",
    "Open the Brellwick panel to see which projects need your attention today.",
    "Drag a task onto the calendar and Brellwick books the time for you.",
    "When the week is over, the summary shows what moved forward and what stalled.",
    "Thank you for watching, and see you in the next update.",
};
// What the reader says: four words differ from the script.
const QString spoken =
    "Welcome to the spring update of Quorvantix, the planner that keeps every team in step. "
    "This season Quorvantix brings shared calendars, quicker exports and a quieter inbox. "
    "Open the Brellwick panel to see which projects need your attention today. "
    "Drop a task onto the calendar and Brellwick books the time for you. "
    "When the week is over, the summary shows what moved forward and what slipped. "
    "Thank you for watching, and see you in the next update.";

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QLatin1Char(' ');
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The recogniser as it was before it took the script in: the contextual strings go unused.
class IgnoringContext final : public LiveSpeechRecognizer {
public:
    explicit IgnoringContext(std::unique_ptr<LiveSpeechRecognizer> inner) : inner_(std::move(inner)) {}
    bool isAvailable() const override { return inner_->isAvailable(); }
    void start(const QStringList&, LiveResultHandler handler,
               std::function<void(core::Expected<void, QString>)> started) override {
        inner_->start({}, std::move(handler), std::move(started));
    }
    void stop() override { inner_->stop(); }

private:
    std::unique_ptr<LiveSpeechRecognizer> inner_;
};

struct Reach {
    bool ok = false;
    int words = 0;   // script words up to the matcher's cursor
    int matched = 0; // script words inside the runs the matcher took
};

Reach follow(const std::vector<ScriptSegment>& segments, const QString& wav, const QString& sink,
             bool useScript) {
    LiveRecognizerFactory factory =
        [useScript](const QString& locale) -> std::unique_ptr<LiveSpeechRecognizer> {
        auto recognizer = makeSphinxLiveRecognizer(locale);
        if (!recognizer || useScript) return recognizer;
        return std::make_unique<IgnoringContext>(std::move(recognizer));
    };
    TeleprompterSpeechTracker tracker(factory, SpeechPermissions{});
    TeleprompterSpeechMatcher matcher(segments, 0);
    std::vector<bool> inRun(matcher.wordEntries().size());
    Reach reach;
    std::optional<bool> running;
    tracker.start(
        QStringLiteral("en-US"), segments,
        [&](const QString& text) {
            // The run the matcher is about to take, found as it finds it.
            const QStringList words = TeleprompterSpeechMatcher::normalizedWords(text);
            if (words.size() >= 2) {
                auto run = matcher.findWordMatch(words, 2, 0);
                if (!run) run = matcher.findWordMatch(words, 1, 3);
                for (int i = run ? run->index : 0; run && i < run->index + run->count; ++i)
                    inRun[std::size_t(i)] = true;
            }
            matcher.matchRecognizedText(text);
        },
        [] {}, [&](bool r) { running = r; });
    if (!waitUntil([&] { return running.has_value(); }, 60000) || !*running) return reach;
    if (run(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink, wav}).isEmpty()) return reach;
    // Let the recogniser catch up with the end of the speech.
    const int target = int(matcher.wordEntries().size());
    waitUntil([&] { return matcher.recognizedWordCursor() >= target; }, 8000);
    tracker.stop();
    reach.ok = true;
    reach.words = matcher.recognizedWordCursor();
    reach.matched = int(std::count(inRun.begin(), inRun.end(), true));
    return reach;
}

// 16 kHz mono samples of a sound file, resampled by sox.
std::vector<std::int16_t> samplesOf(const QString& wav, const QString& raw) {
    if (run(QStringLiteral("sox"),
            {wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", raw})
            .isEmpty())
        return {};
    QFile f(raw);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    std::vector<std::int16_t> samples(std::size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

// Script words the recogniser heard exactly and in order (the longest common subsequence
// of the script's words and the recognised words), or -1 when decoding failed.
int heardExactly(const std::vector<std::int16_t>& samples, const QStringList& scriptWords,
                 const QStringList& phrases) {
    auto decoder = platform::sphinx::Decoder::create(
        *platform::sphinx::modelForLocale(QStringLiteral("en-US")), phrases);
    if (!decoder || !decoder->process(samples.data(), samples.size())) return -1;
    auto words = decoder->finish();
    if (!words) return -1;
    QStringList heard;
    for (const platform::sphinx::Word& w : *words)
        heard << TeleprompterSpeechMatcher::normalizedWords(w.text);
    std::vector<int> row(std::size_t(heard.size()) + 1, 0);
    for (const QString& s : scriptWords) {
        int diagonal = 0;
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = s == heard[j - 1] ? diagonal + 1 : std::max(above, row[std::size_t(j - 1)]);
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("spoken.wav"));
    if (run(QStringLiteral("espeak-ng"), {"-v", "en-us+m3", "-s", "140", "-w", wav, spoken}).isEmpty()) {
        std::fprintf(stderr, "espeak-ng could not speak the script\n");
        return 1;
    }
    const QString sink = QStringLiteral("zavoro_bench_%1").arg(QCoreApplication::applicationPid());
    const QString module =
        run(QStringLiteral("pactl"), {"load-module", "module-null-sink", "sink_name=" + sink}).trimmed();
    if (module.isEmpty()) {
        std::fprintf(stderr, "no sound server (run under scripts/with-test-services)\n");
        return 1;
    }
    qputenv("PULSE_SOURCE", (sink + QStringLiteral(".monitor")).toUtf8());

    std::vector<ScriptSegment> segments;
    for (const QString& text : script)
        segments.push_back({QUuid::createUuid(), text});
    QStringList scriptWords;
    const TeleprompterSpeechMatcher whole(segments, 0);
    for (const TeleprompterWordEntry& e : whole.wordEntries())
        scriptWords << e.normalized;
    const int total = int(scriptWords.size());
    const auto samples = samplesOf(wav, dir.filePath(QStringLiteral("spoken.raw")));
    const int exactBefore = heardExactly(samples, scriptWords, {});
    const int exactAfter = heardExactly(samples, scriptWords,
                                        TeleprompterSpeechTracker::makeContextualStrings(segments, "en-US"));
    if (exactBefore < 0 || exactAfter < 0) {
        std::fprintf(stderr, "the speech could not be decoded (is sox installed?)\n");
        return 1;
    }

    const Reach before = follow(segments, wav, sink, false);
    const Reach after = follow(segments, wav, sink, true);
    run(QStringLiteral("pactl"), {"unload-module", module});
    if (!before.ok || !after.ok) {
        std::fprintf(stderr, "the recogniser could not listen\n");
        return 1;
    }
    auto percent = [total](int words) { return 100.0 * words / total; };
    auto ratio = [](int given, int ignored) { return ignored > 0 ? double(given) / ignored : double(given); };
    std::printf("script: %d words, read with 4 of them swapped\n", total);
    std::printf("                         reached      in matched runs  heard exactly\n");
    std::printf("script ignored (anchor): %3d (%3.0f %%)  %3d (%3.0f %%)     %3d (%3.0f %%)\n", before.words,
                percent(before.words), before.matched, percent(before.matched), exactBefore,
                percent(exactBefore));
    std::printf("script given:            %3d (%3.0f %%)  %3d (%3.0f %%)     %3d (%3.0f %%)\n", after.words,
                percent(after.words), after.matched, percent(after.matched), exactAfter, percent(exactAfter));
    std::printf("ratio (given / ignored): %.2f         %.2f             %.2f\n",
                ratio(after.words, before.words), ratio(after.matched, before.matched),
                ratio(exactAfter, exactBefore));
    return 0;
}
