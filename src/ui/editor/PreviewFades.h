#pragma once
// The preview's transient looks as values over a clock: the still that freezes the picture
// while the preview is rebuilt (and returns to the player 0.12 s after the rebuild ends), the
// rebuild veil with its shimmer band, the analysis veil and the loading veil. Every change
// starts a fade from the value shown at that moment; nothing here needs a timer, so tests
// drive the clock themselves.

#include <functional>

namespace zavoro::ui::editor {

// A value moving from `from` to `to` over `duration` seconds from `start`.
struct TimedFade {
    enum class Curve { easeInOut, easeOut };
    double from = 0;
    double to = 0;
    double start = 0;
    double duration = 0;
    Curve curve = Curve::easeInOut;

    double valueAt(double now) const;
    bool runningAt(double now) const { return now < start + duration; }
    // Moves toward `target` from what shows at `now` (no new fade when it already goes there).
    void retarget(double target, double now, double seconds, Curve how = Curve::easeInOut);
};

class PreviewFades {
public:
    static constexpr double stillFade = 0.18;
    static constexpr double returnDelay = 0.12;
    static constexpr double rebuildVeilFade = 0.15;
    static constexpr double analysisVeilFade = 0.2;
    static constexpr double loadingVeilFade = 0.3;
    static constexpr double shimmerPeriod = 1.0;

    using Clock = std::function<double()>;
    explicit PreviewFades(Clock clock);

    // The looks when the preview appears, shown at once without a fade.
    void startAt(bool loadingVideo, bool analyzing);
    // A rebuild starts: a pending return to the player is dropped; with a still the picture
    // freezes on it, without one the player stays visible.
    void rebuildStarted(bool haveStill);
    // A rebuild ends: the player comes back 0.12 s later unless another rebuild started.
    void rebuildEnded();
    void setAnalyzing(bool analyzing);
    void setLoadingVideo(bool loading);

    bool isRebuilding() const { return rebuilding_; }
    double stillOpacity() const;
    double playerOpacity() const;
    double rebuildVeilOpacity() const;
    double analysisVeilOpacity() const;
    double loadingVeilOpacity() const;
    // The shimmer band's left edge in widths of the area: -1 … 1.5 once a second.
    double shimmerOffset() const;
    // Whether anything moves now (a fade, a pending return or the shimmer).
    bool isAnimating() const;

private:
    void settleReturn() const;
    Clock clock_;
    bool rebuilding_ = false;
    mutable bool returnPending_ = false;
    double returnAt_ = 0;
    mutable TimedFade still_;
    TimedFade rebuildVeil_;
    TimedFade analysisVeil_;
    TimedFade loadingVeil_;
    double shimmerStart_ = 0;
};

} // namespace zavoro::ui::editor
