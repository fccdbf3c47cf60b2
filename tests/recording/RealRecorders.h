#pragma once
// A screen-recording coordinator over the real screen and microphone recorders and the real
// pointer trackers (no camera here: a stand-in writes its file), with the real project store,
// preferences, thumbnails and desktop settings. The countdown is a stand-in that the test ends.

#include "StandIns.h"

#include "recording/CaptureAdapters.h"
#include "recording/RecordingCoordinator.h"
#include "recording/SystemElementsService.h"

#include "capture/CursorTracker.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/MouseTracker.h"
#include "capture/ScreenRecorderService.h"
#include "core/UserDefaults.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/ThumbnailService.h"
#include "media/VideoAnalysisActor.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/x11/Screens.h"
#include "project/ProjectRepository.h"
#include "services/AppSettingsStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace zavoro::test {

struct RealRecorders {
    core::UserDefaults defaults{core::UserDefaults::defaultFilePath()};
    services::AppSettingsStore settings{defaults};
    platform::desktop::GSettingsDesktopSettings desktop;
    recording::SystemElementsService systemElements{settings, desktop};
    project::ProjectRepository repository;
    media::ThumbnailGeneratorActor thumbnailGenerator;
    media::ThumbnailService thumbnails{thumbnailGenerator};
    media::VideoAnalysisActor videoAnalysis;
    capture::ScreenRecorderService screenService;
    recording::ScreenRecorderAdapter screen{screenService, settings};
    StandInCameraRecorder camera; // no camera here
    capture::MicrophoneRecorderService microphoneService;
    recording::MicrophoneRecorderAdapter microphone{microphoneService};
    capture::MouseTracker mouseService;
    recording::MouseTrackerAdapter mouse{mouseService};
    capture::CursorTracker cursorService;
    recording::CursorTrackerAdapter cursor{cursorService};
    StandInCountdown countdown; // over at once unless held
    std::unique_ptr<recording::RecordingCoordinator> coordinator;
    std::vector<recording::RecordingState> states;

    // `loading`: how the store loads, at once or (as the application's does) on its worker;
    // `measure`: how the screen recorder measures its encoder (by default, as the program does).
    explicit RealRecorders(
        project::ProjectRepository::Loading loading = project::ProjectRepository::Loading::now,
        recording::ScreenRecorderAdapter::MeasurePace measure = {})
        : repository(loading), screen(screenService, settings, std::move(measure)) {
        recording::DependencyContainer c;
        c.screenRecorder = &screen;
        c.cameraRecorder = &camera;
        c.microphoneRecorder = &microphone;
        c.mouseTracker = &mouse;
        c.cursorTracker = &cursor;
        c.settings = &settings;
        c.thumbnails = &thumbnails;
        c.videoAnalysis = &videoAnalysis;
        c.systemElements = &systemElements;
        c.countdown = &countdown;
        coordinator = std::make_unique<recording::RecordingCoordinator>(c);
        QObject::connect(coordinator.get(), &recording::RecordingCoordinator::stateChanged,
                         [this](const recording::RecordingState& s) { states.push_back(s); });
        coordinator->setRepository(&repository);
    }

    // Records the primary display, with the microphone (the null sink's monitor) when asked.
    void recordDisplay(bool magicZoom, bool microphoneToo) {
        auto desktop = platform::x11::readDesktop();
        ASSERT_TRUE(desktop && !desktop->displays.empty());
        const auto& primary = desktop->displays.front();
        coordinator->startDisplayRecording(
            {primary.id, primary.name, QSizeF(primary.geometry.size()), QRectF(primary.geometry), true},
            magicZoom, 30, false, microphoneToo, std::nullopt,
            microphoneToo ? std::optional(QStringLiteral("zavoro_null.monitor")) : std::nullopt);
    }
};

} // namespace zavoro::test
