/*
 * Builds the help page: two cards of questions whose answers fold out on a click. The texts sit in
 * two constant lists, and the section makes one item per entry, in list order. An item is a header
 * button over a description label; the button's click calls toggle(), which shows or hides the
 * label and starts the chevron's turn. The header is painted by a callback that reads the item's
 * expanded flag and chevron angle each time, so changing either needs a repaint of the button.
 * Items do not know of each other, so several can be open at once.
 */
#include "ui/settings/FAQSection.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/SettingsBlocks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace zavoro::ui::settings {

// The entries of the first card. An entry is a symbol name, a title and a description; the title
// is also the header's accessible name. Adding an entry here is enough to make it appear, since
// the section loops over the whole list.
const std::vector<FAQEntry>& recordingFAQEntries() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Neighbouring string pieces are joined as they stand, so a piece has to carry its own
    // space at the break or two words run together.
    static const std::vector<FAQEntry> entries = {
        {"video.fill", "Camera",
         "Enable or disable camera recording. Shows a picture-in-picture preview when active. You can choose "
         "which "
         "camera device to use from the dropdown menu."},
        {"mic.fill", "Microphone",
         "Toggle microphone recording on/off. Shows a visual audio level meter when enabled. Select "
         "different "
         "microphone devices from the dropdown."},
        {"speaker.wave.2.fill", "System Audio",
         "Record system audio (computer sounds, app audio, etc.) along with your screen recording. Toggle to "
         "include "
         "or exclude system sounds."},
        {"display", "Display",
         "Record your entire screen or a specific display. Click to select which monitor to capture if you "
         "have "
         "multiple displays connected."},
        {"macwindow", "Window",
         "Record a specific application window only. Click to select the window you want to capture from all "
         "open "
         "windows."},
        {"viewfinder", "Area",
         "Record a custom screen area that you define. Click and drag to select the exact region of your "
         "screen to "
         "capture."},
        {"camera.fill", "Selfie",
         "Record using only your camera without screen capture. Useful for creating quick video messages or "
         "webcam "
         "recordings."},
        {"iphone", "iPhone/iPad",
         "Record your iOS device screen directly via USB. Connect your iPhone or iPad and select it to "
         "capture the "
         "device screen. On Linux such devices are listed but cannot be recorded."},
        {"folder.fill", "Library",
         "Open your recordings library to view, manage, and edit all your recorded videos and projects."},
        {"text.bubble", "Teleprompter",
         "Display a scrolling script while recording. Import text files or write directly to read from while "
         "looking at the camera."},
        {"gearshape.fill", "Settings",
         "Configure app preferences including recording quality, shortcuts, appearance, and other options."},
    };
    return entries;
}

// The entries of the second card, in the same form and with the same lifetime as the recording
// ones.
const std::vector<FAQEntry>& editorFAQEntries() {
    static const std::vector<FAQEntry> entries = {
        {"square.and.arrow.up", "Export",
         "Export your edited video to a file. Choose format, quality, and destination. Shows progress during "
         "export "
         "and allows cancellation."},
        {"plus.rectangle.on.folder", "Import Media",
         "Import video, audio, or image files into your project. Supports various formats including MP4, "
         "MOV, MP3, "
         "WAV, PNG, and JPEG."},
        {"paintpalette", "Layout Panel",
         "Adjust background color, cursor visibility, and aspect ratio for your video. Customize the visual "
         "appearance of your recording."},
        {"rectangle.on.rectangle", "Video Settings",
         "Configure video properties including resolution, frame rate, and quality settings for your "
         "project."},
        {"camera.fill", "Camera Settings",
         "Adjust camera overlay properties such as size, position, corner radius, and opacity of the camera "
         "picture-in-picture."},
        {"waveform", "Audio Settings",
         "Control audio levels, fade effects, and audio track mixing for your project. Balance microphone "
         "and "
         "system audio."},
        {"magnifyingglass", "Vuzev Adaz",
         "Add automatic zoom effects that follow cursor movement or specific screen areas. Great for "
         "tutorials and "
         "demonstrations."},
        {"wand.and.stars", "Enhancements",
         "Apply video enhancements like filters, color correction, brightness, contrast, and other visual "
         "improvements."},
        {"textformat", "Add Text",
         "Add text overlays to your video. Customize font, size, color, position, and timing for titles, "
         "labels, or "
         "annotations."},
        {"captions.bubble", "Add Subtitle",
         "Create subtitle clips for your video. Perfect for adding captions, translations, or transcribed "
         "speech."},
        {"aqi.medium", "Add Blur",
         "Add a blur region to hide sensitive information. Resize and position the blur area to cover any "
         "part of "
         "the video."},
        {"person.crop.circle.badge.questionmark", "Face Blur Properties",
         "Configure automatic face detection and blurring settings. Adjust detection sensitivity and blur "
         "intensity."},
        {"camera.viewfinder", "Camera Position",
         "Set and animate camera position properties over time. Create dynamic camera movements and "
         "transitions."},
        {"person.fill.viewfinder", "Auto-Detect Faces",
         "Automatically scan your video for faces and apply blur tracking. Select a video clip first, then "
         "click to "
         "detect and blur all faces."},
        {"waveform.badge.minus", "Cut Silence",
         "Automatically detect and remove silent portions from your audio. Great for cleaning up pauses in "
         "recordings."},
    };
    return entries;
}

// Stacks the header and the description without a gap and connects the click, the animation and
// the theme change. The entry is only read or copied here, so the item does not depend on the list
// staying alive.
FAQItem::FAQItem(kit::ThemeManager& theme, const FAQEntry& entry, QWidget* parent)
    : QWidget(parent), theme_(theme), turn_(new QVariantAnimation(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* button = new ui::kit::AppButton(theme);
    button->setAccessibleName(entry.title);
    // The header row: symbol, one-line title (shortened), chevron; the whole row takes the click.
    const QFont titleFont = ui::kit::font(ui::kit::TextStyle::subheadline, QFont::Medium);
    const double rowHeight = 8 + std::max(16.0, QFontMetricsF(titleFont).height()) + 8;
    // The callback runs long after the constructor has returned, so entry and font are captured by
    // value. The item's state is reached through this and is current at each paint.
    button->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [this, entry, titleFont](QPainter& p, const QRectF& r) {
            // Fetched at paint time, so a switch between light and dark shows at the next repaint.
            const kit::ThemeColors& c = theme_.colors();
            // Only an open item has the tint behind its header.
            if (expanded_)
                p.fillPath(ui::kit::continuousRoundedRect(r, 8),
                           ui::kit::withOpacity(c.backgroundTertiary, 0.5));
            const QRectF inner = r.adjusted(10, 8, -10, -8);
            ui::kit::icons::draw(p, QRectF(inner.left(), inner.top(), 20, inner.height()), entry.icon, 13,
                                 c.accentPrimary);
            const QRectF chevron(inner.right() - 14, inner.top(), 14, inner.height());
            // Turns the chevron about its own centre: the centre is moved to the origin, the
            // rotation applied, and the move undone. Without the two shifts the symbol would swing
            // around the header's corner. The save and restore keep the turn away from the title
            // drawn next.
            p.save();
            p.translate(chevron.center());
            p.rotate(chevronTurn_);
            p.translate(-chevron.center());
            ui::kit::icons::draw(p, chevron, QStringLiteral("chevron.down"), 11, c.textSecondary);
            p.restore();
            // The title takes what the symbol and the chevron leave. In a row 200 wide the inner
            // part runs from 10 to 190 and the chevron starts at 176, so the title starts at 40
            // and is 126 wide.
            const QRectF title(inner.left() + 30, inner.top(), chevron.left() - 10 - (inner.left() + 30),
                               inner.height());
            p.setFont(titleFont);
            p.setPen(c.textPrimary);
            // The text is shortened with the metrics of the font it is drawn in; with other
            // metrics it could run into the chevron or be cut too early.
            p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(titleFont).elidedText(entry.title, Qt::ElideRight, title.width()));
        },
        QSize(200, int(std::ceil(rowHeight)))});
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An explicit minimum takes precedence over the button's own size hint in a layout, so the row
    // can become narrower than its 200 wide label and shorten the title.
    button->setMinimumWidth(60);
    button->setAction([this] { toggle(); });
    header_ = button;
    column->addWidget(button);
    description_ = new ThemedLabel(theme, entry.description, ui::kit::font(ui::kit::TextStyle::subheadline),
                                   &kit::ThemeColors::textSecondary);
    // Wrapping lets the description grow in height instead of forcing the column wider.
    description_->setWordWrap(true);
    // The left margin of 38 brings the answer close under the title, which starts at 40.
    description_->setContentsMargins(38, 8, 10, 10);
    // A hidden widget takes no room in the layout, so a closed item is just as high as its header.
    description_->hide();
    column->addWidget(description_);
    turn_->setDuration(200);
    turn_->setEasingCurve(QEasingCurve::InOutQuad);
    // The angle is used only by the header's painter, so a tick repaints the button and not the
    // whole item.
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        chevronTurn_ = v.toDouble();
        header_->update();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

// Flips the state, then brings the description, the chevron and the tint in line with it. The
// chevron points down when closed and has turned by 180 degrees when open.
void FAQItem::toggle() {
    expanded_ = !expanded_;
    description_->setVisible(expanded_);
    // start() does nothing on an animation that is already running, so a second click during the
    // 200 ms needs the stop for its turn to begin.
    turn_->stop();
    // Both ends are fixed, so a turn covers the full half circle from 0 or 180, whatever angle the
    // chevron had at the click.
    turn_->setStartValue(expanded_ ? 0.0 : 180.0);
    turn_->setEndValue(expanded_ ? 180.0 : 0.0);
    turn_->start();
    // The tint depends on the flag and not on the angle, so it is repainted without waiting for a
    // tick.
    header_->update();
    update();
}

void FAQItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline runs around the whole item, so it encloses the description as well once that is
    // shown. Half a point of inset keeps the line inside the widget.
    p.setPen(QPen(ui::kit::withOpacity(theme_.colors().buttonOutline, 0.3), 1));
    p.drawPath(ui::kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8));
}

FAQSection::FAQSection(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new SectionHeader(theme, QStringLiteral("Help & FAQ"),
                                        QStringLiteral("Learn about Zavoro features and controls")));
    auto* grid = new SettingsSectionGrid;
    // Makes one complete card. It captures the theme by reference, which holds because it is
    // called only within this constructor.
    const auto card = [&theme](const QString& icon, const QString& title,
                               const std::vector<FAQEntry>& entries) {
        auto* c = new SettingsCard(theme, 16);
        c->body()->addWidget(new CardTitle(theme, icon, title));
        // The same grid class serves at both levels: an outer one for the two cards and one inside
        // each card for its items.
        auto* items = new SettingsSectionGrid(500, 12);
        for (const FAQEntry& e : entries)
            items->addCard(new FAQItem(theme, e));
        c->body()->addWidget(items);
        return c;
    };
    grid->addCard(
        card(QStringLiteral("record.circle"), QStringLiteral("Recording Controls"), recordingFAQEntries()));
    grid->addCard(
        card(QStringLiteral("pencil.and.outline"), QStringLiteral("Editor Toolbar"), editorFAQEntries()));
    column->addWidget(grid);
    // Takes up the spare height, so the cards stay at the top of a tall page instead of being
    // spread over it.
    column->addStretch(1);
}

} // namespace zavoro::ui::settings
