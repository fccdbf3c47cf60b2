/*
 * Turns a project into its backup record and back, creates the shared instances, and derives a few
 * values for display. Both conversions walk the same field table, ZAVORO_PROJECT_FIELDS, and hand
 * each entry's kind and presence to a pair of copy templates, which pick the conversion at compile
 * time. A field added to the table is therefore carried in both directions without further code
 * here, provided the record has a member of the same name.
 */
#include "project/Project.h"

#include "core/JsonCoding.h"
#include "project/ProjectBackup.h"

#include <QThread>

#include <fmt/format.h>

#include <cmath>

namespace zavoro::project {

namespace {

using project_fields::FieldKind;
using project_fields::Presence;

// Project value -> document value.
template <FieldKind K, class T> auto toDocument(const T& v) {
    if constexpr (K == FieldKind::Uuid)
        return core::json::uuidQText(v);
    else
        return v;
}

template <FieldKind K, Presence P, class T, class D> void copyToDocument(const T& from, D& to) {
    if constexpr (P == Presence::Optional) {
        if (from)
            to = toDocument<K>(*from);
        else
            to = std::nullopt;
    } else {
        to = toDocument<K>(from);
    }
}

// Document value -> project value; `to` already holds the initial value.
template <FieldKind K, Presence P, class D, class T> void copyFromDocument(const D& from, T& to) {
    // The order matters: a UUID is parsed from its text whatever its presence. A defaulted member
    // missing from the document leaves `to` alone, while an optional one is copied even when
    // empty.
    if constexpr (K == FieldKind::Uuid) {
        if (auto id = core::json::parseUuid(from.toStdString())) to = *id; // else keep the new random id
    } else if constexpr (P == Presence::Defaulted) {
        if (from) to = *from;
    } else {
        to = from;
    }
}

// A QObject must not be destroyed from a foreign thread, so there the deletion is posted to the
// event loop of the project's own thread and happens later.
void deleteOnOwnThread(Project* project) {
    if (!project) return;
    if (QThread::currentThread() == project->thread())
        delete project;
    else
        project->deleteLater();
}

} // namespace

Project::Project(QString name, std::uint32_t displayId, QString displayName, double resolutionWidth,
                 double resolutionHeight, std::int64_t fps, bool magicZoomEnabled, QString zoomMode)
    : name_(std::move(name)), displayId_(displayId), displayName_(std::move(displayName)),
      resolutionWidth_(resolutionWidth), resolutionHeight_(resolutionHeight), fps_(fps),
      magicZoomEnabled_(magicZoomEnabled), zoomMode_(std::move(zoomMode)) {}

// The delegated constructor runs first, so each member has its initial value before the table
// pass, which may leave some untouched. The pass writes the members directly, so
// objectWillChange() is not emitted.
Project::Project(const ProjectBackup& b)
    : Project(b.name, b.displayId, b.displayName, b.resolutionWidth, b.resolutionHeight, b.fps,
              b.magicZoomEnabled, b.zoomMode) {
#define ZAVORO_FROM_BACKUP(name, setter, kind, presence, signal, initial, docIndex)                          \
    copyFromDocument<FieldKind::kind, Presence::presence>(b.name, name##_);
    ZAVORO_PROJECT_FIELDS(ZAVORO_FROM_BACKUP)
#undef ZAVORO_FROM_BACKUP
}

Project::~Project() = default;

ProjectPtr Project::make(QString name, std::uint32_t displayId, QString displayName, double resolutionWidth,
                         double resolutionHeight, std::int64_t fps, bool magicZoomEnabled, QString zoomMode) {
    return ProjectPtr(new Project(std::move(name), displayId, std::move(displayName), resolutionWidth,
                                  resolutionHeight, fps, magicZoomEnabled, std::move(zoomMode)),
                      deleteOnOwnThread);
}

ProjectPtr Project::make(const ProjectBackup& backup) {
    return ProjectPtr(new Project(backup), deleteOnOwnThread);
}

ProjectBackup Project::backup() const {
    ProjectBackup b;
#define ZAVORO_TO_BACKUP(name, setter, kind, presence, signal, initial, docIndex)                            \
    copyToDocument<FieldKind::kind, Presence::presence>(name##_, b.name);
    ZAVORO_PROJECT_FIELDS(ZAVORO_TO_BACKUP)
#undef ZAVORO_TO_BACKUP
    return b;
}

// The fallback affects only the returned value; an unknown stored text stays and backup() writes
// it out unchanged.
core::RecordingType Project::recordingKind() const {
    return core::fromRaw<core::RecordingType>(recordingType().toStdString())
        .value_or(core::RecordingType::screen);
}

void Project::setRecordingKind(core::RecordingType kind) {
    setRecordingType(QString::fromUtf8(toRaw(kind).data(), qsizetype(toRaw(kind).size())));
}

QString Project::formattedDuration() const {
    // A duration the system never stores (not finite, beyond the integer range) shows as 0:00.
    const double d = duration_;
    // The bound lies just below the 64-bit maximum, about 9.22e18, because converting a larger
    // double to the integer is undefined.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return QStringLiteral("0:00");
    const auto total = static_cast<std::int64_t>(d); // truncates toward zero
    // For example, 3725.9 truncates to 3725, giving 62 minutes and 5 seconds: "62:05".
    const std::int64_t minutes = total / 60;
    const std::int64_t seconds = total % 60;
    return QString::fromStdString(fmt::format("{}:{:02}", minutes, seconds));
}

} // namespace zavoro::project
