#pragma once
// Subtitle text in the SubRip (SRT) form, written and read in one place for the whole
// application: the transcript upload, the translated reply, the subtitle import and export.
//
// Writing: times are rounded to the nearest millisecond once ("00:00:01,200" for 1.2 s,
// never ",199"); cues are separated by one empty line; lines end in LF.
// Reading: lenient, as users' files are: a block without a usable timing line or text is
// skipped, never an error. It is also defensive, since the text may come from a server:
// times must be finite and not negative, and the number of cues and the length of each
// text are capped (what lies beyond the caps is not read).

#include <QString>

#include <optional>
#include <vector>

namespace zavoro::timeline::srt {

struct Cue {
    double startTime = 0; // seconds
    double endTime = 0;   // seconds, greater than startTime in what the reader returns
    QString text;         // lines joined by LF, trimmed
    bool operator==(const Cue&) const = default;
};

// "HH:MM:SS,mmm" of the time rounded to whole milliseconds; negative and non-finite times
// give 00:00:00,000; hours are not limited to two digits (100 h is "100:00:00,000").
QString formatTimestamp(double seconds);

// One cue: its number, LF, "start --> end", LF, the text trimmed of white space and line
// breaks at both ends (inner line breaks stay), LF.
QString makeCue(int number, const Cue& cue);
// The cues numbered from 1, joined by one LF (so one empty line between cues); no cues
// give an empty text.
QString makeDocument(const std::vector<Cue>& cues);

// SRT times always carry hours; WebVTT leaves them out under an hour ("01:02.500").
enum class Dialect { srt, webVtt };

// A time of the form H:M:S (and, in WebVTT, also M:S) with "," or "." before the fraction,
// surrounding white space and anything after a space ignored; none for any other form or a
// result that is not finite or is negative.
std::optional<double> parseTimestamp(const QString& text, Dialect dialect = Dialect::srt);

struct ReadLimits {
    int maxCues = 20000;
    int maxTextLength = 4000; // characters of one cue's text; a longer text is cut
};

struct ReadResult {
    std::vector<Cue> cues;  // sorted by start time (stable)
    bool truncated = false; // the text held more cues than the limit allowed
    int unreadable = 0;     // cues skipped for their timing line (see read)
};

// Reads SRT (and WebVTT, when the text begins with "WEBVTT": its header is skipped and its
// times may leave out the hours): CR LF and lone CR read as LF; blocks are separated by
// empty lines; a block's first line with "-->" is its timing line; the non-empty lines after
// it are its text. Blocks whose timing is unreadable or whose end is not after its start are
// skipped and counted as unreadable, and so are blocks with no "-->" line but one that begins
// with a time and another arrow ("00:01.000 -> 00:02.000"); blocks whose text is empty, and
// blocks without anything like a timing line (a WebVTT NOTE or STYLE), are skipped.
ReadResult read(const QString& text, ReadLimits limits = {});

} // namespace zavoro::timeline::srt
