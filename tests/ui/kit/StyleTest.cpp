/*
 * Checks the icon table, text styles, colours, corner paths and spring curve that the interface
 * draws with. The icon tests compare the table with two outside sources: the glyph list installed
 * with the icon font, and the symbol names found by scanning the program's own sources. Each of
 * those readers returns a map that is empty when its input can't be read, so the tests first
 * demand a minimum size. The style tests call pure functions with fixed numbers and need no window
 * or running event loop.
 */
#include "ui/kit/Style.h"
#include "ui/kit/Icons.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace zavoro::ui::kit;

namespace {
// The icon package's own list of glyph names and codepoints.
std::map<QString, char16_t> packageCodepoints() {
    QFile f(QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
    std::map<QString, char16_t> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    // Matches one entry a line, such as "close": e5cd, which gives the name close and the
    // hexadecimal value 0xe5cd. Lines of any other form are passed over.
    static const QRegularExpression line(QStringLiteral("^\\s*\"([a-z0-9_]+)\":\\s*([0-9a-f]{4,5}),?\\s*$"));
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const auto m = line.match(QString::fromUtf8(raw));
        // If a name occurs twice, its first codepoint is kept.
        if (m.hasMatch() && !out.count(m.captured(1)))
            out[m.captured(1)] = char16_t(m.captured(2).toUInt(nullptr, 16));
    }
    return out;
}
} // namespace

TEST(Icons, EverySymbolIsTheGlyphThePackageNamesAndTheInstalledFontHolds) {
    ASSERT_TRUE(icons::ensureFontLoaded());
    const auto codepoints = packageCodepoints();
    // A missing or reformatted list ends the test here, with one clear failure in place of one for
    // every symbol.
    ASSERT_GT(codepoints.size(), 1000u);
    const QFontMetrics metrics(icons::font(24));
    for (const auto& e : icons::table()) {
        SCOPED_TRACE(e.symbol);
        const auto it = codepoints.find(QString::fromLatin1(e.fontName));
        // This has to be an ASSERT: the next line dereferences the iterator, which must not be the
        // end.
        ASSERT_NE(it, codepoints.end());
        EXPECT_EQ(e.codepoint, it->second);
        EXPECT_EQ(icons::glyph(QString::fromLatin1(e.symbol)), QChar(e.codepoint));
        // Asks about the font itself, so a glyph borrowed from a fallback font does not count.
        EXPECT_TRUE(metrics.inFontUcs4(e.codepoint));
    }
    EXPECT_TRUE(metrics.inFontUcs4(icons::placeholderGlyph().unicode()));
}

namespace {
// The symbol names the interface's sources spell out: every dotted lower-case name in a string
// ("person.circle.fill"; not file names nor reverse-domain names) and the one-word names handed
// straight to the calls that take a symbol. Line comments are left out.
std::map<QString, QStringList> symbolNamesInSources(const QString& root) {
    static const QRegularExpression comment(QStringLiteral("(^|[^:])//.*$"));
    // Needs at least one dot: "xmark.circle" matches and "xmark" does not. One-word names are left
    // to the next pattern, since any lower-case string would look like one.
    static const QRegularExpression dotted(QStringLiteral("\"([a-z][a-z0-9]*(?:\\.[a-z0-9]+)+)\""));
    // For the plain calls the name follows the bracket, as in setSymbol("xmark"). For addMenuItem
    // and icons::draw two arguments are skipped first, so in addMenuItem(menu, "Close", "xmark")
    // the third is taken. The call and its literal must share a line, because the scan goes line
    // by line. A new function that takes a symbol has to be added here, or its one-word names go
    // unchecked.
    static const QRegularExpression handed(QStringLiteral(
        "\\b(?:setSymbol|setFace|symbolIcon|addMenuItem\\([^,]*,[^,]*|icons::draw\\([^,]*,[^,]*)\\s*[(,]?\\s*"
        "(?:QStringLiteral\\(|QString::fromLatin1\\()?u?\"([a-z][a-z0-9.]*)\""));
    static const QStringList fileTypes{"json", "mp3", "mp4", "mov", "m4a", "wav", "png", "jpg", "srt",
                                       "vtt",  "txt", "log", "pdf", "bin", "ttf", "ini", "tmp"};
    static const QStringList domains{"org", "com", "io", "net"};
    std::map<QString, QStringList> found;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Names spelled out in Icons.cpp itself do not count as uses.
        if (path.endsWith(QLatin1String("/kit/Icons.cpp"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        int number = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            ++number;
            const QString line = QString::fromUtf8(raw).remove(comment);
            const QString where = path.mid(root.size() + 1) + QLatin1Char(':') + QString::number(number);
            for (auto m = dotted.globalMatch(line); m.hasNext();) {
                const QString name = m.next().captured(1);
                const QStringList parts = name.split(QLatin1Char('.'));
                // File types are judged by the last part and domains by the first: "clip.mp4" and
                // "org.example.app" are dropped, "person.circle.fill" stays. A symbol whose last
                // part equals a listed file type would be dropped too.
                if (fileTypes.contains(parts.last()) || domains.contains(parts.first())) continue;
                found[name] << where;
            }
            for (auto m = handed.globalMatch(line); m.hasNext();)
                found[m.next().captured(1)] << where;
        }
    }
    return found;
}
} // namespace

TEST(Icons, EverySymbolNameTheInterfaceUsesIsInTheTable) {
    const auto names = symbolNamesInSources(QStringLiteral(ZAVORO_SOURCE_DIR "/ui"));
    ASSERT_GT(names.size(), 100u) << "the sources were not read";
    // One probe for each pattern: this dotted name can be found by the first, and the one-word
    // "xmark" below only by the second. If either pattern stops matching, the loop would otherwise
    // pass over fewer names without a word.
    EXPECT_TRUE(names.count(QStringLiteral("person.fill.viewfinder"))) << "the scan misses the tables";
    EXPECT_TRUE(names.count(QStringLiteral("xmark"))) << "the scan misses the calls";
    for (const auto& [name, places] : names)
        EXPECT_TRUE(icons::isKnown(name))
            << name.toStdString() << " (" << places.join(", ").toStdString() << ") draws the placeholder";
}

TEST(Icons, AnUnknownNameDrawsThePlaceholder) {
    EXPECT_FALSE(icons::isKnown(u"no.such.symbol"));
    EXPECT_EQ(icons::glyph(u"no.such.symbol"), icons::placeholderGlyph());
    EXPECT_EQ(icons::glyph(u"xmark.circle.fil"), icons::placeholderGlyph()); // only exact names
}

TEST(Style, EveryTextStyleIsInterAtItsSizeAndWeight) {
    struct Case {
        TextStyle style;
        int pixelSize;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {TextStyle::caption, 10, QFont::Normal},    {TextStyle::caption2, 10, QFont::Normal},
        {TextStyle::callout, 12, QFont::Normal},    {TextStyle::subheadline, 11, QFont::Normal},
        {TextStyle::headline, 13, QFont::DemiBold}, {TextStyle::title, 22, QFont::Normal},
        {TextStyle::title2, 17, QFont::Normal},     {TextStyle::title3, 15, QFont::Normal},
    };
    for (const Case& c : cases) {
        const QFont f = font(c.style);
        EXPECT_EQ(f.pixelSize(), c.pixelSize);
        EXPECT_EQ(f.weight(), c.weight);
        // QFontInfo tells which font was really matched. QFont::family() would repeat the
        // requested name even when Inter is not installed.
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Inter"));
    }
}

TEST(Style, OpacityFactorsMultiply) {
    EXPECT_NEAR(withOpacity(QColor(10, 20, 30), 0.3).alphaF(), 0.3, 1e-3);
    // The factor scales the alpha already there, 0.5 * 0.5 = 0.25, and does not replace it. A
    // factor above 1 is capped at full opacity, and the colour channels stay as they were.
    EXPECT_NEAR(withOpacity(withOpacity(QColor(Qt::red), 0.5), 0.5).alphaF(), 0.25, 1e-3);
    EXPECT_EQ(withOpacity(QColor(Qt::red), 2.0).alpha(), 255);
    EXPECT_EQ(withOpacity(QColor(10, 20, 30), 0.5).rgb(), QColor(10, 20, 30).rgb());
}

TEST(Style, ContinuousCornersStayInsideTheCircularCornerAndCapsulesHaveRoundEnds) {
    const QRectF r(0, 0, 100, 44);
    // With radius 10 the corner's centre is (10, 10). The point (1, 1) lies about 12.7 from it and
    // so outside the curve.
    const QPainterPath p = continuousRoundedRect(r, 10);
    EXPECT_TRUE(p.contains(QPointF(50, 22)));
    EXPECT_TRUE(p.contains(QPointF(50, 0.5)));
    EXPECT_FALSE(p.contains(QPointF(1, 1)));  // the corner is cut
    EXPECT_TRUE(p.contains(QPointF(10, 10))); // the corner's centre is inside
    EXPECT_EQ(p.boundingRect(), r);
    // A radius beyond half the height gives half circles.
    const QPainterPath capsule = continuousRoundedRect(QRectF(0, 0, 60, 24), 40);
    EXPECT_TRUE(capsule.contains(QPointF(12, 12)));
    // Radius 40 is cut to half the height, 12. The point (2, 2) is about 14.1 from the end's
    // centre (12, 12) and falls outside, while (0.5, 12) is 11.5 away and falls inside.
    EXPECT_FALSE(capsule.contains(QPointF(2, 2)));
    EXPECT_TRUE(capsule.contains(QPointF(0.5, 12)));
    EXPECT_TRUE(continuousRoundedRect(QRectF(), 10).isEmpty());
}

TEST(Style, TheSpringStartsAtRestOvershootsWhenUnderdampedAndSettles) {
    EXPECT_EQ(springValue(0, 0.3, 0.7), 0.0);
    // A time before the start and a time that is not a number both give the resting value, so
    // neither can reach a drawing as a wild position.
    EXPECT_EQ(springValue(-1, 0.3, 0.7), 0.0);
    EXPECT_EQ(springValue(std::nan(""), 0.3, 0.7), 0.0);
    double peak = 0;
    for (double t = 0; t < 1.0; t += 0.001)
        peak = std::max(peak, springValue(t, 0.3, 0.7));
    // A second-order spring with damping ratio 0.7 overshoots by about 4.6 %, a peak near 1.046,
    // which these two bounds enclose.
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.1);
    const double settle = springSettlingTime(0.3, 0.7);
    EXPECT_NEAR(springValue(settle, 0.3, 0.7), 1.0, 1e-3);
    EXPECT_GT(settle, 0.3);
    EXPECT_LT(settle, 1.0);
    // Critically damped: no overshoot.
    for (double t = 0; t < 2.0; t += 0.01)
        EXPECT_LE(springValue(t, 0.4, 1.0), 1.0);
}

TEST(Style, ASpringAnimationEndsExactlyOnItsTarget) {
    SpringAnimation a(0.3, 0.7);
    a.animateTo(0.0, 0.5);
    // Setting the time by hand steps the animation without a running event loop, so the result
    // does not depend on the machine's speed.
    a.setCurrentTime(a.duration() / 4);
    EXPECT_GT(a.currentValue().toDouble(), 0.0);
    a.setCurrentTime(a.duration());
    // Compared exactly: the spring curve is merely within 0.001 of its end at the settling time,
    // and such a remainder would fail here.
    EXPECT_EQ(a.currentValue().toDouble(), 0.5);
}
