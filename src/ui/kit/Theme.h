#pragma once
// The application's look: the theme choice, the two colour palettes and the shared colours
// and fonts. All of these are constants built once on first use, safe to read anywhere.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zavoro::ui::kit {

enum class ThemeMode { system, light, dark };

inline constexpr std::array<ThemeMode, 3> kAllThemeModes = {ThemeMode::system, ThemeMode::light,
                                                            ThemeMode::dark};

QString rawValue(ThemeMode mode);
// "system", "light" or "dark" exactly; none for anything else (other letter case included).
std::optional<ThemeMode> themeModeFromRawValue(QStringView raw);

struct ThemeColors {
    QColor backgroundPrimary;
    QColor backgroundSecondary;
    QColor backgroundTertiary;
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor accentPrimary;
    QColor accentSecondary;
    QColor buttonOutline;

    static const ThemeColors& dark();
    static const ThemeColors& light();
};

namespace design {

const QColor& successGreen();
const QColor& errorRed();
const QColor& accentOrange();

// The interface font is Inter, falling back to the system sans. Sizes are in logical pixels
// (the layout's points). No rounded face is installed here, so the rounded fonts use Inter too.
const QFont& roundedSemibold16();
const QFont& regular12();
const QFont& medium12();
const QFont& roundedSemibold14();

} // namespace design

} // namespace zavoro::ui::kit
