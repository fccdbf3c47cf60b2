/*
 * Builds an editor with a fixed document, shows the timeline view over it and lets tests work it
 * with the mouse. SetUp opens the project, answers the player's recorded calls, fills five tracks
 * and only then creates the view. Tests find clips through ids, turn them into points with
 * clipPoint, send events to rows() and read the result from the document or a rendered image.
 * Pending events are handled in settle, which drag calls itself but move does not.
 */
#pragma once
// The timeline over the real editor state on a temporary project with a lavfi recording (the
// preview player is the editor tests' stand-in; the manual scheduler drives time): a known
// timeline of video, audio and text clips, the view at a fixed size offscreen, and mouse
// helpers in the rows' viewport coordinates.

#include "core/UserDefaults.h"
#include "editor/EditorFixtures.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/timeline/EditorTimelineView.h"
#include "ui/timeline/TimelineTracksArea.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zavoro::test {

// Start and duration are in seconds. The media path is used for video and audio only; every other
// kind falls to the default branch and gets text data.
inline zavoro::timeline::EditorClip timelineClip(zavoro::timeline::TrackType type, const QString& name,
                                                 double start, double duration, const QString& media = {}) {
    zavoro::timeline::EditorClip clip;
    clip.name = name.toStdString();
    clip.startTime = start;
    clip.duration = duration;
    switch (type) {
    case zavoro::timeline::TrackType::video:
        clip.clipData = zavoro::timeline::ClipData::video(QUrl::fromLocalFile(media));
        clip.sourceDuration = 2.0;
        break;
    case zavoro::timeline::TrackType::audio: {
        zavoro::timeline::AudioClipData audio;
        audio.url = QUrl::fromLocalFile(media);
        audio.waveform = std::vector<float>(20, 0.5f); // no reading in the background
        audio.waveformSource = zavoro::timeline::WaveformSource{0, 2};
        clip.clipData = zavoro::timeline::ClipData::audio(audio);
        clip.sourceDuration = 2.0;
        break;
    }
    default:
        clip.clipData =
            zavoro::timeline::ClipData::text(zavoro::timeline::TextClipData::forText(name.toStdString()));
        break;
    }
    return clip;
}

// PNG bytes of a picture filled with `color`.
inline QByteArray pngOf(const QColor& color, QSize size = {32, 18}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Judges by the channel that differs most, the limit included: against 255,0,0 a 243,0,12 passes
// and a 242,0,0 fails. Alpha is not compared. The result type lets a failed EXPECT_TRUE print both
// colours.
inline ::testing::AssertionResult colourNear(const QColor& actual, const QColor& expected,
                                             int tolerance = 12) {
    const int d =
        std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                  std::abs(actual.blue() - expected.blue())});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

class TimelineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(project.ok);
        vm = project.open();
        // The size is read afresh on each turn, so a call added while an earlier one is answered
        // gets its answer too.
        for (std::size_t i = 0; i < project.player.calls.size(); ++i)
            project.player.answer(i);
        const QString media = project.folder + QStringLiteral("/main.mp4");
        using zavoro::timeline::TrackType;
        auto v1 = timelineClip(TrackType::video, "V1", 0, 2, media);
        // 200 points at zoom 1: four pictures, at 0.25, 0.75, 1.25 and 1.75 s of the source.
        v1.clipData = zavoro::timeline::ClipData::video(
            QUrl::fromLocalFile(media),
            std::vector<zavoro::timeline::VideoThumbnail>{{0.25, pngOf(Qt::red)},
                                                          {0.75, pngOf(Qt::green)},
                                                          {1.25, pngOf(Qt::blue)},
                                                          {1.75, pngOf(Qt::yellow)}});
        // Starts 1 s after V1 ends, which leaves a gap from 2 to 3 s on the video track.
        auto v2 = timelineClip(TrackType::video, "V2", 3, 2, media);
        v2.outTransition =
            zavoro::timeline::VideoTransition{zavoro::timeline::TransitionType::crossDissolve, 0.5};
        auto a1 = timelineClip(TrackType::audio, "A1", 0, 2, media);
        a1.audioFade = zavoro::timeline::AudioFadeEffect{0.5, 0.5};
        auto t1 = timelineClip(TrackType::text, "Title", 1, 2);
        auto t2 = timelineClip(TrackType::text, "Credits", 4, 1);
        auto a2 = timelineClip(TrackType::audio, "A2", 2, 2, media);
        ids = {v1.id, v2.id, a1.id, t1.id, t2.id, a2.id};
        vm->timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
            doc.tracks = {trackOf(TrackType::video, {v1, v2}), trackOf(TrackType::audio, {a1}),
                          trackOf(TrackType::text, {}), trackOf(TrackType::text, {t1, t2}),
                          trackOf(TrackType::audio, {a2})};
        });
        // The tracks were set directly, so the duration is refreshed here; the last clips end at 5
        // s (3 + 2 and 4 + 1).
        vm->updateTimelineDuration();
        // Emptied so that what a test finds on the undo stack comes from its own edits.
        vm->undoStack.set({});
        view = std::make_unique<ui::timeline::EditorTimelineView>(*vm, theme);
        view->resize(900, 320);
        view->show();
        settle();
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so the view model may still be
    // null. The view goes first because it was built on that model.
    void TearDown() override {
        view.reset();
        if (vm) (void)vm->cleanup();
    }

    void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QWidget* rows() const { return view->tracks()->viewport(); }
    ui::timeline::TimelineTracksArea& area() const { return *view->tracks(); }
    // At half the height of the clip's box and fx of its width: 0 is the left edge, 1 the right,
    // and 0.25 on the 200-point V1 lies 50 points in. The clip must be one that has a box.
    QPoint clipPoint(const QUuid& id, double fx = 0.5) const {
        const QRectF box = *area().clipBox(id);
        return QPointF(box.left() + box.width() * fx, box.center().y()).toPoint();
    }
    // A move with the keys held (QTest::mouseMove sends none).
    static void move(QWidget* w, QPoint to, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, mods, to);
    }
    // Multiplying before dividing makes the last move land exactly on the target: 60 points in 6
    // steps go 10, 20 and so on to 60. With steps at 0 no move is sent, just the press and
    // release.
    void drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}, int steps = 6) {
        QTest::mousePress(w, Qt::LeftButton, mods, from);
        for (int i = 1; i <= steps; ++i)
            move(w, from + (to - from) * i / steps, mods);
        QTest::mouseRelease(w, Qt::LeftButton, mods, to);
        settle();
    }
    // Points into the document, so look the clip up again after an edit, which may move or remove
    // it; null when no track holds the id.
    const zavoro::timeline::EditorClip* clip(const QUuid& id) const {
        for (const auto& t : vm->timeline().tracks)
            for (const auto& c : t.clips)
                if (c.id == id) return &c;
        return nullptr;
    }
    const zavoro::timeline::EditorTrack* trackHolding(const QUuid& id) const {
        for (const auto& t : vm->timeline().tracks)
            for (const auto& c : t.clips)
                if (c.id == id) return &t;
        return nullptr;
    }
    // At a ratio of 2 the 900 × 320 view gives an 1800 × 640 image; the ratio is set before
    // rendering so that the view fills it.
    QImage grab(double dpr = 1.0) const {
        QImage image(view->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::black);
        view->render(&image);
        return image;
    }

public:
    QColor rowPixelAt(const QImage& image, QPointF p) const { return rowPixel(image, p); }

protected:
    // A pixel of the rows at a point of their viewport.
    QColor rowPixel(const QImage& image, QPointF p) const {
        // The image holds the whole view, so the point goes from the rows' viewport to the view
        // and is then scaled to image pixels: 310,60 in the view is pixel 620,120 at a ratio of 2.
        const QPointF at = rows()->mapTo(view.get(), p.toPoint());
        const double dpr = image.devicePixelRatio();
        return image.pixelColor(int(at.x() * dpr), int(at.y() * dpr));
    }

    // Members are destroyed in reverse order, so the project outlives the view model and the view.
    EditorProjectFixture project;
    // A member only for its initialiser's effect: the defaults are reset before the theme is built
    // on them, which holds as long as this is declared first.
    bool reset = (core::UserDefaults::resetStandard(core::UserDefaults::defaultFilePath()), true);
    ui::kit::ThemeManager theme{core::UserDefaults::standard(), QDBusConnection(QStringLiteral("none"))};
    std::unique_ptr<zavoro::editor::EditorViewModel> vm;
    std::unique_ptr<ui::timeline::EditorTimelineView> view;
    // v1, v2 (video), a1 (audio), t1, t2 (text), a2 (second audio track)
    std::vector<QUuid> ids;
};

} // namespace zavoro::test
