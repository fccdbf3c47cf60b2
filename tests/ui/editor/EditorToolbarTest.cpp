// The tool strip and its import button, clicked with the mouse against the real editor state
// of an open lavfi project; the import runs through the desktop's own open dialog.

#include "ui/editor/EditorToolbar.h"
#include "ui/editor/EditorViewFixture.h"
#include "ui/editor/ImportMediaButton.h"

#include "editor/EditorExport.h"
#include "editor/EditorViewModel.h"
#include "services/AppSettingsStore.h"
#include "speech/WhisperModelManager.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/FixedTooltip.h"
#include "ui/kit/Icons.h"
#include "ui/settings/SpeechRecognitionSettingsView.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace zavoro::ui::test {
namespace {

using ui::kit::AppButtonStyle;
using zavoro::editor::ActivePanel;

// Tests the tool strip at three levels: the file types offered per import kind, the glyphs in the
// strip's item table, and the buttons inside a loaded editor page. The class fixture opens that
// page in SetUp and keeps borrowed pointers into it; its tests click through tap() and read the
// outcome from the view model's active panel, timeline, selection and export state. Scheduled work
// moves on only when a test advances the manual scheduler, directly or by passing it to waitFor.
// For the import test a dialog driver must be armed before the dialog opens, because the checks
// right after choose() expect it to have been answered.
TEST(ImportFileTypes, EachKindOffersItsOwnFilesAndTheListedExtras) {
    const QStringList video = importFileExtensions(editor::ImportMediaButton::ImportType::video);
    const QStringList audio = importFileExtensions(editor::ImportMediaButton::ImportType::audio);
    const QStringList image = importFileExtensions(editor::ImportMediaButton::ImportType::image);
    for (const char* e : {"mp4", "mov", "mkv", "avi", "webm", "m4v"})
        EXPECT_TRUE(video.contains(e)) << e;
    for (const char* e : {"mp3", "wav", "flac", "ogg", "aac", "m4a"})
        EXPECT_TRUE(audio.contains(e)) << e;
    for (const char* e : {"png", "jpg", "jpeg", "webp", "tiff", "bmp", "gif"})
        EXPECT_TRUE(image.contains(e)) << e;
    // Only pictures this system can read: a type without a reader (HEIF here) is not offered.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    // This runs one way: an offered type without a reader fails, a readable type that is not
    // offered goes unnoticed. As webp and tiff are demanded above, the test needs Qt's image
    // plugins for them; without one, either that loop or this one fails.
    for (const QString& e : image)
        EXPECT_TRUE(readable.contains(e.toLatin1())) << e.toStdString();
    EXPECT_FALSE(video.contains("mp3"));
    EXPECT_FALSE(audio.contains("mp4"));
    EXPECT_FALSE(image.contains("mov"));
    // removeDuplicates() edits the list in place and returns how many entries it dropped, hence
    // the copy and the expected 0.
    QStringList once = video;
    EXPECT_EQ(once.removeDuplicates(), 0);
}

// Compares the drawn code points rather than the symbol names, so two different names that lead to
// the same picture are caught as well.
TEST(EditorToolbarItems, EachButtonOfTheStripDrawsAGlyphOfItsOwn) {
    std::map<char16_t, QString> seen;
    for (const editor::EditorToolbar::Item& item : editor::EditorToolbar::items()) {
        const QString symbol = QString::fromLatin1(item.symbol);
        EXPECT_TRUE(ui::kit::icons::isKnown(symbol)) << item.tooltipId;
        const char16_t glyph = ui::kit::icons::glyph(symbol).unicode();
        // emplace() leaves the earlier entry alone when the glyph is already taken, so `at` then
        // names the button that had it first and the message can show both tooltips.
        const auto [at, fresh] = seen.emplace(glyph, QString::fromLatin1(item.tooltip));
        EXPECT_TRUE(fresh) << item.tooltip << " looks like " << at->second.toStdString();
    }
}

// The page is a member of this class and so is destroyed before the EditorPageFixture base, whose
// scheduler, saver and store its environment refers to. Moving those into a member declared after
// the page would turn that order round.
class EditorToolbarTest : public ::testing::Test, public EditorPageFixture {
protected:
    void SetUp() override {
        // openEditorPage() returns once the project is loaded, the first preview frame is there
        // and the loading veil has gone, so the tests start from a page at rest.
        page = openEditorPage(*this, addProject(QStringLiteral("Strip")));
        view = page->editorView();
        vm = &view->viewModel();
        strip = view->toolbar();
    }
    // The assertion leaves only this helper: with an unknown id the failure is recorded and the
    // calling test carries on without a click.
    void tap(const char* id) {
        ui::kit::AppButton* b = strip->button(QString::fromLatin1(id));
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Pass only ids the strip has, since the button is used here without the null check made in
    // tap().
    AppButtonStyle style(const char* id) { return strip->button(QString::fromLatin1(id))->buttonStyle(); }
    // Owns the whole page; the three pointers below are borrowed from it and are valid only while
    // it lives.
    std::unique_ptr<editor::EditorContentView> page;
    editor::EditorView* view = nullptr;
    zavoro::editor::EditorViewModel* vm = nullptr;
    editor::EditorToolbar* strip = nullptr;
};

// Builds its own fixture and page because the settings store and the model manager must be in the
// environment before the page is constructed, and openEditorPage() offers no way to add them.
TEST(EditorAudioPanel, ShowsTheSpeechSettingsOfTheStoreAndModelsTheEditorIsHanded) {
    EditorPageFixture f;
    services::AppSettingsStore settings(core::UserDefaults::standard());
    speech::WhisperModelManager models(speech::WhisperModelManager::standardModelsDirectory(), {});
    editor::EditorEnvironment env = f.environment();
    // The environment takes plain addresses. Both objects are declared before the page, so they
    // are destroyed after it.
    env.services.settings = &settings;
    env.services.speechModels = &models;
    editor::EditorContentView page(env, f.addProject(QStringLiteral("Speech")));
    page.resize(1300, 1000);
    page.show();
    editor::EditorView* view = page.editorView();
    ASSERT_TRUE(waitFor([&] { return view->isLoaded(); }));
    QTest::mouseClick(view->toolbar()->button(QStringLiteral("audio-panel")), Qt::LeftButton);
    view->finishAnimations();
    ASSERT_TRUE(view->sidePanel());
    auto* speech = view->sidePanel()->findChild<ui::settings::SpeechRecognitionSettingsView*>();
    ASSERT_TRUE(speech);
    EXPECT_EQ(speech->style(), ui::settings::SpeechRecognitionSettingsStyle::editor);
    // The change is made in the store, not in the panel, and no events are processed before the
    // next check, so the menu has to follow the store within this call.
    settings.setWhisperModel(QStringLiteral("small"));
    EXPECT_EQ(speech->modelMenu()->title(), QStringLiteral("Small (466 MB)"));
    keepShot(*view->sidePanel(), QStringLiteral("audio-panel-speech"));
}

TEST_F(EditorToolbarTest, PanelButtonsToggleAndSwitchAndOnlyTheirOwnPanelHighlightsThem) {
    tap("layout-panel");
    EXPECT_EQ(vm->activePanel(), ActivePanel::layout);
    EXPECT_EQ(style("layout-panel"), AppButtonStyle::primary);
    // Another panel's button switches over directly, with no close in between; a second click on
    // the same button is what closes the panel.
    tap("audio-panel");
    EXPECT_EQ(vm->activePanel(), ActivePanel::audioSettings);
    EXPECT_EQ(style("layout-panel"), AppButtonStyle::secondary);
    tap("audio-panel");
    EXPECT_EQ(vm->activePanel(), ActivePanel::none);
    // Opened through the view model, because the face-blur button is not a toggle for this panel:
    // it stays secondary even while the face blur panel is the active one.
    vm->openPanel(ActivePanel::faceBlurProperties);
    for (const char* id : {"face-blur", "import-media", "silence"})
        EXPECT_EQ(style(id), AppButtonStyle::secondary) << id;
    // Measured while the face blur panel is open, so this compares the strip beside two different
    // panels, not beside an open and a closed one. The animations are finished before the second
    // reading so that it is the final position.
    const QRect before = strip->geometry();
    tap("export");
    view->finishAnimations();
    EXPECT_EQ(vm->activePanel(), ActivePanel::exportPanel);
    EXPECT_EQ(style("export"), AppButtonStyle::primary);
    EXPECT_EQ(strip->geometry(), before) << "the strip stays put";
    keepShot(*page, QStringLiteral("editor-export-open"));
}

// Each button, found by its name, does what that name stands for and nothing of another's: a
// row added to the strip's table or moved in it shifts no other button's action.
TEST_F(EditorToolbarTest, EachButtonDoesTheActionOfItsOwnName) {
    using zavoro::timeline::TrackType;
    // The defaults describe a button that does nothing. A row names only what differs, and the
    // loop compares all the fields, so an effect left out of a row is asserted not to happen.
    // Designated initialisers must keep the order of declaration.
    struct Effect {
        ActivePanel panel = ActivePanel::none;
        std::optional<TrackType> addsClipTo;
        bool opensImportMenu = false;
        bool warnsOfNoVideoClip = false;
        bool analyses = false;
    };
    const std::map<QString, Effect> effects = {
        {"export", {.panel = ActivePanel::exportPanel}},
        {"import-media", {.opensImportMenu = true}},
        {"layout-panel", {.panel = ActivePanel::layout}},
        {"video-panel", {.panel = ActivePanel::videoSettings}},
        {"camera-panel", {.panel = ActivePanel::cameraSettings}},
        {"audio-panel", {.panel = ActivePanel::audioSettings}},
        {"zoom-panel", {.panel = ActivePanel::magicZoom}},
        {"enhance", {.panel = ActivePanel::enhancements}},
        {"text", {.panel = ActivePanel::textProperties, .addsClipTo = TrackType::text}},
        {"subtitle", {.panel = ActivePanel::subtitleProperties, .addsClipTo = TrackType::subtitle}},
        {"blur", {.panel = ActivePanel::blurProperties, .addsClipTo = TrackType::blur}},
        {"face-blur", {.warnsOfNoVideoClip = true}},
        {"silence", {.analyses = true}},
    };
    // Sums clips per track type over the whole timeline, so a clip landing on a track of the wrong
    // type shows up as a difference. A type with no track yet has no entry; the increment below
    // then creates it at 0 and makes it 1.
    const auto clips = [&] {
        std::map<TrackType, std::size_t> count;
        for (const auto& t : vm->timeline().tracks)
            count[t.type] += t.clips.size();
        return count;
    };
    // Catches an effect listed above whose button is gone; the lookup in the loop catches a button
    // with no effect listed.
    ASSERT_EQ(editor::EditorToolbar::items().size(), effects.size());
    for (const editor::EditorToolbar::Item& item : editor::EditorToolbar::items()) {
        SCOPED_TRACE(item.tooltipId);
        const auto found = effects.find(QString::fromLatin1(item.tooltipId));
        ASSERT_NE(found, effects.end()) << "a button without its effect here";
        const Effect& want = found->second;
        // Start from a closed panel and no selection: a click on the button of the open panel
        // would close it, and a clip left selected by an earlier button could change what
        // face-blur does.
        vm->closePanel();
        vm->clearSelection();
        auto expectedClips = clips();
        if (want.addsClipTo) ++expectedClips[*want.addsClipTo];
        tap(item.tooltipId);
        EXPECT_EQ(vm->activePanel(), want.panel);
        EXPECT_EQ(clips(), expectedClips);
        // The menu pointer may be null, which counts as not open. The menu is closed again below,
        // as it would otherwise still be visible when the next button is checked.
        QMenu* menu = view->importButton()->menu();
        EXPECT_EQ(menu && menu->isVisible(), want.opensImportMenu);
        if (menu) menu->close();
        EXPECT_EQ(strip->isShowingFaceBlurWarning(), want.warnsOfNoVideoClip);
        if (strip->isShowingFaceBlurWarning()) {
            strip->faceBlurWarning()->buttons().first()->click();
            EXPECT_TRUE(waitFor([&] { return !strip->isShowingFaceBlurWarning(); }, 2));
        }
        // Read straight after the click, so the analysis must be flagged as running before the
        // click returns. The wait then lets it end, with the scheduler advancing, so the next
        // button starts idle; it returns at once where nothing was started.
        EXPECT_EQ(vm->isAnalyzing(), want.analyses);
        EXPECT_TRUE(waitFor([&] { return !vm->isAnalyzing(); }, 20, &scheduler));
    }
}

TEST_F(EditorToolbarTest, AddButtonsPlaceClipsAtThePlayheadAndOpenTheirPanels) {
    // The playhead stays here for all three cases, so the text, subtitle and blur clips must each
    // start at 0.5, on tracks of their own type.
    vm->seek(0.5);
    struct Case {
        const char* id;
        ActivePanel panel;
        zavoro::timeline::TrackType track;
    };
    for (const Case& c :
         {Case{"text", ActivePanel::textProperties, zavoro::timeline::TrackType::text},
          Case{"subtitle", ActivePanel::subtitleProperties, zavoro::timeline::TrackType::subtitle},
          Case{"blur", ActivePanel::blurProperties, zavoro::timeline::TrackType::blur}}) {
        tap(c.id);
        EXPECT_EQ(vm->activePanel(), c.panel) << c.id;
        EXPECT_EQ(style(c.id), AppButtonStyle::primary) << c.id;
        const auto clip = vm->selectedClip();
        ASSERT_TRUE(clip) << c.id;
        EXPECT_DOUBLE_EQ(clip->startTime, 0.5) << c.id;
        // Looks for the selected clip by its id over all tracks and then compares the type of the
        // track holding it. If the clip is on no track, the flag stays false and the check fails.
        bool onTrack = false;
        for (const auto& t : vm->timeline().tracks)
            for (const auto& k : t.clips)
                if (k.id == clip->id) onTrack = t.type == c.track;
        EXPECT_TRUE(onTrack) << c.id;
    }
}

TEST_F(EditorToolbarTest, FaceBlurWithoutAVideoClipWarnsAndIsBusyWhileAnalysing) {
    vm->clearSelection();
    tap("face-blur");
    ASSERT_TRUE(strip->isShowingFaceBlurWarning());
    EXPECT_EQ(strip->faceBlurWarning()->windowTitle(), QStringLiteral("Select a Video Clip"));
    EXPECT_EQ(
        strip->faceBlurWarning()->text(),
        QStringLiteral("Please select a video clip on the timeline first. Face blur will be applied to the "
                       "selected clip."));
    strip->faceBlurWarning()->buttons().first()->click();
    EXPECT_TRUE(waitFor([&] { return !strip->isShowingFaceBlurWarning(); }, 2));

    // Sets the busy state by hand, so the button's look can be checked without running a
    // detection. The button must react at once, since no events are processed between the calls.
    vm->beginAnalysis();
    ui::kit::AppButton* face = strip->button(QStringLiteral("face-blur"));
    EXPECT_EQ(face->symbol(), QStringLiteral("hourglass"));
    EXPECT_EQ(face->buttonStyle(), AppButtonStyle::soft);
    EXPECT_FALSE(face->isEnabled());
    vm->endAnalysis();
    EXPECT_TRUE(face->isEnabled());
}

TEST_F(EditorToolbarTest, ExportButtonShowsProgressOnlyWhileExportingAndThenCancels) {
    ui::kit::AppButton* exportButton = strip->button(QStringLiteral("export"));
    // Progress is set before the export counts as running: a value left in the state must not show
    // on an idle button.
    vm->videoExport().exportProgress.set(0.6);
    EXPECT_FALSE(exportButton->progress().has_value());
    vm->videoExport().isExporting.set(true);
    vm->videoExport().exportProgress.set(0.4);
    EXPECT_EQ(exportButton->symbol(), QStringLiteral("xmark"));
    EXPECT_EQ(exportButton->buttonStyle(), AppButtonStyle::soft);
    ASSERT_TRUE(exportButton->progress().has_value());
    EXPECT_DOUBLE_EQ(*exportButton->progress(), 0.4);
    // With the panel closed the strip shows how far the run is and how long it still takes,
    // and the fill stands out plainly from the rest of the button.
    QWidget* caption = strip->exportProgress();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->accessibleDescription(), QStringLiteral("40% exported"));
    // 7.2 minutes is 432 seconds, and the caption says 8, so the remaining time is rounded up to
    // whole minutes.
    vm->videoExport().exportSecondsLeft.set(7.2 * 60);
    EXPECT_EQ(caption->accessibleDescription(), QStringLiteral("40% exported, about 8 min left"));
    // Brings the fill to its final height before the picture is taken; a grab in mid-animation
    // could find both sample points empty.
    exportButton->finishAnimations();
    const QImage button = exportButton->grab().toImage();
    // Samples at three quarters of the width, to the side of the symbol, at a height given as a
    // fraction from the top. The fill rises from the bottom, so at 0.4 it covers about the lower
    // 40%: 0.9 lies within it and 0.15 well above it.
    const auto sample = [&](double fy) {
        return button.pixelColor(button.width() / 2 + button.width() / 4, int(button.height() * fy));
    };
    const QColor filled = sample(0.9), empty = sample(0.15);
    // Adds the differences of the three colour channels, from 0 to 765. A shift of 30 in each
    // gives exactly 90 and is still too little.
    const int apart = std::abs(filled.red() - empty.red()) + std::abs(filled.green() - empty.green()) +
                      std::abs(filled.blue() - empty.blue());
    EXPECT_GT(apart, 90) << filled.name().toStdString() << " over " << empty.name().toStdString();
    keepShot(*strip, QStringLiteral("editor-strip-exporting"));
    // With the Layout panel open, a click that cancels and also opens the export panel would show
    // as a change of the active panel.
    vm->openPanel(ActivePanel::layout);
    tap("export");
    EXPECT_FALSE(vm->videoExport().isExporting());
    EXPECT_EQ(vm->activePanel(), ActivePanel::layout) << "cancelling opens no panel";
    EXPECT_EQ(exportButton->symbol(), QStringLiteral("square.and.arrow.up"));
    EXPECT_FALSE(caption->isVisible());
}

// Answers the open dialog once it shows: picks `file`, or cancels with an empty one; keeps
// the name filter it offered.
struct DialogDriver {
    // An empty name means cancel; otherwise this is the path typed into the dialog.
    QString file;
    QStringList filters;
    bool seen = false;
    // Call this before opening the dialog: the timer fires in the event loop that runs while the
    // dialog is up. The callbacks hold `this`, so the driver must outlive the dialog.
    void arm() {
        QTimer::singleShot(50, [this] { poll(); });
    }
    void poll() {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        // The dialog may not be up yet, so look again every 50 ms until a visible one is found.
        if (!dialog) {
            QTimer::singleShot(50, [this] { poll(); });
            return;
        }
        seen = true;
        filters = dialog->nameFilters();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name field, as a user would, then Open.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file);
        // QFileDialog makes accept() protected, so it is called by name through the meta-object,
        // which still reaches the dialog's own override.
        QMetaObject::invokeMethod(dialog, "accept");
        QTimer::singleShot(200, [this] {
            // A dialog that refused the name is closed, so the test fails rather than waits.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) d->reject();
        });
    }
};

TEST_F(EditorToolbarTest, ImportMenuOpensTheDialogForItsKindAndAddsTheFileAtThePlayhead) {
    tap("import-media");
    QMenu* menu = view->importButton()->menu();
    ASSERT_TRUE(menu && menu->isVisible());
    QStringList rows;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) rows << a->text();
    EXPECT_EQ(rows, (QStringList{"Import Video", "Import Audio", "Import Image"}));
    // Only the menu's rows are checked here; the imports below go through choose() directly.
    menu->close();

    const QString sound = home.path() + QStringLiteral("/tone.m4a");
    ASSERT_TRUE(zavoro::test::makeLavfi(sound, QStringLiteral("sine=f=300:d=1"), {"-c:a", "aac"}));
    const std::size_t tracksBefore = vm->timeline().tracks.size();
    vm->seek(0.25);

    // The cancelled run comes first, while the timeline is untouched, so an unchanged track count
    // and no open panel show that nothing was imported.
    DialogDriver cancel;
    cancel.arm();
    view->importButton()->choose(editor::ImportMediaButton::ImportType::audio);
    EXPECT_TRUE(cancel.seen);
    EXPECT_EQ(vm->timeline().tracks.size(), tracksBefore);
    EXPECT_EQ(vm->activePanel(), ActivePanel::none);

    DialogDriver pick{sound};
    pick.arm();
    view->importButton()->choose(editor::ImportMediaButton::ImportType::audio);
    ASSERT_TRUE(pick.seen);
    ASSERT_FALSE(pick.filters.isEmpty());
    EXPECT_TRUE(pick.filters.first().contains(QLatin1String("*.mp3")));
    EXPECT_FALSE(pick.filters.first().contains(QLatin1String("*.mp4 ")));
    // The import finishes after choose() has returned. No panel was open before, so the audio
    // panel appearing marks its end, and only then is the selected clip read.
    ASSERT_TRUE(waitFor([&] { return vm->activePanel() == ActivePanel::audioSettings; }, 20, &scheduler));
    const auto clip = vm->selectedClip();
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->startTime, 0.25);
}

TEST_F(EditorToolbarTest, RestingOnAButtonShowsItsTooltipToItsLeft) {
    ui::kit::AppButton* b = strip->button(QStringLiteral("layout-panel"));
    // The event is sent to the button directly, so the test does not depend on where the real
    // pointer is. The hover delay passes on the manual scheduler in the next step, not in real
    // time.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(b, &enter);
    scheduler.advance(1.0);
    ASSERT_TRUE(vm->tooltipState().has_value());
    EXPECT_EQ(vm->tooltipState()->text, QStringLiteral("Background, cursor, aspect ratio"));

    auto* overlay = view->findChild<ui::kit::FixedTooltipOverlay*>();
    ASSERT_NE(overlay, nullptr);
    overlay->finishAnimations();
    EXPECT_TRUE(overlay->isVisible());
    // The bubble sits left of the button, level with it, in the theme's fill.
    const QRectF bubble = overlay->bubbleRect();
    // Takes the button's corner through the view into the overlay's coordinates, the system
    // bubbleRect() uses, so the two rectangles can be compared.
    const QRect button(overlay->mapFrom(view, b->mapTo(view, QPoint(0, 0))), b->size());
    EXPECT_LT(bubble.right(), button.left());
    EXPECT_GT(bubble.left(), 0);
    EXPECT_NEAR(bubble.center().y(), button.center().y(), 1.0);
    const QImage drawn = view->grab().toImage();
    // A point 4 pixels in from the bubble's left edge at half its height, meant to hit the plain
    // fill beside the text.
    const QPoint inside =
        overlay->mapTo(view, (bubble.topLeft() + QPointF(4, bubble.height() / 2)).toPoint());
    EXPECT_EQ(drawn.pixelColor(inside).rgb(), theme.colors().backgroundTertiary.rgb());
    keepShot(*page, QStringLiteral("toolbar-tooltip"));
}

} // namespace
} // namespace zavoro::ui::test
