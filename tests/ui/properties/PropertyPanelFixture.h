#pragma once
// What the item property panel tests share: the real editor state over a recorded project
// made from lavfi media in a temporary home (saves and rebuilds run only when the test's
// clock moves), a theme over private preferences, and a timeline holding one clip of each
// kind the panels edit.

#include "../../editor/EditorFixtures.h"

#include "core/UserDefaults.h"
#include "ui/kit/ThemeManager.h"

#include <QDBusConnection>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace zavoro::ui::properties::test {

using zavoro::test::ChangeCounter;
using zavoro::test::trackOf;
using zavoro::timeline::ClipData;
using zavoro::timeline::EditorClip;
using zavoro::timeline::TrackType;

inline EditorClip clipOf(ClipData data, double start, double duration, std::string name = "clip") {
    EditorClip clip;
    clip.name = std::move(name);
    clip.startTime = start;
    clip.duration = duration;
    clip.clipData = std::move(data);
    return clip;
}

struct PropertyPanelFixture {
    zavoro::test::EditorProjectFixture project;
    bool reset = (core::UserDefaults::resetStandard(core::UserDefaults::defaultFilePath()), true);
    kit::ThemeManager theme{core::UserDefaults::standard(), QDBusConnection(QStringLiteral("none"))};
    std::unique_ptr<zavoro::editor::EditorViewModel> opened = project.open();
    zavoro::editor::EditorViewModel& vm = *opened;

    // Puts `clips` on a new track of `type` and gives the first one's id.
    QUuid addTrack(TrackType type, std::vector<EditorClip> clips) {
        const QUuid first = clips.front().id;
        vm.timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
            doc.tracks.push_back(trackOf(type, std::move(clips)));
        });
        vm.updateTimelineDuration();
        return first;
    }
    // The first clip of the first track of `type`.
    std::optional<EditorClip> firstOf(TrackType type) const {
        for (const auto& track : vm.timeline().tracks)
            if (track.type == type && !track.clips.empty()) return track.clips.front();
        return std::nullopt;
    }
    std::optional<EditorClip> clip(const QUuid& id) const {
        for (const auto& track : vm.timeline().tracks)
            for (const auto& c : track.clips)
                if (c.id == id) return c;
        return std::nullopt;
    }
    void select(std::optional<QUuid> id) { vm.setSelectedClipId(id); }
    void setDark(bool dark) { theme.setThemeMode(dark ? kit::ThemeMode::dark : kit::ThemeMode::light); }
};

// `widget` laid out at `width` and drawn at `dpr` on the panel background.
// The layouts' own requests are handled first, as the event loop would before a paint.
inline QImage renderPanel(QWidget& widget, const QColor& background, int width = 248, double dpr = 1.0) {
    widget.setFixedWidth(width);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.adjustSize();
    widget.resize(width, widget.sizeHint().height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace zavoro::ui::properties::test
