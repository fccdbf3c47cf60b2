/*
 * Supplies the theme names, the two palettes and the shared colours and fonts. The palettes,
 * colours and fonts are function-local statics, built on the first call and returned by reference.
 * The fonts share one helper that sets the fallback families.
 */
#include "ui/kit/Theme.h"

#include "core/RawValue.h"

#include <QFontDatabase>

namespace zavoro::ui::kit {

namespace {
// Both conversions below read this table, so a new mode needs a row here to be written and read
// back.
constexpr std::array<core::RawCase<ThemeMode, QStringView>, 3> kThemeModes{{
    {ThemeMode::system, u"system"},
    {ThemeMode::light, u"light"},
    {ThemeMode::dark, u"dark"},
}};
} // namespace

QString rawValue(ThemeMode mode) {
    return rawValueIn(kThemeModes, mode, {}).toString();
}

std::optional<ThemeMode> themeModeFromRawValue(QStringView raw) {
    return caseFromRaw(kThemeModes, raw);
}

namespace {
QColor rgb(double r, double g, double b) {
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}
} // namespace

const ThemeColors& ThemeColors::dark() {
    // The values fill the fields by position: three backgrounds, three text colours, two accents,
    // then the button outline. A field inserted in ThemeColors shifts the later colours unless
    // both palettes change with it.
    static const ThemeColors colors{
        rgb(0.09, 0.09, 0.11), rgb(0.13, 0.13, 0.15), rgb(0.18, 0.18, 0.20),
        rgb(0.95, 0.95, 0.97), rgb(0.60, 0.60, 0.65), rgb(0.40, 0.40, 0.45),
        rgb(0.40, 0.52, 1.00), rgb(0.30, 0.42, 0.90), rgb(0.25, 0.25, 0.28),
    };
    return colors;
}

const ThemeColors& ThemeColors::light() {
    static const ThemeColors colors{
        rgb(0.98, 0.98, 0.99), rgb(0.94, 0.94, 0.96), rgb(0.88, 0.88, 0.90),
        rgb(0.10, 0.10, 0.12), rgb(0.40, 0.40, 0.45), rgb(0.55, 0.55, 0.60),
        rgb(0.25, 0.40, 0.95), rgb(0.20, 0.35, 0.85), rgb(0.82, 0.82, 0.85),
    };
    return colors;
}

namespace design {

const QColor& successGreen() {
    static const QColor c = rgb(0.30, 0.78, 0.55);
    return c;
}

const QColor& errorRed() {
    static const QColor c = rgb(0.92, 0.34, 0.34);
    return c;
}

const QColor& accentOrange() {
    static const QColor c(255, 149, 0); // the desktop's standard orange, as ui::kit::systemColor names it
    return c;
}

namespace {
// The family lookup needs a QGuiApplication, so the font functions below must not be called before
// one exists.
QFont interfaceFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    const QString systemSans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    font.setFamilies({QStringLiteral("Inter"), systemSans, QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels does not vary with the screen's font DPI, as one in points would.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace

const QFont& roundedSemibold16() {
    static const QFont f = interfaceFont(16, QFont::DemiBold);
    return f;
}
const QFont& regular12() {
    static const QFont f = interfaceFont(12, QFont::Normal);
    return f;
}
const QFont& medium12() {
    static const QFont f = interfaceFont(12, QFont::Medium);
    return f;
}
const QFont& roundedSemibold14() {
    static const QFont f = interfaceFont(14, QFont::DemiBold);
    return f;
}

} // namespace design

} // namespace zavoro::ui::kit
