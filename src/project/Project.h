#pragma once
// One recording and everything the user later edits about it.
//
// A Project is shared by reference (ProjectPtr): the project store, the recorder that made
// it and the editor that has it open hold the same object. It lives on the GUI thread.
// Every write of a property fires objectWillChange() first, also when the value does not
// change; one signal serves all properties. Connect with Qt::QueuedConnection to read the
// new values. `magicZoomSegmentsData` is the one property whose writes are not announced.

#include "core/ChoiceTypes.h"
#include "core/Expected.h"
#include "project/ProjectFields.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zavoro::timeline {
struct MagicZoomSegment; // timeline/MagicZoomSegment.h
} // namespace zavoro::timeline

namespace zavoro::project {

struct ProjectBackup;
struct MagicZoomEvent; // project/ZoomData.h
class Project;
using ProjectPtr = std::shared_ptr<Project>;

class Project final : public QObject {
    Q_OBJECT

public:
    // The designated initialiser: a new id, the clock read for createdAt and again for
    // updatedAt, the arguments stored, every other property at its initial value. Touches
    // no file.
    Project(QString name, std::uint32_t displayId, QString displayName, double resolutionWidth,
            double resolutionHeight, std::int64_t fps, bool magicZoomEnabled, QString zoomMode);
    // Rebuilds a project from its document. Never fails: an id that is not a UUID gives a
    // new random id, and missing optional members keep their initial values.
    explicit Project(const ProjectBackup& backup);
    ~Project() override;

    // Shared instances. The last owner may drop a project on any thread; the object is then
    // deleted on its own thread.
    static ProjectPtr make(QString name, std::uint32_t displayId, QString displayName, double resolutionWidth,
                           double resolutionHeight, std::int64_t fps, bool magicZoomEnabled,
                           QString zoomMode);
    static ProjectPtr make(const ProjectBackup& backup);

    // --- stored properties (see ProjectFields.h) ----------------------------------------
#define ZAVORO_PROJECT_ACCESSORS(name, setter, kind, presence, signal, initial, docIndex)                    \
    const ZAVORO_PROJECT_VALUE_TYPE(kind, presence) & name() const {                                         \
        return name##_;                                                                                      \
    }                                                                                                        \
    void setter(ZAVORO_PROJECT_VALUE_TYPE(kind, presence) value) {                                           \
        if constexpr (::zavoro::project::project_fields::Signal::signal ==                                   \
                      ::zavoro::project::project_fields::Signal::Announced)                                  \
            emit objectWillChange();                                                                         \
        name##_ = std::move(value);                                                                          \
    }
    ZAVORO_PROJECT_FIELDS(ZAVORO_PROJECT_ACCESSORS)
#undef ZAVORO_PROJECT_ACCESSORS

    // Takes every stored value and the folder of `other` (a fresh read of the same
    // project), so that the one shared object stays the one everybody holds. From a card's
    // read of it, a whole project takes every value but its data, which it keeps.
    void takeValuesOf(const Project& other);

    // Whether the project holds only what its library card shows: its Base64 data (the
    // timeline, the zoom data, the colour adjustments) was left unread (see
    // ProjectBackup::Members::withoutData). Such a project is read whole before it is opened
    // or written.
    bool isCardOnly() const {
        return cardOnly_;
    }
    void setCardOnly(bool cardOnly) {
        cardOnly_ = cardOnly;
    }
    // Reads the data a card-only project left out from project.json in its folder; nothing to
    // do for a whole project. Fails, and the project stays card-only, when the document cannot
    // be read now or holds another project.
    core::Expected<void, QString> readWhole();

    // "m:ss" for the library: whole minutes (no hour field) and seconds, truncated.
    QString formattedDuration() const;

    // The document record of the current values.
    ProjectBackup backup() const;

    // --- the project's folder and files ---------------------------------------------------

    // "Zavoro/Projects" in the user's data folder, created (with its parents) on every call.
    static QString projectsDirectory();

    // The folder this project's files live in: the folder it was loaded from, or for a new
    // project the folder named by its id inside projectsDirectory().
    QString folder() const;
    // Ties the project to the folder it was loaded from.
    void setLoadedFolder(QString folder);

    core::Expected<void, QString> createProjectFolder() const;
    // Removes the project folder with everything in it; a missing folder is an error.
    core::Expected<void, QString> deleteProjectFolder() const;

    // What the project was recorded from, read from its stored recording type; a type this
    // version does not know counts as a screen recording.
    core::RecordingType recordingKind() const;
    void setRecordingKind(core::RecordingType kind);

    // Locations of the stored names, or none. Media names beginning with "/" are absolute
    // paths (an imported video stays where it is); every other stored name resolves inside
    // the project folder only, as one entry directly in it: a name that would lead out of it
    // or into a subfolder gives no location.
    // A stored absolute name of one of the project's own files, kept from an earlier place of
    // its folder (a moved or copied project), resolves to the entry of that name in the folder
    // as it is now (see ownFileMovedWithFolder).
    std::optional<QString> mainVideoURL() const;
    std::optional<QString> cameraVideoURL() const;
    std::optional<QString> microphoneAudioURL() const;
    std::optional<QString> thumbnailURL() const;
    std::optional<QString> zoomsDataURL() const;
    std::optional<QString> cursorDataURL() const;
    std::optional<QString> cursorImagesDirectoryURL() const;

    // Where a file of this project lies now that its folder was moved or copied: `path` is an
    // absolute path into a folder that is not this project's folder but bears its name or the
    // project's id (the folder as it was), and this folder holds an entry of that file's name.
    // None otherwise: the file is not the project's own, or it is where it was.
    std::optional<QString> ownFileMovedWithFolder(const QString& path) const;

    // Writes project.json (pretty-printed, sorted keys) by replacing the file whole; a
    // card-only project is read whole first. A failure prints "Failed to save JSON backup:
    // ..." and leaves the old file as it was.
    bool saveJSONBackup();

    // The recorded cursor events: those of zooms.json when it reads, else the older events
    // kept in magicZoomEventsData, else none. Never fails.
    std::vector<MagicZoomEvent> loadZoomEvents() const;
    // Replaces zooms.json with these cursor events (no face events, no segments, flag false)
    // and names it in zoomsDataPath. Gives false when the file could not be written.
    bool saveZoomEvents(const std::vector<MagicZoomEvent>& events);
    // Stores the segments in zooms.json, keeping its cursor events, face events and flag,
    // and names it in zoomsDataPath. A zooms.json that exists but cannot be read is kept as
    // it is, never overwritten: "Failed to load: ..." is printed and false returned.
    bool saveZoomSegments(const std::vector<timeline::MagicZoomSegment>& segments);

    // Removes the editing proxies in the project folder and clears both proxy names.
    void deleteProxyFiles();

signals:
    void objectWillChange();

private:
    std::optional<QString> mediaLocation(const std::optional<QString>& stored) const;
    std::optional<QString> sidecarLocation(const QString& stored) const;

#define ZAVORO_PROJECT_MEMBER(name, setter, kind, presence, signal, initial, docIndex)                       \
    ZAVORO_PROJECT_VALUE_TYPE(kind, presence) name##_ = initial;
    ZAVORO_PROJECT_FIELDS(ZAVORO_PROJECT_MEMBER)
#undef ZAVORO_PROJECT_MEMBER

    QString loadedFolder_;
    bool cardOnly_ = false;
};

// Projects are equal when their ids are; nothing else is compared.
inline bool operator==(const Project& a, const Project& b) {
    return a.id() == b.id();
}

// The name of the document inside a project folder.
inline constexpr const char* projectDocumentName = "project.json";

} // namespace zavoro::project
