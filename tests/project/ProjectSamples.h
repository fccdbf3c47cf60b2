#pragma once
// Projects with every property away from its initial value, and a field-by-field compare.

#include "core/JsonCoding.h"
#include "project/Project.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

namespace zavoro::test {

// A value of the same type that differs from `v`, made distinct per property by `n`.
inline QUuid changed(const QUuid&, int) {
    return QUuid::createUuid();
}
inline QString changed(const QString&, int n) {
    return QStringLiteral("text %1 \"é\"/").arg(n);
}
inline QDateTime changed(const QDateTime&, int n) {
    // Whole seconds: the document keeps no more than that.
    return QDateTime::fromSecsSinceEpoch(1714555800 + n * 3601, Qt::UTC);
}
inline std::uint32_t changed(std::uint32_t, int n) {
    return 4000000000u + static_cast<std::uint32_t>(n);
}
inline std::int64_t changed(std::int64_t, int n) {
    return 1000 + n;
}
inline double changed(double, int n) {
    return n + 0.25;
}
inline bool changed(bool v, int) {
    return !v;
}
inline QByteArray changed(const QByteArray&, int n) {
    return QByteArray("{\"bytes\":") + QByteArray::number(n) + "}";
}
template <class T> std::optional<T> changed(const std::optional<T>& v, int n) {
    return changed(v.value_or(T{}), n);
}

// Sets every stored property to a value unlike its initial one.
inline void setEveryProperty(project::Project& p) {
    int n = 0;
#define ZAVORO_SET_SAMPLE(name, setter, kind, presence, signal, initial, docIndex)                           \
    p.setter(changed(p.name(), ++n));
    ZAVORO_PROJECT_FIELDS(ZAVORO_SET_SAMPLE)
#undef ZAVORO_SET_SAMPLE
}

inline void expectSameProperties(const project::Project& a, const project::Project& b) {
#define ZAVORO_EXPECT_SAME(name, setter, kind, presence, signal, initial, docIndex)                          \
    EXPECT_TRUE(a.name() == b.name()) << #name;
    ZAVORO_PROJECT_FIELDS(ZAVORO_EXPECT_SAME)
#undef ZAVORO_EXPECT_SAME
}

inline project::ProjectPtr sampleProject(const QString& name = QStringLiteral("Sample")) {
    return project::Project::make(name, 1, QStringLiteral("Display 1"), 1920, 1080, 60, true,
                                  QStringLiteral("Vuzev Adaz"));
}

} // namespace zavoro::test
