#pragma once
// Setters of the selected text clip and of subtitle clips (the selected one, or all of them).
// They store what the panel passes; a run of calls of one setter on one clip is one undo step.

#include "editing/ClipSettings.h"
#include "timeline/SubtitleClipData.h"
#include "timeline/TextClipData.h"

namespace zavoro::editing {

using timeline::Color;
using timeline::SubtitleClipData;
using timeline::TextClipData;

Edit setSelectedTextContent(const EditDocument& document, const Selection& selection, std::string text);
Edit setSelectedTextFontSize(const EditDocument& document, const Selection& selection, double value);
Edit setSelectedTextColor(const EditDocument& document, const Selection& selection, Color color);
Edit setSelectedTextBackgroundColor(const EditDocument& document, const Selection& selection, Color color);
Edit clearSelectedTextBackground(const EditDocument& document, const Selection& selection);
Edit setSelectedTextAlignment(const EditDocument& document, const Selection& selection,
                              timeline::TextAlignment alignment);
Edit setSelectedTextVerticalPosition(const EditDocument& document, const Selection& selection, double y);
Edit setSelectedTextShadowColor(const EditDocument& document, const Selection& selection, Color color);
Edit setSelectedTextShadowRadius(const EditDocument& document, const Selection& selection, double value);
Edit setSelectedTextEffect(const EditDocument& document, const Selection& selection,
                           timeline::TextEffect effect);
Edit setSelectedTextEffectColor(const EditDocument& document, const Selection& selection, Color color);
Edit setSelectedTextEffectIntensity(const EditDocument& document, const Selection& selection, double value);
Edit setSelectedTextAnimation(const EditDocument& document, const Selection& selection,
                              timeline::TextAnimationType type);
Edit setSelectedTextAnimationDuration(const EditDocument& document, const Selection& selection,
                                      double seconds);

// The name of a subtitle clip: its text on one line, trimmed; "Subtitle" when that is empty.
std::string subtitleClipName(const std::string& text);
// The words of `text`; words that stayed the same at the start and the end of the text keep
// their timings, and the same text keeps every word as it was.
std::vector<timeline::SubtitleWord> wordsKeepingTimings(const SubtitleClipData& old, const std::string& text);

// A change of one subtitle payload.
using SubtitleChange = std::function<void(SubtitleClipData&)>;
// The selected subtitle clip, renamed after its text.
Edit updateSelectedSubtitleClip(const EditDocument& document, const Selection& selection, const char* group,
                                const SubtitleChange& change);
// Every subtitle clip of every unlocked track; names are kept.
Edit updateAllSubtitleClips(const EditDocument& document, const char* group, const SubtitleChange& change);

Edit setSelectedSubtitleText(const EditDocument& document, const Selection& selection, std::string text);

// The style setters, each as a change for either procedure above.
SubtitleChange subtitleAnimationType(SubtitleClipData::SubtitleAnimationType type);
SubtitleChange subtitleFontSize(double value);
SubtitleChange subtitleBackgroundOpacity(double value);
SubtitleChange subtitleShadowRadius(double value);
SubtitleChange subtitleShadowOffsetY(double value);
SubtitleChange subtitlePosition(SubtitleClipData::SubtitlePosition position);
SubtitleChange subtitleTextColor(Color color);
SubtitleChange subtitleHighlightColor(Color color);
SubtitleChange subtitleBackgroundColor(Color color);
SubtitleChange subtitleShadowColor(Color color);
SubtitleChange subtitleStyle(SubtitleClipData::SubtitleStyle style);

} // namespace zavoro::editing
