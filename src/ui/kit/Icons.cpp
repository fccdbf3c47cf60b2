/*
 * Turns a symbol name into a character of one icon font and paints it as text. The name is looked
 * up in a constant table that gives a code point; draw then selects the icon font and prints that
 * character, and symbolIcon runs draw on two pixmaps to build an icon. The font is registered when
 * it is first needed, and the resulting family name is kept in a static that later font requests
 * read. Callers need no set-up call, since asking for a font triggers the load.
 */
#include "ui/kit/Icons.h"

#include "core/Log.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <mutex>

namespace zavoro::ui::kit::icons {

namespace {

// The array size is deduced from the list, so adding an entry needs no count to be changed. Order
// matters only to readers of table() and when a name is repeated, where the earlier entry wins.
// Several names may share a glyph: "mic" and "mic.fill" both give 0xe029. Every code point here
// fits in 16 bits, which lets a single QChar hold a glyph; a larger one would need a surrogate
// pair and a different return type for glyph().
constexpr std::array kTable = {
    Entry{"arrow.clockwise", "refresh", 0xe5d5},
    Entry{"arrow.down.circle", "arrow_circle_down", 0xf181},
    Entry{"arrow.left.and.right.righttriangle.left.righttriangle.right", "swap_horiz", 0xe8d4},
    Entry{"arrow.up.left.and.arrow.down.right", "open_in_full", 0xf1ce},
    Entry{"aspectratio", "aspect_ratio", 0xe85b},
    Entry{"backward.fill", "fast_rewind", 0xe020},
    Entry{"camera", "camera_alt", 0xe3b0},
    Entry{"camera.filters", "photo_filter", 0xe43b},
    Entry{"capsule", "smart_button", 0xf1c1},
    Entry{"checkmark", "check", 0xe5ca},
    Entry{"checkmark.circle", "check_circle_outline", 0xe92d},
    Entry{"checkmark.circle.fill", "check_circle", 0xe86c},
    Entry{"chevron.down", "expand_more", 0xe5cf},
    Entry{"chevron.up.chevron.down", "unfold_more", 0xe5d7},
    Entry{"circle.fill", "circle", 0xef4a},
    Entry{"circle.lefthalf.filled", "contrast", 0xeb37},
    Entry{"display", "desktop_windows", 0xe30c},
    Entry{"doc.text", "description", 0xe873},
    Entry{"exclamationmark.circle", "error_outline", 0xe001},
    Entry{"exclamationmark.triangle.fill", "warning", 0xe002},
    Entry{"eye.slash", "visibility_off", 0xe8f5},
    Entry{"film", "movie", 0xe02c},
    Entry{"folder", "folder", 0xe2c7},
    Entry{"forward.fill", "fast_forward", 0xe01f},
    Entry{"gearshape", "settings", 0xe8b8},
    Entry{"gobackward", "replay", 0xe042},
    Entry{"hare.fill", "speed", 0xe9e4},
    Entry{"info.circle", "info_outline", 0xe88f},
    Entry{"info.circle.fill", "info", 0xe88e},
    Entry{"ipad", "tablet_mac", 0xe331},
    Entry{"iphone", "phone_iphone", 0xe325},
    Entry{"line.3.horizontal", "menu", 0xe5d2},
    Entry{"macwindow", "web_asset", 0xe069},
    Entry{"mic", "mic", 0xe029},
    Entry{"mic.slash", "mic_off", 0xe02b},
    Entry{"moon.fill", "dark_mode", 0xe51c},
    Entry{"pause.fill", "pause", 0xe034},
    Entry{"person.wave.2", "record_voice_over", 0xe91f},
    Entry{"person.wave.2.fill", "record_voice_over", 0xe91f},
    Entry{"pip.enter", "picture_in_picture_alt", 0xe911},
    Entry{"pip.exit", "picture_in_picture", 0xe8aa},
    Entry{"play.fill", "play_arrow", 0xe037},
    Entry{"record.circle", "radio_button_checked", 0xe837},
    Entry{"rectangle", "crop_landscape", 0xe3c3},
    Entry{"rectangle.fill", "rectangle", 0xeb54},
    Entry{"rectangle.on.rectangle", "filter_none", 0xe3e0},
    Entry{"rectangle.portrait", "crop_portrait", 0xe3c5},
    Entry{"rectangle.portrait.fill", "crop_portrait", 0xe3c5},
    Entry{"rectangle.ratio.16.to.9", "crop_16_9", 0xe3bc},
    Entry{"rectangle.ratio.4.to.3", "crop_5_4", 0xe3bf},
    Entry{"sparkle", "auto_awesome", 0xe65f},
    Entry{"speaker.slash", "volume_off", 0xe04f},
    Entry{"speaker.wave.2", "volume_up", 0xe050},
    Entry{"square", "crop_square", 0xe3c6},
    Entry{"square.fill", "square", 0xeb36},
    Entry{"stop.fill", "stop", 0xe047},
    Entry{"sun.max.fill", "light_mode", 0xe518},
    Entry{"text.bubble", "chat_bubble_outline", 0xe0cb},
    Entry{"text.bubble.fill", "chat_bubble", 0xe0ca},
    Entry{"textformat.size.larger", "text_increase", 0xeae2},
    Entry{"textformat.size.smaller", "text_decrease", 0xeadd},
    Entry{"tv", "tv", 0xe333},
    Entry{"video", "videocam", 0xe04b},
    Entry{"video.slash", "videocam_off", 0xe04c},
    Entry{"viewfinder", "crop_free", 0xe3c2},
    Entry{"wand.and.stars", "auto_fix_high", 0xe663},
    Entry{"waveform", "graphic_eq", 0xe1b8},
    Entry{"waveform.badge.xmark", "music_off", 0xe440},
    Entry{"xmark", "close", 0xe5cd},
    Entry{"xmark.circle.fill", "cancel", 0xe5c9},
    // The timeline's toolbar, ruler, headers, rows and clips.
    Entry{"aqi.medium", "blur_on", 0xe3a5},
    Entry{"arrow.left.and.right.square.fill", "compare_arrows", 0xe915},
    Entry{"arrow.triangle.merge", "call_merge", 0xe0b3},
    Entry{"arrow.uturn.backward", "undo", 0xe166},
    Entry{"arrow.uturn.forward", "redo", 0xe15a},
    Entry{"camera.on.rectangle", "video_camera_front", 0xf080},
    Entry{"camera.viewfinder", "center_focus_strong", 0xe3b4},
    Entry{"captions.bubble", "closed_caption", 0xe01c},
    Entry{"clipboard", "content_paste", 0xe14f},
    Entry{"cursorarrow", "near_me", 0xe569},
    Entry{"doc.on.doc", "content_copy", 0xe14d},
    Entry{"eye", "visibility", 0xe8f4},
    Entry{"face.smiling", "face", 0xe87c},
    Entry{"lock", "lock_outline", 0xe899},
    Entry{"lock.fill", "lock", 0xe897},
    Entry{"lock.open", "lock_open", 0xe898},
    Entry{"magnifyingglass", "search", 0xe8b6},
    Entry{"minus", "remove", 0xe15b},
    Entry{"person.crop.circle.badge.exclamationmark", "face_retouching_off", 0xf007},
    Entry{"plus", "add", 0xe145},
    Entry{"plus.magnifyingglass", "zoom_in", 0xe8ff},
    Entry{"plus.square.on.square", "library_add", 0xe02e},
    Entry{"scissors", "content_cut", 0xe14e},
    Entry{"slider.horizontal.3", "tune", 0xe429},
    Entry{"sparkles", "auto_awesome", 0xe65f},
    Entry{"square.and.arrow.down", "file_download", 0xe2c4},
    Entry{"square.and.arrow.up", "ios_share", 0xe6b8},
    Entry{"square.on.circle", "category", 0xe574},
    Entry{"textformat", "text_format", 0xe165},
    Entry{"trash", "delete", 0xe872},
    // The workspace window: sidebar, library, cards, onboarding, sign-in, coming-soon pages.
    Entry{"film.stack", "video_library", 0xe04a},
    Entry{"film.stack.fill", "video_library", 0xe04a},
    Entry{"person.3.fill", "groups", 0xf233},
    Entry{"cloud.fill", "cloud", 0xe2bd},
    Entry{"person.2", "people_outline", 0xe7fc},
    Entry{"person.2.fill", "people", 0xe7fb},
    Entry{"gearshape.fill", "settings", 0xe8b8},
    Entry{"ellipsis", "more_horiz", 0xe5d3},
    Entry{"pencil", "edit", 0xe3c9},
    Entry{"video.fill", "videocam", 0xe04b},
    Entry{"sparkles.tv", "hd", 0xe052},
    Entry{"star", "star_border", 0xe83a},
    Entry{"star.fill", "star", 0xe838},
    Entry{"star.slash", "star_half", 0xe839},
    Entry{"square.grid.2x2", "grid_view", 0xe9b0},
    Entry{"sun.horizon", "wb_twilight", 0xe1c6},
    Entry{"clock", "schedule", 0xe8b5},
    Entry{"calendar", "calendar_today", 0xe935},
    Entry{"rectangle.dashed.badge.record", "screen_share", 0xe0e2},
    Entry{"hand.raised.fill", "pan_tool", 0xe925},
    Entry{"camera.fill", "photo_camera", 0xe412},
    Entry{"mic.fill", "mic", 0xe029},
    Entry{"safari", "explore", 0xe87a},
    Entry{"chevron.right", "chevron_right", 0xe5cc},
    Entry{"lock.shield", "security", 0xe32a},
    // The settings screens: section list, cards and the help entries.
    Entry{"folder.fill", "folder", 0xe2c7},
    Entry{"keyboard", "keyboard", 0xe312},
    Entry{"lock.shield.fill", "security", 0xe32a},
    Entry{"paintpalette", "palette", 0xe40a},
    Entry{"pencil.and.outline", "edit_note", 0xe745},
    Entry{"person.crop.circle.badge.questionmark", "face_retouching_off", 0xf007},
    Entry{"person.fill.viewfinder", "person_search", 0xf106},
    Entry{"plus.rectangle.on.folder", "create_new_folder", 0xe2cc},
    Entry{"questionmark.circle.fill", "help", 0xe887},
    Entry{"record.circle.fill", "fiber_manual_record", 0xe061},
    Entry{"speaker.wave.2.fill", "volume_up", 0xe050},
    Entry{"waveform.badge.minus", "compress", 0xe94d}, // silent stretches squeezed out
    Entry{"paintpalette.fill", "palette", 0xe40a},
    Entry{"power", "power_settings_new", 0xe8ac},
    Entry{"timer", "timer", 0xe425},
    Entry{"hourglass", "hourglass_empty", 0xe88b},
    Entry{"chart.bar.fill", "bar_chart", 0xe26b},
    Entry{"bubble.left.and.bubble.right", "forum", 0xe0bf},
    Entry{"link", "link", 0xe157},
    Entry{"person.crop.circle", "account_circle", 0xe853},
    Entry{"person.circle.fill", "account_circle", 0xe853},
    Entry{"rectangle.portrait.and.arrow.right", "logout", 0xe9ba},
    Entry{"arrow.down.circle.fill", "download_for_offline", 0xf000},
    // The editor window: tool strip, import menu, preview, export panel.
    Entry{"photo", "photo", 0xe410},
    Entry{"rectangle.expand.vertical", "height", 0xea16},
    Entry{"sun.max", "wb_sunny", 0xe430},
    Entry{"doc", "insert_drive_file", 0xe24d},
    Entry{"cpu", "memory", 0xe322},
    Entry{"speedometer", "speed", 0xe9e4},
    // The recording bar and the camera bubble.
    Entry{"person", "person", 0xe7fd},
    // the editor's settings panels
    Entry{"arrow.up.circle", "arrow_circle_up", 0xf182},
    Entry{"drop.fill", "water_drop", 0xe798},
    Entry{"circle", "radio_button_unchecked", 0xe836},
    Entry{"arrow.right", "arrow_forward", 0xe5c8},
    Entry{"arrow.down.right.and.arrow.up.left", "close_fullscreen", 0xf1cf},
    Entry{"waveform.path.ecg", "show_chart", 0xe6e1},
    Entry{"translate", "translate", 0xe8e2},
    Entry{"globe", "language", 0xe894},
    Entry{"arrow.triangle.2.circlepath.camera", "switch_camera", 0xe41e},
    Entry{"chevron.up", "expand_less", 0xe5ce},
    Entry{"scope", "gps_fixed", 0xe1b3},
    Entry{"bolt.fill", "bolt", 0xea0b},
    Entry{"arrow.triangle.2.circlepath", "sync", 0xe627},
    // The item property panels and the video panel's sections.
    Entry{"rectangle.stack", "layers", 0xe53b},
    Entry{"highlighter", "highlight", 0xe25f},
    Entry{"text.below.photo", "photo", 0xe410},
    Entry{"rectangle.fill.on.rectangle.fill", "flip_to_front", 0xe883},
    Entry{"text.alignleft", "format_align_left", 0xe236},
    Entry{"text.aligncenter", "format_align_center", 0xe234},
    Entry{"text.alignright", "format_align_right", 0xe237},
    Entry{"square.dashed", "select_all", 0xe162},
    Entry{"light.max", "flare", 0xe3e4},
    Entry{"cube", "view_in_ar", 0xe9fe},
    Entry{"wind", "air", 0xefd8},
    Entry{"circle.dotted", "blur_circular", 0xe3a2},
    Entry{"arrow.left", "arrow_back", 0xe5c4},
    Entry{"arrow.down", "arrow_downward", 0xe5db},
    Entry{"arrow.up", "arrow_upward", 0xe5d8},
    Entry{"hand.draw", "gesture", 0xe155},
    Entry{"face.dashed", "face", 0xe87c},
    Entry{"person.crop.circle.badge.xmark", "no_accounts", 0xf03e},
    Entry{"curve.linear", "show_chart", 0xe6e1},
    Entry{"arrow.left.and.right.circle", "swap_horizontal_circle", 0xe933},
    Entry{"arrow.left.circle", "arrow_circle_left", 0xeaa7},
    Entry{"arrow.right.circle", "arrow_circle_right", 0xeaaa},
    Entry{"xmark.circle", "highlight_off", 0xe888},
    Entry{"person.fill", "person", 0xe7fd},
    Entry{"plus.circle.fill", "add_circle", 0xe147},
};

// Kept outside the table, so table() does not list it and no symbol name leads to it by lookup.
constexpr char16_t kPlaceholder = 0xe3ad; // broken_image

// An absolute path: the font is read from the system's installed fonts, not from resources bundled
// with the program.
const char kFontFile[] = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// Holds the family name Qt reported for the loaded font, and stays empty until a load succeeds.
// That emptiness is the only record of failure. Being local to the function, the string is built
// on first use and does not depend on the order in which static objects are initialised. It is
// returned by reference so that the loader can write to it.
QString& loadedFamily() {
    static QString family;
    return family;
}

// Scans from the top and stops at the first exact, case-sensitive match, so "mic" does not match
// "mic.slash". The returned pointer refers to the constant table and stays valid for the whole
// run; nullptr means the name is not there. The table is not sorted by name, so a binary search
// would not work on it as it stands.
const Entry* find(QStringView symbol) {
    for (const Entry& e : kTable)
        if (symbol == QLatin1String(e.symbol)) return &e;
    return nullptr;
}

} // namespace

// The span views the table without copying it, and remains valid because the table has static
// storage.
std::span<const Entry> table() {
    return kTable;
}

// Asks without side effects, whereas glyph() writes a log line for a name it cannot find.
bool isKnown(QStringView symbol) {
    return find(symbol) != nullptr;
}

QChar placeholderGlyph() {
    return QChar(kPlaceholder);
}

// Always yields a drawable character code, so callers need no error branch. For example, "xmark"
// gives 0xe5cd, while an unlisted name is logged and gives 0xe3ad. The log line is written on
// every such call, not once per name.
QChar glyph(QStringView symbol) {
    if (const Entry* e = find(symbol)) return QChar(e->codepoint);
    core::logLine(QStringLiteral("[Icons] No glyph for symbol ") + symbol.toString());
    return placeholderGlyph();
}

bool ensureFontLoaded() {
    static std::once_flag once;
    // Concurrent first callers wait here until the one running the load has finished, so each sees
    // its outcome. A failed load returns normally and therefore counts as done: it is logged once
    // and not tried again, even if the font is installed while the program runs.
    std::call_once(once, [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
        // Qt answers -1 when the font could not be loaded.
        if (id < 0) {
            core::logLine(std::string_view("[Icons] The icon font is not installed"));
            return;
        }
        // A font file may report several families; the first is the one used. If it reports none,
        // the name stays empty and the load counts as failed, though without a log line.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) loadedFamily() = families.first();
    });
    // Evaluated on every call, so later callers get the result of the one attempt.
    return !loadedFamily().isEmpty();
}

QFont font(double pixelSize) {
    // Must come before the family name is read, otherwise the first font built would miss it. The
    // result is not needed, because the empty name tells the same.
    ensureFontLoaded();
    // When the load gave no family, the generic name still lets Qt find a copy of the font that
    // the system has registered itself.
    QFont f(loadedFamily().isEmpty() ? QStringLiteral("Material Icons") : loadedFamily());
    // Rounds to the nearest whole pixel and keeps at least 1, since Qt rejects a pixel size of
    // zero or less. 14.5 becomes 15, and 0.3 becomes 0 and is then raised to 1.
    f.setPixelSize(std::max(1, int(pixelSize + 0.5)));
    // Stops Qt from borrowing a missing glyph from another font, which could show an unrelated
    // shape for the same private-use code.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void draw(QPainter& painter, const QRectF& rect, QStringView symbol, double pixelSize, const QColor& color) {
    // Font and pen are changed below; saving and restoring hands the painter back to the caller as
    // it was.
    painter.save();
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    // The glyph is centred by its font metrics, not by its visible ink. A rectangle smaller than
    // the character's line box can clip it, so callers should leave some room around the nominal
    // size.
    painter.drawText(rect, Qt::AlignCenter, QString(glyph(symbol)));
    painter.restore();
}

QIcon symbolIcon(QStringView symbol, const QColor& color, int side, double pixelSize) {
    QIcon icon;
    // With a side of 16 this makes pixmaps of 16 and 32 physical pixels. Both go into the same
    // icon, and Qt picks the one that suits the screen.
    for (int scale : {1, 2}) {
        QPixmap pixmap(QSize(side * scale, side * scale));
        // Set before the painter starts, so that it works in logical units: the draw call below is
        // the same for both scales, yet fills the larger pixmap with twice the detail.
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined content, so it is cleared before the glyph is blended onto
        // it.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p, QRectF(0, 0, side, side), symbol, pixelSize, color);
        // The painter must let go of the pixmap before the icon takes its copy.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace zavoro::ui::kit::icons
