// The Recording page over a real settings store in a temporary XDG home and the test session's
// sound server: the level arithmetic and the choice fallbacks as tables, each chip and switch
// writing its key with its type, HDR refused on this display, the microphone rows following the
// switch, and the meter reading a sine source through the real level monitor.

#include "ui/settings/RecordingSection.h"
#include "capture/AudioLevelMonitor.h"
#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "speech/WhisperModelManager.h"
#include "support/StoredPreferences.h"
#include "support/TempDir.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/CameraCard.h"
#include "ui/settings/DevicePicker.h"
#include "ui/settings/SpeechRecognitionSettingsView.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace zavoro;
using namespace zavoro::ui::settings;

namespace {

// The result is JSON, so comparisons with QJsonValue check the type as well as the value: a stored
// 50 differs from a stored "50".
QJsonObject preferences() {
    return test::storedPreferences();
}

// Sends a real mouse click instead of calling a slot, so a disabled chip refuses it just as it
// would for a user. An index outside the group throws from at().
void click(ui::kit::SelectionChipGroup* group, int index) {
    QTest::mouseClick(group->chips().at(size_t(index)), Qt::LeftButton);
}

// Picks the device with `id` from the picker's menu.
void pick(DevicePicker* picker, const QString& id) {
    // Works on a copy of the options, since triggering an action may change the picker. The menu
    // has to list its actions in the order of the options: option i is chosen through action i.
    // The first match ends the search, and an unknown id fails the test without choosing anything.
    const std::vector<DeviceOption> options = picker->options();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].id == id) return picker->dropdown()->menu()->actions().at(qsizetype(i))->trigger();
    ADD_FAILURE() << "no device " << id.toStdString();
}

// Everything a page needs, built in the order of the members, so a member may use those above it.
// Destruction runs backwards: the page goes before the monitor, devices and settings it refers to,
// and the temporary home goes last. Several callbacks hold `this`, so a Recording must stay where
// it was built.
struct Recording {
    test::ScopedXdgHome home;
    // A member just for its side effect: the comma expression resets the standard store and then
    // yields true. Its place matters, after `home` and before the theme and settings, which take
    // the standard store when they are built.
    bool reset =
        (zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath()), true);
    zavoro::ui::kit::ThemeManager theme{zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none"))};
    zavoro::services::AppSettingsStore settings{zavoro::core::UserDefaults::standard()};
    QTemporaryDir devDir;
    // Read again at each scan through the callback in makeDevices; a change made after that needs
    // refresh() to reach the device list.
    std::vector<zavoro::capture::MediaDevice> microphones;
    std::unique_ptr<zavoro::capture::DeviceManager> devices;
    // Asked through callbacks by the monitor and the page, not copied into them, so a test can
    // deny access by clearing it before open().
    bool authorized = true;
    zavoro::capture::AudioLevelMonitor monitor{[this] { return authorized; }};
    speech::WhisperModelManager models{speech::WhisperModelManager::standardModelsDirectory(), {}};
    std::unique_ptr<RecordingSection> page;

    // `realInputs`: the sound server's own inputs; otherwise `microphones`.
    void makeDevices(bool realInputs) {
        // Cameras are kept out by an empty list and by folders inside the temporary directory.
        // Audio is authorised here whatever `authorized` says, so a test can have microphones
        // listed and still deny the meter access.
        zavoro::capture::DeviceManager::Environment env;
        QDir().mkpath(devDir.filePath("dev"));
        env.deviceFolder = devDir.filePath("dev");
        env.usbRoot = devDir.filePath("usb");
        env.listCameras = [] { return std::vector<zavoro::capture::MediaDevice>{}; };
        env.audioAuthorized = [] { return true; };
        // Left unset for real inputs, so that the device manager keeps its own way of listing
        // them.
        if (!realInputs) env.listMicrophones = [this] { return microphones; };
        devices =
            std::make_unique<zavoro::capture::DeviceManager>(zavoro::core::UserDefaults::standard(), env);
        // The first scan is waited for here, so a page opened next finds the devices already
        // listed.
        refresh();
    }
    void refresh() {
        QFuture<void> scan = devices->refreshDevices();
        test::waitUntil([&] { return scan.isFinished(); });
    }

    // Stored choices and `microphones` should be set before this call, as the page is built from
    // them. If makeDevices() has already run, its devices are kept and `realInputs` has no effect.
    void open(int width = 1000, bool realInputs = false) {
        if (!devices) makeDevices(realInputs);
        page = std::make_unique<RecordingSection>(
            RecordingServices{theme, settings, *devices, monitor, [this] { return authorized; }, &models});
        page->resize(width, 1200);
        page->show();
        QCoreApplication::processEvents();
    }
    // Valid after open(); before that `page` is null.
    ui::kit::SelectionChipGroup* colorMode() const { return page->videoQualityCard()->colorModeChips(); }
};

// Overrides the display's answer for one scope. The destructor takes the override away even when a
// failed ASSERT leaves the test early, so later tests see the real display again. Declare it
// before the Recording: the page then finds the answer when it is built and is gone before the
// answer changes back.
struct HDRFor {
    explicit HDRFor(bool on) { setDisplaySupportsHDR(on); }
    ~HDRFor() { setDisplaySupportsHDR(std::nullopt); }
};

} // namespace

// The match is exact, letter case included, and whatever is not offered gets one fixed fallback:
// ultra, 60 frames, SDR or AAC.
TEST(RecordingRules, UnofferedStoredChoicesAreShownAsTheirFallback) {
    EXPECT_EQ(zavoro::core::shownVideoBitrate("performance"), zavoro::core::VideoBitrate::performance);
    EXPECT_EQ(zavoro::core::shownVideoBitrate("normal"), zavoro::core::VideoBitrate::normal);
    EXPECT_EQ(zavoro::core::shownVideoBitrate("ultra"), zavoro::core::VideoBitrate::ultra);
    EXPECT_EQ(zavoro::core::shownVideoBitrate("bogus"), zavoro::core::VideoBitrate::ultra);
    EXPECT_EQ(zavoro::core::shownVideoBitrate("Normal"), zavoro::core::VideoBitrate::ultra);
    EXPECT_EQ(zavoro::core::shownVideoFrameRate(24), zavoro::core::VideoFrameRate::fps24);
    EXPECT_EQ(zavoro::core::shownVideoFrameRate(50), zavoro::core::VideoFrameRate::fps50);
    // There is no rounding to the nearest rate: 25 lies next to 24 and is still shown as 60.
    EXPECT_EQ(zavoro::core::shownVideoFrameRate(25), zavoro::core::VideoFrameRate::fps60);
    EXPECT_EQ(zavoro::core::shownVideoFrameRate(0), zavoro::core::VideoFrameRate::fps60);
    EXPECT_EQ(zavoro::core::shownVideoColorMode("hdr"), zavoro::core::VideoColorMode::hdr);
    EXPECT_EQ(zavoro::core::shownVideoColorMode("HDR"), zavoro::core::VideoColorMode::sdr);
    EXPECT_EQ(zavoro::core::shownVideoColorMode(""), zavoro::core::VideoColorMode::sdr);
    EXPECT_EQ(zavoro::core::shownAudioCodec("lpcm"), zavoro::core::AudioCodec::lpcm);
    EXPECT_EQ(zavoro::core::shownAudioCodec("LPCM"), zavoro::core::AudioCodec::aac);
    EXPECT_EQ(zavoro::core::shownAudioCodec("opus"), zavoro::core::AudioCodec::aac);
}

TEST(RecordingRules, LevelRisesFastFallsSlowAndWarnsAboveEightyFivePercent) {
    // A steady full-scale input: 0.4, 0.64, 0.784, 0.8704; the warning comes on the fourth tick.
    MeterLevel m;
    // Each rise covers 0.4 of the distance left to the target: from 0.64 the next level is 0.64 +
    // 0.4 * 0.36 = 0.784.
    const double expected[] = {0.4, 0.64, 0.784, 0.8704};
    const LevelTone tones[] = {LevelTone::accent, LevelTone::accent, LevelTone::warning, LevelTone::tooLoud};
    for (int i = 0; i < 4; ++i) {
        // The result is fed back in, which carries both the shown level and the noise floor from
        // tick to tick. An input of 1.0 has a target of 1 wherever the floor stands, so the moving
        // floor does not disturb the series.
        m = nextMeterLevel(m, 1.0f, 0);
        EXPECT_NEAR(m.smoothed, expected[i], 1e-9) << i;
        EXPECT_EQ(levelTone(m.smoothed), tones[i]) << i;
    }
    // The edges of the colours.
    EXPECT_EQ(levelTone(0.85), LevelTone::warning);
    EXPECT_EQ(levelTone(0.7), LevelTone::accent);

    // A raw level at the floor targets 0: the shown level decays by 0.85 a tick.
    MeterLevel atFloor{0.5, 0.05f};
    // One tick takes 0.5 to 0.425, far slower than the rise, which closes 0.4 of the gap.
    const MeterLevel next = nextMeterLevel(atFloor, 0.05f, 0);
    EXPECT_NEAR(next.smoothed, 0.5 * 0.85, 1e-9);

    // 20 dB multiplies the normalised level by ten before the cap.
    const float raw = 0.2f;
    const MeterLevel plain = nextMeterLevel({0, 0.03f}, raw, 0);
    const MeterLevel boosted = nextMeterLevel({0, 0.03f}, raw, 20);
    // Starting from 0, one tick shows 0.4 of the target, so dividing by 0.4 gives back the
    // normalised level. A normalised 0.05 would become 0.5 and show 0.2; from 0.1 upwards the cap
    // holds and 0.4 is shown.
    EXPECT_NEAR(boosted.smoothed, std::min(plain.smoothed / 0.4 * 10, 1.0) * 0.4, 1e-6);
    EXPECT_NEAR(nextMeterLevel({0, 0.03f}, 0.9f, 20).smoothed, 0.4, 1e-9);

    // The floor stays within 0.02…0.12 whatever comes.
    MeterLevel f;
    // A thousand loud ticks raise the floor, then a thousand silent ones bring it down, so it is
    // checked at its lower limit after coming from above. The loop for `g` stays loud and ends at
    // the upper limit.
    for (int i = 0; i < 2000; ++i)
        f = nextMeterLevel(f, i < 1000 ? 1.0f : 0.0f, 0);
    EXPECT_GE(f.noiseFloor, 0.02f);
    MeterLevel g;
    for (int i = 0; i < 2000; ++i)
        g = nextMeterLevel(g, 1.0f, 0);
    EXPECT_LE(g.noiseFloor, 0.12f);
    EXPECT_NEAR(g.noiseFloor, 0.12f, 1e-6);
    EXPECT_NEAR(f.noiseFloor, 0.02f, 1e-6);
}

// The three stored values are ones the page does not offer, and they are set before it opens.
// Opening may choose what to show for them but must leave the file alone until a chip is clicked.
TEST(RecordingSection, VideoChipsShowFallbacksAndWriteTheirTypedValues) {
    Recording r;
    r.settings.setRecordingBitrate("bogus");
    r.settings.setFrameRate(25);
    r.settings.setRecordingColorMode("HDR");
    r.open();
    VideoQualityCard* card = r.page->videoQualityCard();
    EXPECT_EQ(card->bitrateChips()->selectedIndex(), 2);   // Ultra
    EXPECT_EQ(card->frameRateChips()->selectedIndex(), 3); // 60
    EXPECT_EQ(r.colorMode()->selectedIndex(), 0);          // SDR
    // Shown, not rewritten.
    EXPECT_EQ(preferences().value("recordingBitrate"), QJsonValue("bogus"));
    EXPECT_EQ(preferences().value("frameRate"), QJsonValue(25));
    // "HDR" in capitals counts as SDR and stays in the file, unlike a stored "hdr", which is
    // replaced on opening where the display cannot show it.
    EXPECT_EQ(preferences().value("recordingColorMode"), QJsonValue("HDR"));

    click(card->frameRateChips(), 2);
    // QJsonValue reports whole numbers as doubles too; the check rules out a rate stored as text.
    EXPECT_TRUE(preferences().value("frameRate").isDouble());
    EXPECT_EQ(preferences().value("frameRate"), QJsonValue(50));
    EXPECT_EQ(card->frameRateChips()->selectedIndex(), 2);
    click(card->bitrateChips(), 1);
    EXPECT_EQ(preferences().value("recordingBitrate"), QJsonValue("normal"));
    click(card->bitrateChips(), 1); // the chosen one again: written again
    EXPECT_EQ(preferences().value("recordingBitrate"), QJsonValue("normal"));
    // The SDR chip is already the selected one, though as a fallback. Clicking it must still
    // write, or "HDR" would stay in the file.
    click(r.colorMode(), 0);
    EXPECT_EQ(preferences().value("recordingColorMode"), QJsonValue("sdr"));
    EXPECT_FALSE(preferences().contains("recordingFormat"));
}

// Each half has its own scope because the standard store is shared: the first page and its home
// are gone before the second set is built.
TEST(RecordingSection, HDRIsRefusedWhereTheDisplayCannotShowIt) {
    {
        Recording r;
        r.settings.setRecordingColorMode("hdr");
        r.open();
        // Opening the page has already replaced the stored mode; no click has happened yet.
        EXPECT_EQ(preferences().value("recordingColorMode"), QJsonValue("sdr"));
        EXPECT_TRUE(r.page->videoQualityCard()->showsHDRNote());
        EXPECT_FALSE(r.colorMode()->chips().at(1)->isEnabled());
        EXPECT_TRUE(r.colorMode()->chips().at(0)->isEnabled());
        // The chip is disabled, so the click must leave the stored mode as it was.
        click(r.colorMode(), 1);
        EXPECT_EQ(r.settings.recordingColorMode(), "sdr");
    }
    {
        HDRFor hdr(true);
        Recording r;
        r.open();
        EXPECT_FALSE(r.page->videoQualityCard()->showsHDRNote());
        ASSERT_TRUE(r.colorMode()->chips().at(1)->isEnabled());
        click(r.colorMode(), 1);
        EXPECT_EQ(preferences().value("recordingColorMode"), QJsonValue("hdr"));
        EXPECT_EQ(r.colorMode()->selectedIndex(), 1);
    }
}

TEST(RecordingSection, CardsStandInOneColumnBelowSevenHundredSixtyPoints) {
    // The two widths are the last with one column and the first with two. They are the page's own
    // width, not that of a window around it.
    for (const auto& [width, columns] : {std::pair{759, 1}, std::pair{760, 2}}) {
        Recording r;
        r.open(width);
        auto* grid = r.page->findChild<SettingsSectionGrid*>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->columnCount(), columns) << width;
        const QPoint camera = r.page->cameraCard()->pos(), video = r.page->videoQualityCard()->pos(),
                     audio = r.page->audioCard()->pos();
        if (columns == 1) {
            EXPECT_LT(camera.y(), video.y());
            EXPECT_LT(video.y(), audio.y());
        } else {
            // With two columns the camera and video cards share the first row and the audio card
            // starts lower down.
            EXPECT_EQ(camera.y(), video.y());
            EXPECT_LT(camera.x(), video.x());
            EXPECT_GT(audio.y(), video.y());
        }
    }
}

namespace {

// The width one line needs at the most it shrinks (0.8 of its font), with the tile's padding.
int chipTextNeed(const QString& title, const QString& subtitle) {
    const auto need = [](QFont f, const QString& text) {
        // The font is the lambda's own copy, so shrinking it here leaves the shared style alone. A
        // 10-pixel font is measured at 8 pixels.
        f.setPixelSize(int(std::lround(f.pixelSize() * 0.8)));
        return QFontMetricsF(f).horizontalAdvance(text);
    };
    // The wider of the two lines decides. An empty subtitle measures 0, which leaves the title to
    // set the width.
    return int(std::ceil(std::max(need(ui::kit::font(ui::kit::TextStyle::caption2, QFont::DemiBold), title),
                                  need(ui::kit::systemFont(10, QFont::Medium), subtitle)) +
                         16));
}

} // namespace

TEST(RecordingSection, VideoChipsStandInOneRowWithTheirTextsWhole) {
    // The group is kept as a member function pointer, so one table serves the new card that is
    // built for each width.
    struct Row {
        ui::kit::SelectionChipGroup* (VideoQualityCard::*group)() const;
        std::vector<std::pair<QString, QString>> texts;
    };
    const std::vector<Row> rows = {
        {&VideoQualityCard::bitrateChips, {{"Performance", ""}, {"Normal", ""}, {"Ultra", ""}}},
        {&VideoQualityCard::frameRateChips,
         {{"24", "Cinematic"}, {"30", "Standard"}, {"50", "YouTube/TikTok"}, {"60", "Smooth"}}},
        {&VideoQualityCard::colorModeChips,
         {{"SDR", "Standard Dynamic Range (Rec. 709)"}, {"HDR", "High Dynamic Range (Rec. 2020 HLG)"}}},
    };
    // The page inside the workspace window at its default 1280 points (two columns) and a
    // one-column page; inside the smallest window (1000) the chips keep to one row, the colour
    // modes' second lines shortened.
    for (const auto& [width, whole] : {std::pair{1088, true}, std::pair{808, false}, std::pair{700, true}}) {
        Recording r;
        r.open(width);
        r.page->resize(width, 2000); // room below: the cards take the heights they ask for
        // Layout work arrives as posted events, and one pass can post more; several rounds let the
        // sizes settle before they are measured.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        VideoQualityCard* card = r.page->videoQualityCard();
        // The chips must keep clear of 24 pixels of padding on the left and right of the card.
        const QRect inside = card->contentsRect().adjusted(24, 0, -24, 0);
        for (const Row& row : rows) {
            ui::kit::SelectionChipGroup* group = (card->*row.group)();
            ASSERT_EQ(group->chips().size(), row.texts.size());
            for (size_t i = 0; i < row.texts.size(); ++i) {
                const ui::kit::SelectionChip* chip = group->chips()[i];
                // A widget's position is relative to its parent, so it is mapped to the card
                // before being compared with the card's inner area.
                const QRect frame(chip->mapTo(card, QPoint()), chip->size());
                EXPECT_EQ(chip->text(), row.texts[i].first);
                EXPECT_EQ(frame.y(), group->chips()[0]->mapTo(card, QPoint()).y())
                    << width << " " << chip->text().toStdString() << " wraps";
                // At 808 the two colour chips are excused from the width check, while the groups
                // of three and four are still measured. At 1088 and 700 all three groups are.
                if (whole || row.texts.size() > 2) {
                    EXPECT_GE(chip->width(), chipTextNeed(row.texts[i].first, row.texts[i].second))
                        << width << " " << chip->text().toStdString() << " is cut";
                }
                EXPECT_TRUE(inside.contains(frame)) << width << " " << chip->text().toStdString();
                // Qt paints a child widget just within its parent, so a chip reaching beyond its
                // group would lose that part even if it still lay inside the card.
                EXPECT_TRUE(QRect(QPoint(), group->size()).contains(chip->geometry()))
                    << width << " " << chip->text().toStdString() << " is clipped";
            }
        }
        if (const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS"); !out.isEmpty())
            for (const zavoro::ui::kit::ThemeMode mode :
                 {zavoro::ui::kit::ThemeMode::light, zavoro::ui::kit::ThemeMode::dark}) {
                r.theme.setThemeMode(mode);
                card->grab().save(QStringLiteral("%1/video-card-%2-%3.png")
                                      .arg(out)
                                      .arg(width)
                                      .arg(mode == zavoro::ui::kit::ThemeMode::dark ? "dark" : "light"));
            }
    }
}

TEST(RecordingSection, MicrophoneRowsFollowTheSwitchAndWriteTheirValues) {
    Recording r;
    r.microphones = {{"mic-a", "Desk Mic"}, {"mic-b", "Headset"}};
    r.settings.setAudioCodec("LPCM");
    r.open();
    AudioCard* audio = r.page->audioCard();
    // With the microphone off the rows do not exist, and the accessors return null. Ask for them
    // again after each use of the switch instead of keeping a pointer.
    EXPECT_FALSE(audio->microphoneDetails());
    EXPECT_FALSE(audio->meter());

    QTest::mouseClick(audio->systemAudioToggle()->toggle(), Qt::LeftButton);
    EXPECT_EQ(preferences().value("recordSystemAudio"), QJsonValue(true));
    QTest::mouseClick(audio->microphoneToggle()->toggle(), Qt::LeftButton);
    EXPECT_EQ(preferences().value("micEnabled"), QJsonValue(true));
    ASSERT_TRUE(audio->microphoneDetails());
    ASSERT_TRUE(audio->codecChips());
    EXPECT_EQ(audio->codecChips()->selectedIndex(), 0); // "LPCM" is not "lpcm": AAC
    EXPECT_EQ(preferences().value("audioCodec"), QJsonValue("LPCM"));
    click(audio->codecChips(), 1);
    EXPECT_EQ(preferences().value("audioCodec"), QJsonValue("lpcm"));
    EXPECT_EQ(audio->codecChips()->selectedIndex(), 1);

    ASSERT_TRUE(audio->devicePicker());
    pick(audio->devicePicker(), "mic-b");
    EXPECT_EQ(r.devices->selectedMicrophoneId(), QString("mic-b"));
    EXPECT_EQ(preferences().value("selectedMicrophoneId"), QJsonValue("mic-b"));

    QTest::mouseClick(audio->microphoneToggle()->toggle(), Qt::LeftButton);
    EXPECT_EQ(preferences().value("micEnabled"), QJsonValue(false));
    EXPECT_FALSE(audio->microphoneDetails());
    EXPECT_FALSE(audio->meter());

    // The speech settings close the card in their full look, with the microphone on or off.
    SpeechRecognitionSettingsView* speech = audio->speechSettings();
    ASSERT_TRUE(speech);
    EXPECT_EQ(speech->style(), SpeechRecognitionSettingsStyle::settings);
    EXPECT_TRUE(speech->isVisible());
    // Gives the lower edge of a widget in the card's coordinates, so widgets at different depths
    // can be compared; mapTo needs the card to be one of their ancestors.
    const auto bottom = [&](QWidget* w) { return w->mapTo(audio, QPoint(0, w->height())).y(); };
    EXPECT_GT(speech->mapTo(audio, QPoint()).y(), bottom(audio->microphoneToggle()));
    EXPECT_LE(bottom(speech), audio->height());
    EXPECT_EQ(speech->modelMenu()->width(), 220);
    if (const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS"); !out.isEmpty())
        audio->grab().save(out + QStringLiteral("/audio-card.png"));
}

TEST(RecordingSection, MeterStartsNothingWithoutAccessOrMicrophones) {
    Recording r;
    r.settings.setMicEnabled(true);
    // The microphone is still listed, because the device list has its own permission answer.
    // Missing access is therefore the one thing that holds the meter back here.
    r.authorized = false;
    r.microphones = {{"mic-a", "Desk Mic"}};
    r.open();
    ASSERT_TRUE(r.page->audioCard()->meter());
    // A tick by hand covers the case of a meter that does nothing on opening but starts the
    // monitor on its first tick.
    r.page->audioCard()->meter()->tick();
    EXPECT_FALSE(r.monitor.isMonitoring());
    EXPECT_EQ(r.page->audioCard()->meter()->level(), MeterLevel{});

    // The opposite case: access is given and the list is empty. Building this one resets the
    // standard store, so `r` is not used from here on.
    Recording empty;
    empty.settings.setMicEnabled(true);
    empty.open();
    EXPECT_FALSE(empty.monitor.isMonitoring());
    EXPECT_FALSE(empty.page->audioCard()->meter()->didStartMonitoring());
}

TEST(RecordingSection, MeterShowsASineSourceFollowsAChosenMicrophoneAndStopsTheMonitorItStarted) {
    QByteArray modules[2];
    const QString names[2] = {"zavoro_settings_sine_a", "zavoro_settings_sine_b"};
    for (int i = 0; i < 2; ++i) {
        QProcess load;
        load.start("pactl",
                   {"load-module", "module-sine-source", "source_name=" + names[i], "frequency=440"});
        ASSERT_TRUE(load.waitForFinished());
        // pactl prints the number of the module it loaded, which is needed to unload it at the
        // end. waitForFinished() also succeeds when the command fails, so the empty output is what
        // shows a failure.
        modules[i] = load.readAllStandardOutput().trimmed();
        ASSERT_FALSE(modules[i].isEmpty()) << load.readAllStandardError().toStdString();
    }
    {
        Recording r;
        // Called before open(), which then keeps these devices and so meters the sound server's
        // inputs.
        r.makeDevices(true);
        ASSERT_TRUE(test::waitUntil([&] {
            int found = 0;
            for (const zavoro::capture::MediaDevice& d : r.devices->availableMicrophones())
                if (d.id == names[0] || d.id == names[1]) ++found;
            // The new sources may show up in the server's list some time after pactl has ended, so
            // the scan is repeated until both are there.
            if (found < 2) r.refresh();
            return found == 2;
        }));
        // Chosen before the page opens, so the meter starts on the first source straight away.
        r.devices->setSelectedMicrophoneId(names[0]);
        r.settings.setMicEnabled(true);
        r.open();
        MicLevelMeter* meter = r.page->audioCard()->meter();
        ASSERT_TRUE(meter);
        EXPECT_TRUE(meter->didStartMonitoring());
        EXPECT_EQ(r.monitor.currentDeviceId(), names[0]);
        // The level comes from real sound passing through the server, hence the longer limit; 0.05
        // is enough to tell the sine from silence.
        EXPECT_TRUE(test::waitUntil([&] { return meter->level().smoothed > 0.05; }, 8000));

        // Another microphone chosen here: the monitor this meter started moves to it.
        pick(r.page->audioCard()->devicePicker(), names[1]);
        // Moving to another device may stop the monitor for a moment, so both conditions have to
        // hold at the same time.
        EXPECT_TRUE(test::waitUntil(
            [&] { return r.monitor.isMonitoring() && r.monitor.currentDeviceId() == names[1]; }));

        r.settings.setMicEnabled(false); // the meter goes, and with it the monitor it started
        // No events are processed in between: the monitor has to stop within the change of the
        // setting itself.
        EXPECT_FALSE(r.monitor.isMonitoring());
    }
    // Runs after the scope above has closed, so no monitor is still reading from the sources when
    // they are unloaded.
    for (const QByteArray& module : modules)
        QProcess::execute("pactl", {"unload-module", QString::fromLatin1(module)});
}

TEST(RecordingSection, MeterLeavesAMonitorStartedElsewhereRunning) {
    Recording r;
    r.microphones = {{"mic-a", "Desk Mic"}};
    r.makeDevices(false);
    // The monitor has to run before the page opens, so that the meter finds it busy and does not
    // count it as its own.
    r.monitor.startMonitoring(std::nullopt);
    if (!r.monitor.isMonitoring()) GTEST_SKIP() << "no input to meter";
    r.settings.setMicEnabled(true);
    r.open();
    // This answer decides who stops the monitor: a meter that did not start it must leave it
    // running when the switch removes the meter.
    EXPECT_FALSE(r.page->audioCard()->meter()->didStartMonitoring());
    r.settings.setMicEnabled(false);
    EXPECT_TRUE(r.monitor.isMonitoring());
    r.monitor.stopMonitoring();
}

TEST(RecordingSection, TheBarDrawsItsLevelOverTheTrackOnTheCardsFillInBothThemesAtBothScales) {
    const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    for (const zavoro::ui::kit::ThemeMode mode :
         {zavoro::ui::kit::ThemeMode::light, zavoro::ui::kit::ThemeMode::dark}) {
        // The list of microphones is left empty, so the meter starts nothing itself and the
        // readings fed in below set the level.
        Recording r;
        r.theme.setThemeMode(mode);
        r.settings.setMicEnabled(true);
        r.open(1000);
        MicLevelMeter* meter = r.page->audioCard()->meter();
        ASSERT_TRUE(meter);
        // A loud reading of the monitor (running on the default input), then the meter's ticks.
        r.monitor.startMonitoring(std::nullopt);
        for (int i = 0; i < 30; ++i)
            r.monitor.handleMeterLevel(-3.0f);
        QCoreApplication::processEvents();
        // Even a full-scale input needs four ticks to pass 0.85; six would bring it to about 0.95,
        // which leaves room for a reading below full scale.
        for (int i = 0; i < 6; ++i)
            meter->tick();
        const double level = meter->level().smoothed;
        ASSERT_GT(level, 0.85) << r.monitor.audioLevel();
        // The bar has no accessor and is taken as the last widget inside the meter. The height
        // check guards that choice: if a widget is added after the bar, it should fail here and
        // not in the colours.
        QWidget* bar = meter->findChildren<QWidget*>().back();
        ASSERT_EQ(bar->height(), 8);
        const zavoro::ui::kit::ThemeColors& c = r.theme.colors();
        for (const double dpr : {1.0, 2.0}) {
            SCOPED_TRACE(dpr);
            QImage image(r.page->audioCard()->size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            // Magenta marks what nobody painted: render() is called without the window background,
            // so an untouched pixel keeps this colour.
            image.fill(Qt::magenta);
            r.page->audioCard()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            if (!out.isEmpty())
                image.save(QStringLiteral("%1/audio-meter-%2-%3.png")
                               .arg(out, mode == zavoro::ui::kit::ThemeMode::dark ? "dark" : "light",
                                    QString::number(int(dpr))));
            const QPoint origin = bar->mapTo(r.page->audioCard(), QPoint());
            // Turns a share of the bar's width into an image pixel; y = 4 is the middle of its 8
            // pixels. With the bar at (10, 20), 100 wide, and a ratio of 2, share 0.1 reads pixel
            // (40, 48).
            const auto at = [&](double share, double y = 4) {
                return image.pixelColor(
                    QPointF((origin.x() + share * bar->width()) * dpr, (origin.y() + y) * dpr).toPoint());
            };
            // Compares the summed difference of the three channels, leaving some slack for
            // blending and rounding.
            const auto near = [](const QColor& a, const QColor& b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                           std::abs(a.blue() - b.blue()) <
                       40;
            };
            EXPECT_TRUE(near(at(0.1), QColor(Qt::red))) << at(0.1).name().toStdString() << " the loud level";
            // Reads halfway between the end of the level and the end of the bar: at a level of 0.9
            // that is 0.95.
            EXPECT_TRUE(near(at(level + (1 - level) / 2), c.backgroundTertiary))
                << at(level + (1 - level) / 2).name().toStdString() << " the track beyond it";
            // Every pixel of the bar is painted: what lay beneath never shows through.
            int unpainted = 0;
            // Counts in device pixels, so at a ratio of 2 the bar has 16 rows. The corners are
            // included and must show the card's fill.
            for (int y = 0; y < int(bar->height() * dpr); ++y)
                for (int x = 0; x < int(bar->width() * dpr); ++x)
                    unpainted += image.pixelColor(int(origin.x() * dpr) + x, int(origin.y() * dpr) + y) ==
                                 QColor(Qt::magenta);
            EXPECT_EQ(unpainted, 0);
        }
    }
}

TEST(RecordingSection, AnEmptyBarIsNotDrawnAgainOnEveryTick) {
    // Counts paint events and returns false so that they still reach the bar. It is declared
    // before the Recording and therefore outlives the widget it watches.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    Recording r;
    r.settings.setMicEnabled(true);
    r.open();
    MicLevelMeter* meter = r.page->audioCard()->meter();
    ASSERT_TRUE(meter);
    QWidget* bar = meter->findChildren<QWidget*>().back();
    // Lets the first paint happen before the filter is installed, or it would be counted as a
    // repeat.
    QCoreApplication::processEvents();
    bar->installEventFilter(&count);
    for (int i = 0; i < 10; ++i) {
        meter->tick(); // no monitor runs: the level stays 0
        // Paint requests are posted and merged, so events are processed after each tick; otherwise
        // ten requests could arrive as one.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(count.paints, 0);
    // The old meter goes here and takes `bar` with it, so the pointer must not be used below.
    r.settings.setMicEnabled(false);
    r.settings.setMicEnabled(true); // a fresh meter: its first picture is drawn as ever
    EXPECT_TRUE(r.page->audioCard()->meter());
}

TEST(RecordingSection, PageFollowsTheTheme) {
    // Set ZAVORO_RENDER_DIR to keep the pictures for a look.
    const QString out = qEnvironmentVariable("ZAVORO_RENDER_DIR");
    QImage shots[2];
    int i = 0;
    for (const zavoro::ui::kit::ThemeMode mode :
         {zavoro::ui::kit::ThemeMode::light, zavoro::ui::kit::ThemeMode::dark}) {
        Recording r;
        r.theme.setThemeMode(mode);
        r.microphones = {{"mic-a", "Desk Mic"}};
        r.settings.setMicEnabled(true);
        r.open(1000);
        // The page is made to fill its own background with the theme's primary colour, so that the
        // picture does not depend on a window behind it.
        r.page->setAutoFillBackground(true);
        QPalette p = r.page->palette();
        p.setColor(QPalette::Window, r.theme.colors().backgroundPrimary);
        r.page->setPalette(p);
        // heightForWidth() gives a usable height just for widgets that support it; the others are
        // measured by their size hint.
        const int height =
            r.page->hasHeightForWidth() ? r.page->heightForWidth(1000) : r.page->sizeHint().height();
        r.page->resize(1000, height);
        QCoreApplication::processEvents();
        shots[i] = r.page->grab().toImage();
        if (!out.isEmpty())
            shots[i].save(QStringLiteral("%1/recording-%2@%3x.png")
                              .arg(out, mode == zavoro::ui::kit::ThemeMode::dark ? "dark" : "light")
                              .arg(r.page->devicePixelRatioF()));
        ++i;
    }
    // Stops before a pixel is read from a null image.
    ASSERT_FALSE(shots[0].isNull());
    // In image pixels, just inside the bottom left corner, where the page's background is expected
    // and not a card.
    const QPoint corner(2, shots[0].height() - 2);
    EXPECT_NE(shots[0].pixelColor(corner), shots[1].pixelColor(corner));
}
