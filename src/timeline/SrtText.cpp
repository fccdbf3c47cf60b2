/*
 * Formats cues as SRT text and parses SRT or WebVTT text back into cues. Writing goes from
 * makeDocument through makeCue to formatTimestamp. Reading starts in read, which evens out line
 * ends, picks the dialect, cuts the text into blocks and hands the two halves of a timing line to
 * parseTimestamp. The dialect is passed down because it decides whether a time without hours is
 * valid.
 */
#include "timeline/SrtText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zavoro::timeline::srt {

namespace {

// The largest time written: beyond it a millisecond count would not fit in 64 bits.
constexpr double maxSeconds = 9.0e15;

QString twoDigits(std::int64_t v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString formatTimestamp(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Keeps the product below in range: 9.0e15 s is 9.0e18 ms, under the 64-bit limit of about
    // 9.22e18. Infinity does not get here, as the line above made it 0.
    seconds = std::min(seconds, maxSeconds);
    // Rounding once, before the split, lets a carry reach the higher fields: 59.9996 s becomes
    // 60000 ms and prints as 00:01:00,000, not as 60 seconds.
    const std::int64_t ms = std::llround(seconds * 1000.0);
    const std::int64_t hours = ms / 3'600'000;
    const std::int64_t minutes = ms / 60'000 % 60;
    const std::int64_t secs = ms / 1000 % 60;
    const std::int64_t millis = ms % 1000;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs) +
           QLatin1Char(',') + QString::number(millis).rightJustified(3, QLatin1Char('0'));
}

QString makeCue(int number, const Cue& cue) {
    return QString::number(number) + QLatin1Char('\n') + formatTimestamp(cue.startTime) +
           QStringLiteral(" --> ") + formatTimestamp(cue.endTime) + QLatin1Char('\n') + cue.text.trimmed() +
           QLatin1Char('\n');
}

QString makeDocument(const std::vector<Cue>& cues) {
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(cues.size()));
    for (std::size_t i = 0; i < cues.size(); ++i)
        parts << makeCue(static_cast<int>(i + 1), cues[i]);
    // Each cue already ends in LF, so one more LF makes the empty line at which read splits.
    return parts.join(QLatin1Char('\n'));
}

std::optional<double> parseTimestamp(const QString& text, Dialect dialect) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    // WebVTT may put settings after the end time. In "00:02.000 align:start" the colon of the
    // setting would otherwise add a third piece.
    if (space >= 0) t.truncate(space);
    const QStringList pieces = t.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const bool withoutHours = dialect == Dialect::webVtt && pieces.size() == 2;
    if (pieces.size() != 3 && !withoutHours) return std::nullopt;
    double value = 0;
    const double scale[3] = {3600.0, 60.0, 1.0};
    // For the WebVTT time "01:02.500" there are two pieces and skipped is 1, so the scales are 60
    // and 1 and the result is 62.5.
    const qsizetype skipped = 3 - pieces.size(); // the hours, when they are left out
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        bool ok = false;
        const double piece = pieces[i].toDouble(&ok);
        if (!ok || !std::isfinite(piece)) return std::nullopt;
        value += piece * scale[i + skipped];
    }
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

namespace {
// A line that begins with a time followed by some other arrow: "00:01.000 -> 00:02.000".
bool looksLikeTimingLine(const QString& line, Dialect dialect) {
    const qsizetype arrow = line.indexOf(QLatin1Char('>'));
    if (arrow <= 0) return false;
    QString start = line.left(arrow).trimmed();
    // In "00:01.000 -> 00:02.000" the part before ">" ends in "-"; stripping the shaft leaves a
    // time that can be parsed.
    while (!start.isEmpty() && QStringLiteral("-=\u2013\u2014").contains(start.back()))
        start.chop(1);
    return !start.isEmpty() && parseTimestamp(start, dialect).has_value();
}
} // namespace

ReadResult read(const QString& text, ReadLimits limits) {
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must follow the CR LF step. Done first, it would turn each CR LF into two LFs, and so each
    // line end into a block end.
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const Dialect dialect = normalised.startsWith(QLatin1String("WEBVTT")) ? Dialect::webVtt : Dialect::srt;
    if (dialect == Dialect::webVtt) normalised = normalised.mid(6).trimmed();

    ReadResult result;
    const QStringList blocks = normalised.split(QStringLiteral("\n\n"));
    for (const QString& block : blocks) {
        if (static_cast<int>(result.cues.size()) >= limits.maxCues) {
            result.truncated = true;
            break;
        }
        const QStringList lines = block.split(QLatin1Char('\n'));
        qsizetype timing = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QLatin1String("-->"))) {
                timing = i;
                break;
            }
        if (timing < 0) {
            // A cue whose arrow is miswritten ("->", "=>") is a cue all the same: counted.
            if (std::any_of(lines.begin(), lines.end(),
                            [dialect](const QString& line) { return looksLikeTimingLine(line, dialect); }))
                ++result.unreadable;
            continue;
        }
        const QStringList times = lines[timing].trimmed().split(QStringLiteral("-->"));
        const auto start = times.size() == 2 ? parseTimestamp(times[0], dialect) : std::nullopt;
        const auto end = times.size() == 2 ? parseTimestamp(times[1], dialect) : std::nullopt;
        if (!start || !end || !(*end > *start)) {
            ++result.unreadable;
            continue;
        }
        QStringList textLines;
        for (qsizetype i = timing + 1; i < lines.size(); ++i) {
            // A line of spaces does not end a block, since the split looks for two adjacent LFs;
            // it is dropped here instead.
            const QString line = lines[i].trimmed();
            if (!line.isEmpty()) textLines << line;
        }
        QString cueText = textLines.join(QLatin1Char('\n')).trimmed();
        if (cueText.isEmpty()) continue;
        // Trimmed again because the cut can fall just after a space or line break.
        if (cueText.size() > limits.maxTextLength) cueText = cueText.left(limits.maxTextLength).trimmed();
        result.cues.push_back({*start, *end, cueText});
    }
    // Runs after the cap, so a truncated result keeps the cues that come first in the text, not
    // the earliest in time. parseTimestamp lets no NaN through, which the comparison relies on.
    std::stable_sort(result.cues.begin(), result.cues.end(),
                     [](const Cue& a, const Cue& b) { return a.startTime < b.startTime; });
    return result;
}

} // namespace zavoro::timeline::srt
