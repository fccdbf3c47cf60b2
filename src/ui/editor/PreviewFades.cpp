/*
 * Computes opacities and the shimmer position on demand from stored fades and a clock. State
 * changes retarget a fade from its present value, and the getters evaluate the fades at the
 * current time. The delayed return from still to player is settled lazily, so code that reads or
 * retargets still_ calls settleReturn first.
 */
#include "ui/editor/PreviewFades.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::editor {

double TimedFade::valueAt(double now) const {
    if (duration <= 0 || now >= start + duration) return to;
    const double t = std::clamp((now - start) / duration, 0.0, 1.0);
    double e = 0;
    if (curve == Curve::easeInOut)
        e = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    else
        e = 1 - (1 - t) * (1 - t);
    return from + (to - from) * e;
}

void TimedFade::retarget(double target, double now, double seconds, Curve how) {
    // Repeating the current target must not restart a fade that is under way.
    if (target == to) return;
    // Taken before the other fields change, because valueAt reads them; half way from 0 to 1 this
    // gives 0.5.
    from = valueAt(now);
    to = target;
    start = now;
    duration = seconds;
    curve = how;
}

PreviewFades::PreviewFades(Clock clock) : clock_(std::move(clock)) {
    still_.from = still_.to = 0;
    loadingVeil_.from = loadingVeil_.to = 1;
}

void PreviewFades::startAt(bool loadingVideo, bool analyzing) {
    loadingVeil_ = TimedFade{loadingVideo ? 1.0 : 0.0, loadingVideo ? 1.0 : 0.0};
    analysisVeil_ = TimedFade{analyzing ? 1.0 : 0.0, analyzing ? 1.0 : 0.0};
}

// With a rebuild ended at 10.00 s the return is due at 10.12; if the first read comes at 10.21,
// the 0.18 s fade is already half way and shows 0.5.
void PreviewFades::settleReturn() const {
    if (!returnPending_) return;
    const double now = clock_();
    if (now < returnAt_) return;
    returnPending_ = false;
    // The fade back starts at its due time, wherever the clock stands now.
    still_.retarget(0.0, returnAt_, stillFade);
}

void PreviewFades::rebuildStarted(bool haveStill) {
    settleReturn();
    const double now = clock_();
    rebuilding_ = true;
    returnPending_ = false;
    still_.retarget(haveStill ? 1.0 : 0.0, now, stillFade);
    // Tested before the retarget below sets the target to 1; a second start during a rebuild
    // leaves the shimmer's phase alone.
    if (rebuildVeil_.to != 1.0) shimmerStart_ = now;
    rebuildVeil_.retarget(1.0, now, rebuildVeilFade);
}

void PreviewFades::rebuildEnded() {
    settleReturn();
    const double now = clock_();
    rebuilding_ = false;
    returnPending_ = true;
    returnAt_ = now + returnDelay;
    rebuildVeil_.retarget(0.0, now, rebuildVeilFade);
}

void PreviewFades::setAnalyzing(bool analyzing) {
    analysisVeil_.retarget(analyzing ? 1.0 : 0.0, clock_(), analysisVeilFade);
}

void PreviewFades::setLoadingVideo(bool loading) {
    loadingVeil_.retarget(loading ? 1.0 : 0.0, clock_(), loadingVeilFade, TimedFade::Curve::easeOut);
}

double PreviewFades::stillOpacity() const {
    settleReturn();
    return still_.valueAt(clock_());
}

double PreviewFades::playerOpacity() const {
    return 1.0 - stillOpacity();
}

double PreviewFades::rebuildVeilOpacity() const {
    return rebuildVeil_.valueAt(clock_());
}

double PreviewFades::analysisVeilOpacity() const {
    return analysisVeil_.valueAt(clock_());
}

double PreviewFades::loadingVeilOpacity() const {
    return loadingVeil_.valueAt(clock_());
}

double PreviewFades::shimmerOffset() const {
    const double elapsed = std::max(0.0, clock_() - shimmerStart_);
    // After 2.5 s the phase is 0.5, and the eased sweep gives -1 + 2.5 * 0.5 = 0.25.
    const double phase = std::fmod(elapsed, shimmerPeriod) / shimmerPeriod;
    TimedFade sweep{-1.0, 1.5, 0.0, 1.0};
    return sweep.valueAt(phase);
}

bool PreviewFades::isAnimating() const {
    settleReturn();
    const double now = clock_();
    // The rebuild veil's target stays above 0 until the rebuild ends, which keeps the shimmer
    // animating after the veil's own fade is done.
    return returnPending_ || still_.runningAt(now) || rebuildVeil_.runningAt(now) || rebuildVeil_.to > 0 ||
           analysisVeil_.runningAt(now) || loadingVeil_.runningAt(now);
}

} // namespace zavoro::ui::editor
