/*
 * Changes the payload of text and subtitle clips and returns each change as an edit with an undo
 * group. The text setters hand a small lambda to updateText, which runs it on the selected clip
 * through updateSelectedClip. Subtitle styles are built as SubtitleChange values instead, so that
 * the same change can go to the selected clip through updateSelectedSubtitleClip or to many
 * through updateAllSubtitleClips. Changing the words of either kind can also change the clip's
 * name, and for subtitles the word list is rebuilt along with the text.
 */
#include "editing/OverlayText.h"

#include "editing/SelectedClip.h"

#include <QString>

#include <algorithm>

namespace zavoro::editing {
namespace {

using detail::updateSelectedClip;

// Wraps a change that cannot fail: the empty optional tells updateSelectedClip that there is no
// refusal. `group` names the kind of change for undo, so setters given different names stay
// separate steps.
template <class Change>
Edit updateText(const EditDocument& d, const Selection& s, const char* group, Change change) {
    Edit edit =
        updateSelectedClip<TextClipData>(d, s, group, [&](EditorClip&, TextClipData& data, TrackType) {
            change(data);
            return std::optional<Refusal>();
        });
    return edit;
}

// What a text names its clip by: its first line that holds anything, trimmed.
std::string labelOf(const std::string& text) {
    // For "  \n Hello \nWorld" the first line is blank once trimmed, so the label is "Hello". Text
    // made only of white space gives an empty string.
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) return trimmed.toStdString();
    }
    return {};
}

} // namespace

// The clip's label follows its words while it is theirs (a new clip's "New Text" is), so the
// timeline shows what the clip says; words with nothing in them leave the label as it was.
Edit setSelectedTextContent(const EditDocument& document, const Selection& selection, std::string text) {
    return updateSelectedClip<TextClipData>(
        document, selection, "textContent", [&](EditorClip& clip, TextClipData& d, TrackType) {
            // Both labels are needed before the new text is moved into the payload. A clip named
            // "Hello" with the text "Hello\nthere" becomes "Bye" when the text does, while one
            // renamed to "Intro" keeps that name. If the old text had no words there is nothing to
            // compare, and the label is replaced whatever it was.
            const std::string before = labelOf(d.text), after = labelOf(text);
            if (!after.empty() && (clip.name == before || before.empty())) clip.name = after;
            d.text = std::move(text);
            return std::optional<Refusal>();
        });
}
Edit setSelectedTextFontSize(const EditDocument& document, const Selection& selection, double value) {
    return updateText(document, selection, "textFontSize", [&](TextClipData& d) { d.fontSize = value; });
}
Edit setSelectedTextColor(const EditDocument& document, const Selection& selection, Color color) {
    return updateText(document, selection, "textColor", [&](TextClipData& d) { d.textColor = color; });
}
Edit setSelectedTextBackgroundColor(const EditDocument& document, const Selection& selection, Color color) {
    return updateText(document, selection, "textBackground",
                      [&](TextClipData& d) { d.backgroundColor = color; });
}
// Leaves the colour without a value, which is different from storing a transparent one. The group
// is the one used for setting the colour, so both count as the same kind of change for undo.
Edit clearSelectedTextBackground(const EditDocument& document, const Selection& selection) {
    return updateText(document, selection, "textBackground",
                      [&](TextClipData& d) { d.backgroundColor.reset(); });
}
Edit setSelectedTextAlignment(const EditDocument& document, const Selection& selection,
                              timeline::TextAlignment alignment) {
    return updateText(document, selection, "textAlignment",
                      [&](TextClipData& d) { d.alignment = alignment; });
}
Edit setSelectedTextVerticalPosition(const EditDocument& document, const Selection& selection, double y) {
    // Only the height changes; the horizontal position stays as it was.
    return updateText(document, selection, "textPosition", [&](TextClipData& d) { d.position.y = y; });
}
Edit setSelectedTextShadowColor(const EditDocument& document, const Selection& selection, Color color) {
    return updateText(document, selection, "textShadowColor",
                      [&](TextClipData& d) { d.shadowColor = color; });
}
Edit setSelectedTextShadowRadius(const EditDocument& document, const Selection& selection, double value) {
    return updateText(document, selection, "textShadowRadius",
                      [&](TextClipData& d) { d.shadowRadius = value; });
}
Edit setSelectedTextEffect(const EditDocument& document, const Selection& selection,
                           timeline::TextEffect effect) {
    return updateText(document, selection, "textEffect", [&](TextClipData& d) { d.effect = effect; });
}
Edit setSelectedTextEffectColor(const EditDocument& document, const Selection& selection, Color color) {
    return updateText(document, selection, "textEffectColor",
                      [&](TextClipData& d) { d.effectColor = color; });
}
// Stored whatever the current effect is, and not limited to a range here.
Edit setSelectedTextEffectIntensity(const EditDocument& document, const Selection& selection, double value) {
    return updateText(document, selection, "textEffectIntensity",
                      [&](TextClipData& d) { d.effectIntensity = value; });
}
Edit setSelectedTextAnimation(const EditDocument& document, const Selection& selection,
                              timeline::TextAnimationType type) {
    // Only the type is replaced, so the duration chosen earlier carries over to the new animation.
    return updateText(document, selection, "textAnimation",
                      [&](TextClipData& d) { d.animation.animation = type; });
}
Edit setSelectedTextAnimationDuration(const EditDocument& document, const Selection& selection,
                                      double seconds) {
    return updateText(document, selection, "textAnimationDuration",
                      [&](TextClipData& d) { d.animation.duration = seconds; });
}

std::string subtitleClipName(const std::string& text) {
    QString name = QString::fromStdString(text);
    // Line breaks become spaces before trimming, so " Hello\nworld " gives "Hello world" and text
    // of line breaks alone falls through to the default name.
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name = name.trimmed();
    return name.isEmpty() ? std::string("Subtitle") : name.toStdString();
}

std::vector<timeline::SubtitleWord> wordsKeepingTimings(const SubtitleClipData& old,
                                                        const std::string& text) {
    // Returning early keeps the stored words even where splitting the text again would give a
    // different list.
    if (text == old.text) return old.words;
    auto words = SubtitleClipData::wordsFromText(text);
    const auto& before = old.words;
    std::size_t head = 0;
    // Matching words at the front are copied whole from the old list. Going from "a b c d" to "a x
    // c d" keeps "a" here and "d" and "c" in the loop below, so only "x" has what wordsFromText
    // gave it.
    while (head < words.size() && head < before.size() && words[head].text == before[head].text) {
        words[head] = before[head];
        ++head;
    }
    // Counts from the end and stops short of the `head` words in both lists, so no old word is
    // used twice. From "go go" to "go go go" the front takes both old words, none is left for the
    // tail, and the third word stays new. `head` never exceeds either size, so the unsigned
    // subtractions cannot wrap.
    for (std::size_t tail = 1; tail <= words.size() - head && tail <= before.size() - head; ++tail) {
        auto& word = words[words.size() - tail];
        const auto& was = before[before.size() - tail];
        if (word.text != was.text) break;
        word = was;
    }
    return words;
}

Edit updateSelectedSubtitleClip(const EditDocument& document, const Selection& selection, const char* group,
                                const SubtitleChange& change) {
    return updateSelectedClip<SubtitleClipData>(document, selection, group,
                                                [&](EditorClip& clip, SubtitleClipData& data, TrackType) {
                                                    change(data);
                                                    // Named after the change has run, so that the new
                                                    // text counts. This happens for style changes too,
                                                    // so a name given by hand is replaced by the text.
                                                    clip.name = subtitleClipName(data.text);
                                                    return std::optional<Refusal>();
                                                });
}

Edit updateAllSubtitleClips(const EditDocument& document, const char* group, const SubtitleChange& change) {
    EditDocument after = document;
    for (auto& track : after.timeline.tracks) {
        if (track.isLocked) continue;
        for (auto& clip : track.clips)
            if (auto* data = clip.clipData.get<SubtitleClipData>()) change(*data);
    }
    Edit edit = commit(document, std::move(after));
    // The prefix keeps a change of all subtitles in a different undo group from the same change
    // made to the selected clip.
    edit.undoGroup = QStringLiteral("allSubtitles:") + QString::fromUtf8(group);
    return edit;
}

Edit setSelectedSubtitleText(const EditDocument& document, const Selection& selection, std::string text) {
    return updateSelectedSubtitleClip(document, selection, "subtitleText", [&](SubtitleClipData& data) {
        // The words must be worked out while `data` still holds the old text. With the text stored
        // first, wordsKeepingTimings would see no difference and return the old words.
        data.words = wordsKeepingTimings(data, text);
        data.text = text;
    });
}

SubtitleChange subtitleAnimationType(SubtitleClipData::SubtitleAnimationType type) {
    // The value is captured by copy, here and in the functions below, because the returned change
    // runs after the parameter is gone and may run once for each subtitle clip.
    return [=](SubtitleClipData& d) { d.animationType = type; };
}
SubtitleChange subtitleFontSize(double value) {
    return [=](SubtitleClipData& d) { d.fontSize = value; };
}
SubtitleChange subtitleBackgroundOpacity(double value) {
    return [=](SubtitleClipData& d) { d.backgroundOpacity = value; };
}
SubtitleChange subtitleShadowRadius(double value) {
    return [=](SubtitleClipData& d) { d.shadowRadius = value; };
}
SubtitleChange subtitleShadowOffsetY(double value) {
    return [=](SubtitleClipData& d) { d.shadowOffsetY = value; };
}
SubtitleChange subtitlePosition(SubtitleClipData::SubtitlePosition position) {
    return [=](SubtitleClipData& d) { d.position = position; };
}
SubtitleChange subtitleTextColor(Color color) {
    return [=](SubtitleClipData& d) { d.textColor = color; };
}
SubtitleChange subtitleHighlightColor(Color color) {
    return [=](SubtitleClipData& d) { d.highlightColor = color; };
}
SubtitleChange subtitleBackgroundColor(Color color) {
    return [=](SubtitleClipData& d) { d.backgroundColor = color; };
}
SubtitleChange subtitleShadowColor(Color color) {
    return [=](SubtitleClipData& d) { d.shadowColor = color; };
}
SubtitleChange subtitleStyle(SubtitleClipData::SubtitleStyle style) {
    // Unlike the single-field changes above, this leaves it to the payload's applyStyle to decide
    // what a style sets.
    return [=](SubtitleClipData& d) { d.applyStyle(style); };
}

} // namespace zavoro::editing
