/*
 * Keeps the project's stored properties as one macro table and derives from it, at compile time,
 * the row count, a check of the document order and the C++ type of each value. A user of the table
 * passes in its own row macro: ProjectBackup does so to declare its members, to build its readers
 * and to write the JSON. Two orders live side by side: the rows stand in declaration order, while
 * docIndex gives the order in which decoding checks members. From kind and presence, KindTypes
 * picks the base type, ProjectValue and DocumentValue decide whether it is wrapped in
 * std::optional, and the two macros at the end let a row's bare words reach those templates.
 * Nothing here has run-time state.
 */
#pragma once
// The one list of a project's stored properties.
//
// Each row names one property once; Project, ProjectBackup and the conversions between
// them and the project.json document are all generated from this table, so a property
// is added, renamed or re-typed in exactly one place.
//
//   X(name, setter, kind, presence, signal, initial, docIndex)
//
//   name      the property, its accessor and its key in project.json
//   setter    the name of its write accessor
//   kind      the value's form (FieldKind), which fixes its C++ type and its JSON coding
//   presence  Required: always in the document and always set on the project
//             Optional: may be missing from the document; the project may hold no value
//             Defaulted: may be missing from the document; the project then keeps `initial`
//   signal    Announced: every write fires Project::objectWillChange first; Silent: never
//   initial   the value a new project starts with ({} for the initialiser's own arguments)
//   docIndex  1-based position in the document's member list, the order the reader checks
//
// The rows are in the order of the project's declaration. The rows after
// magicZoomSegmentsData are optional members added later (whether the canvas aspect ratio
// was chosen in the editor, and the cursor look beyond its four first fields): written
// only when set, so documents without them read as before and older readers skip them.
// cameraStartOffset and microphoneStartOffset are the seconds by which the first sample of
// the camera and the microphone file lies after the main video's first frame (negative:
// before it), so the editor can line them up.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <type_traits>

// clang-format off
#define ZAVORO_PROJECT_FIELDS(X) \
    X(id,                          setId,                          Uuid,   Required,  Announced, QUuid::createUuid(),                    1)  \
    X(name,                        setName,                        Text,   Required,  Announced, {},                                     2)  \
    X(projectDescription,          setProjectDescription,          Text,   Optional,  Announced, std::nullopt,                           3)  \
    X(createdAt,                   setCreatedAt,                   Date,   Required,  Announced, QDateTime::currentDateTimeUtc(),        4)  \
    X(updatedAt,                   setUpdatedAt,                   Date,   Required,  Announced, QDateTime::currentDateTimeUtc(),        5)  \
    X(displayId,                   setDisplayId,                   UInt32, Required,  Announced, 0,                                      6)  \
    X(displayName,                 setDisplayName,                 Text,   Required,  Announced, {},                                     7)  \
    X(resolutionWidth,             setResolutionWidth,             Real,   Required,  Announced, 0.0,                                    8)  \
    X(resolutionHeight,            setResolutionHeight,            Real,   Required,  Announced, 0.0,                                    9)  \
    X(fps,                         setFps,                         Int64,  Required,  Announced, 0,                                      10) \
    X(actualRecordedFPS,           setActualRecordedFPS,           Real,   Required,  Announced, 0.0,                                    11) \
    X(cameraRecordedFPS,           setCameraRecordedFPS,           Int64,  Required,  Announced, 30,                                     12) \
    X(magicZoomEnabled,            setMagicZoomEnabled,            Flag,   Required,  Announced, false,                                  27) \
    X(zoomMode,                    setZoomMode,                    Text,   Required,  Announced, {},                                     28) \
    X(recordedColorMode,           setRecordedColorMode,           Text,   Required,  Announced, QStringLiteral("sdr"),                  13) \
    X(mainVideoPath,               setMainVideoPath,               Text,   Optional,  Announced, std::nullopt,                           14) \
    X(cameraVideoPath,             setCameraVideoPath,             Text,   Optional,  Announced, std::nullopt,                           15) \
    X(microphoneAudioPath,         setMicrophoneAudioPath,         Text,   Optional,  Announced, std::nullopt,                           16) \
    X(thumbnailPath,               setThumbnailPath,               Text,   Optional,  Announced, std::nullopt,                           17) \
    X(cursorDataPath,              setCursorDataPath,              Text,   Optional,  Announced, std::nullopt,                           18) \
    X(zoomsDataPath,               setZoomsDataPath,               Text,   Optional,  Announced, std::nullopt,                           19) \
    X(mainProxyVideoPath,          setMainProxyVideoPath,          Text,   Optional,  Announced, std::nullopt,                           20) \
    X(cameraProxyVideoPath,        setCameraProxyVideoPath,        Text,   Optional,  Announced, std::nullopt,                           21) \
    X(duration,                    setDuration,                    Real,   Required,  Announced, 0.0,                                    22) \
    X(isComplete,                  setIsComplete,                  Flag,   Required,  Announced, false,                                  23) \
    X(isFavorite,                  setIsFavorite,                  Flag,   Required,  Announced, false,                                  24) \
    X(isExported,                  setIsExported,                  Flag,   Required,  Announced, false,                                  25) \
    X(isImported,                  setIsImported,                  Flag,   Required,  Announced, false,                                  26) \
    X(stabilizationEnabled,        setStabilizationEnabled,        Flag,   Required,  Announced, false,                                  29) \
    X(stabilizationStrength,       setStabilizationStrength,       Real,   Required,  Announced, 0.5,                                    30) \
    X(denoiseEnabled,              setDenoiseEnabled,              Flag,   Required,  Announced, false,                                  31) \
    X(denoiseStrength,             setDenoiseStrength,             Real,   Required,  Announced, 0.5,                                    32) \
    X(autoEnhanceEnabled,          setAutoEnhanceEnabled,          Flag,   Required,  Announced, false,                                  33) \
    X(autoEnhanceStrength,         setAutoEnhanceStrength,         Real,   Required,  Announced, 0.5,                                    34) \
    X(lensCorrectionEnabled,       setLensCorrectionEnabled,       Flag,   Required,  Announced, false,                                  35) \
    X(lensCorrectionStrength,      setLensCorrectionStrength,      Real,   Required,  Announced, 0.5,                                    36) \
    X(sharpenEnabled,              setSharpenEnabled,              Flag,   Required,  Announced, false,                                  37) \
    X(sharpenStrength,             setSharpenStrength,             Real,   Required,  Announced, 0.5,                                    38) \
    X(audioCleanupEnabled,         setAudioCleanupEnabled,         Flag,   Defaulted, Announced, false,                                  39) \
    X(audioEchoReduction,          setAudioEchoReduction,          Real,   Defaulted, Announced, 0.5,                                    40) \
    X(audioNoiseReduction,         setAudioNoiseReduction,         Real,   Defaulted, Announced, 0.4,                                    41) \
    X(audioChannelMode,            setAudioChannelMode,            Text,   Defaulted, Announced, QStringLiteral("source"),               42) \
    X(magicZoomEventsData,         setMagicZoomEventsData,         Blob,   Optional,  Announced, std::nullopt,                           97) \
    X(timelineData,                setTimelineData,                Blob,   Optional,  Announced, std::nullopt,                           43) \
    X(backgroundType,              setBackgroundType,              Text,   Required,  Announced, QStringLiteral("image"),                44) \
    X(backgroundPresetImageName,   setBackgroundPresetImageName,   Text,   Required,  Announced, QStringLiteral("bg-1.webp"),            45) \
    X(backgroundSolidColorHex,     setBackgroundSolidColorHex,     Text,   Required,  Announced, QStringLiteral("#000000"),              46) \
    X(backgroundGradientColorsHex, setBackgroundGradientColorsHex, Text,   Required,  Announced, QStringLiteral("#8B5CF6,#3B82F6"),      47) \
    X(backgroundBlurRadius,        setBackgroundBlurRadius,        Real,   Required,  Announced, 30.0,                                   48) \
    X(backgroundBlurEnabled,       setBackgroundBlurEnabled,       Flag,   Required,  Announced, false,                                  49) \
    X(cameraShape,                 setCameraShape,                 Text,   Required,  Announced, QStringLiteral("circle"),               50) \
    X(cameraScale,                 setCameraScale,                 Real,   Required,  Announced, 1.0,                                    51) \
    X(cameraPosition,              setCameraPosition,              Int64,  Required,  Announced, 3,                                      52) \
    X(cameraCornerRadius,          setCameraCornerRadius,          Real,   Required,  Announced, 12.0,                                   53) \
    X(cameraPadding,               setCameraPadding,               Real,   Required,  Announced, 16.0,                                   54) \
    X(cameraOverlayEnabled,        setCameraOverlayEnabled,        Flag,   Required,  Announced, true,                                   55) \
    X(cameraAudioEnabled,          setCameraAudioEnabled,          Flag,   Required,  Announced, true,                                   56) \
    X(videoScale,                  setVideoScale,                  Real,   Required,  Announced, 0.96,                                   57) \
    X(videoCornerRadius,           setVideoCornerRadius,           Real,   Required,  Announced, 20.0,                                   58) \
    X(videoPositionX,              setVideoPositionX,              Real,   Required,  Announced, 0.5,                                    59) \
    X(videoPositionY,              setVideoPositionY,              Real,   Required,  Announced, 0.5,                                    60) \
    X(videoShadowEnabled,          setVideoShadowEnabled,          Flag,   Required,  Announced, true,                                   61) \
    X(videoShadowRadius,           setVideoShadowRadius,           Real,   Required,  Announced, 10.0,                                   62) \
    X(videoShadowOpacity,          setVideoShadowOpacity,          Real,   Required,  Announced, 0.5,                                    63) \
    X(videoShadowOffsetX,          setVideoShadowOffsetX,          Real,   Required,  Announced, 0.0,                                    64) \
    X(videoShadowOffsetY,          setVideoShadowOffsetY,          Real,   Required,  Announced, 0.0,                                    65) \
    X(videoShadowColorHex,         setVideoShadowColorHex,         Text,   Required,  Announced, QStringLiteral("#000000"),              66) \
    X(videoBorderEnabled,          setVideoBorderEnabled,          Flag,   Required,  Announced, false,                                  67) \
    X(videoBorderWidth,            setVideoBorderWidth,            Real,   Required,  Announced, 2.0,                                    68) \
    X(videoBorderColorHex,         setVideoBorderColorHex,         Text,   Required,  Announced, QStringLiteral("#FFFFFF"),              69) \
    X(videoBorderOpacity,          setVideoBorderOpacity,          Real,   Required,  Announced, 1.0,                                    70) \
    X(videoColorAdjustmentsData,   setVideoColorAdjustmentsData,   Blob,   Optional,  Announced, std::nullopt,                           71) \
    X(videoAspectRatio,            setVideoAspectRatio,            Text,   Required,  Announced, QStringLiteral("16:9"),                 72) \
    X(outputAspectRatio,           setOutputAspectRatio,           Text,   Required,  Announced, QString(),                              73) \
    X(cameraFlipHorizontal,        setCameraFlipHorizontal,        Flag,   Required,  Announced, false,                                  74) \
    X(cameraBorderEnabled,         setCameraBorderEnabled,         Flag,   Required,  Announced, false,                                  75) \
    X(cameraBorderWidth,           setCameraBorderWidth,           Real,   Required,  Announced, 2.0,                                    76) \
    X(cameraBorderColorHex,        setCameraBorderColorHex,        Text,   Required,  Announced, QStringLiteral("#FFFFFF"),              77) \
    X(cameraBorderOpacity,         setCameraBorderOpacity,         Real,   Required,  Announced, 1.0,                                    78) \
    X(cameraShadowEnabled,         setCameraShadowEnabled,         Flag,   Required,  Announced, true,                                   79) \
    X(cameraShadowRadius,          setCameraShadowRadius,          Real,   Required,  Announced, 10.0,                                   80) \
    X(cameraShadowOpacity,         setCameraShadowOpacity,         Real,   Required,  Announced, 0.5,                                    81) \
    X(cameraShadowColorHex,        setCameraShadowColorHex,        Text,   Required,  Announced, QStringLiteral("#000000"),              82) \
    X(cameraColorAdjustmentsData,  setCameraColorAdjustmentsData,  Blob,   Optional,  Announced, std::nullopt,                           83) \
    X(cursorEnabled,               setCursorEnabled,               Flag,   Required,  Announced, false,                                  84) \
    X(cursorType,                  setCursorType,                  Text,   Required,  Announced, QStringLiteral("arrow"),                85) \
    X(cursorSize,                  setCursorSize,                  Real,   Required,  Announced, 1.5,                                    86) \
    X(cursorMovementStyle,         setCursorMovementStyle,         Text,   Required,  Announced, QStringLiteral("normal"),               87) \
    X(recordingType,               setRecordingType,               Text,   Required,  Announced, QStringLiteral("screen"),               88) \
    X(cropEnabled,                 setCropEnabled,                 Flag,   Required,  Announced, false,                                  89) \
    X(cropX,                       setCropX,                       Real,   Required,  Announced, 0.0,                                    90) \
    X(cropY,                       setCropY,                       Real,   Required,  Announced, 0.0,                                    91) \
    X(cropWidth,                   setCropWidth,                   Real,   Required,  Announced, 1.0,                                    92) \
    X(cropHeight,                  setCropHeight,                  Real,   Required,  Announced, 1.0,                                    93) \
    X(cropAspectRatio,             setCropAspectRatio,             Text,   Required,  Announced, QStringLiteral("Free"),                 94) \
    X(previewResolutionRaw,        setPreviewResolutionRaw,        Text,   Required,  Announced, QString(),                              95) \
    X(backgroundCustomImagePath,   setBackgroundCustomImagePath,   Text,   Optional,  Announced, std::nullopt,                           96) \
    X(magicZoomSegmentsData,       setMagicZoomSegmentsData,       Blob,   Optional,  Silent,    std::nullopt,                           98) \
    X(videoAspectRatioChosen,      setVideoAspectRatioChosen,      Flag,   Optional,  Announced, std::nullopt,                           99) \
    X(cursorClickHighlightEnabled, setCursorClickHighlightEnabled, Flag,   Optional,  Announced, std::nullopt,                           100) \
    X(cursorClickHighlightColor,   setCursorClickHighlightColor,   Text,   Optional,  Announced, std::nullopt,                           101) \
    X(cursorClickHighlightScale,   setCursorClickHighlightScale,   Real,   Optional,  Announced, std::nullopt,                           102) \
    X(cursorClickHighlightDuration, setCursorClickHighlightDuration, Real, Optional,  Announced, std::nullopt,                           103) \
    X(cursorTrailEnabled,          setCursorTrailEnabled,          Flag,   Optional,  Announced, std::nullopt,                           104) \
    X(cursorTrailLength,           setCursorTrailLength,           Int64,  Optional,  Announced, std::nullopt,                           105) \
    X(cursorTrailOpacity,          setCursorTrailOpacity,          Real,   Optional,  Announced, std::nullopt,                           106) \
    X(cameraStartOffset,           setCameraStartOffset,           Real,   Optional,  Announced, std::nullopt,                           107) \
    X(microphoneStartOffset,       setMicrophoneStartOffset,       Real,   Optional,  Announced, std::nullopt,                           108)
// clang-format on

namespace zavoro::project::project_fields {

// The table writes these names as bare words and the row macros qualify them, as in
// FieldKind::Real, so renaming an enumerator means changing the rows too. A new kind needs a
// KindTypes specialization here and a Coding specialization in ProjectBackup.cpp; both primary
// templates are only declared, so a row whose kind lacks one does not compile. Blob has a further
// effect: its rows are the members that Members::withoutData drops.
enum class FieldKind { Uuid, Text, Date, UInt32, Int64, Real, Flag, Blob };
// Optional and Defaulted are read and written alike in ProjectBackup: a missing key leaves the
// record's std::optional empty, and an empty one is not written. They differ in the project's own
// type, which is std::optional for Optional but a plain value for Defaulted. A property added as
// Required makes every document saved without its key fail to decode, so a later addition has to
// be one of the other two.
enum class Presence { Required, Optional, Defaulted };
// Concerns writes to the live project only; the row macros of ProjectBackup take this column and
// ignore it, so it changes neither the document nor its decoding. magicZoomSegmentsData is the one
// Silent row.
enum class Signal { Announced, Silent };

// Turns a row into "+1" and drops its columns, so expanding the whole table leaves a sum with one
// term for each row.
#define ZAVORO_PROJECT_FIELD_ONE(name, setter, kind, presence, signal, initial, docIndex) +1
// Keeps just the last column, followed by a comma. The comma left after the final row is allowed
// in a braced initializer list.
#define ZAVORO_PROJECT_FIELD_DOC_INDEX(name, setter, kind, presence, signal, initial, docIndex) docIndex,
// Expands to 0 +1 +1 and so on, which gives 108 for the present table. ProjectBackup.cpp sizes its
// array of readers with it and the check below uses it as the highest allowed position, so both
// follow the table when a row is added or removed.
inline constexpr int kFieldCount = 0 ZAVORO_PROJECT_FIELDS(ZAVORO_PROJECT_FIELD_ONE);

// Every document position from 1 to kFieldCount is taken by exactly one row.
constexpr bool documentOrderIsComplete() {
    // Holds the positions in row order, which is not ascending: 12 is followed by 27 and 28 before
    // 13, and 97 stands between 42 and 43. This is why the check has to remember which positions
    // it has met instead of comparing neighbours.
    constexpr int indexes[] = {ZAVORO_PROJECT_FIELDS(ZAVORO_PROJECT_FIELD_DOC_INDEX)};
    bool seen[kFieldCount + 1] = {};
    // One pass is enough, as the array has exactly kFieldCount entries.
    for (int i : indexes) {
        // The range tests must come before seen[i], because the array ends at kFieldCount and an
        // access outside it would not be a constant expression. Slot 0 exists only so that
        // positions can be used as indexes without subtracting 1. For example, with 108 rows a
        // docIndex of 109 stops at the second test, and a second row with 43 stops at the third.
        if (i < 1 || i > kFieldCount || seen[i]) return false;
        // Set after the test, so a row is compared with the rows before it and not with itself.
        seen[i] = true;
    }
    // Reaching this point means that kFieldCount positions are all different and all lie from 1 to
    // kFieldCount, so no position can be free. No separate search for gaps is needed.
    return true;
}
// readersInDocumentOrder() stores each reader at docIndex - 1 in an array that starts out filled
// with null pointers, and decode() calls every slot. A duplicate would overwrite one reader and
// leave another slot null, so the build stops here instead. Removing a row from the middle means
// renumbering: without position 50 there are 107 rows, and the row with 108 is out of range.
// Renumbering changes which failing member is reported first, not the written text, whose keys are
// sorted.
static_assert(documentOrderIsComplete(), "each row needs its own docIndex, from 1 to the number of rows");
#undef ZAVORO_PROJECT_FIELD_ONE
#undef ZAVORO_PROJECT_FIELD_DOC_INDEX

// The value type of a kind on the project (`Value`) and in the document record (`DocValue`).
template <FieldKind K> struct KindTypes;
// The one kind whose two types differ, so an id has to be converted between the project and the
// record. QUuid turns malformed text into a null id, which would hide what the document really
// held; decoding therefore succeeds for any string and leaves the judgement to the code that uses
// the record.
template <> struct KindTypes<FieldKind::Uuid> {
    using Value = QUuid;
    using DocValue = QString; // kept as text, so the reader can tell a bad id from a good one
};
// QString is UTF-16 in memory and goes into the JSON as UTF-8. In an Optional row an empty string
// is still a value and is written, while std::nullopt leaves the key out. Rows that hold a choice,
// such as cameraShape or audioChannelMode, are plain text too: decoding accepts any string for
// them, so an unknown word reaches the user of the record.
template <> struct KindTypes<FieldKind::Text> {
    using Value = QString;
    using DocValue = QString;
};
// A default-constructed QDateTime is invalid, and writing an invalid date makes encode() fail. A
// ProjectBackup built by hand therefore needs both createdAt and updatedAt set before it can be
// encoded.
template <> struct KindTypes<FieldKind::Date> {
    using Value = QDateTime;
    using DocValue = QDateTime;
};
// The reader fetches a 64-bit integer first and checks the range before narrowing. 4294967295 is
// the largest value accepted; 4294967296 and -1 reject the document, where a bare cast would turn
// them into 0 and 4294967295.
template <> struct KindTypes<FieldKind::UInt32> {
    using Value = std::uint32_t;
    using DocValue = std::uint32_t;
};
// Takes the full signed 64-bit range with no limit tied to the property, so a negative fps or an
// unexpected cameraPosition decodes without an error. Code that narrows such a value to int has to
// check it first.
template <> struct KindTypes<FieldKind::Int64> {
    using Value = std::int64_t;
    using DocValue = std::int64_t;
};
template <> struct KindTypes<FieldKind::Real> {
    using Value = double;
    using DocValue = double;
};
// In an Optional row the value has three states: not set, false and true. The writer tests whether
// the std::optional holds something, not the flag inside, so a stored false is written as false
// and only an unset one is left out. Code that reads such a row needs the same care, because
// testing the optional itself is true for a stored false.
template <> struct KindTypes<FieldKind::Flag> {
    using Value = bool;
    using DocValue = bool;
};
// Raw bytes in memory, Base64 text in the document, where every 3 bytes take 4 characters: 3,000
// bytes become 4,000. All rows of this kind are Optional, which gives Members::withoutData a way
// to leave them unset. A Required row would have a plain QByteArray, in which data that was left
// out and data that is empty look the same.
template <> struct KindTypes<FieldKind::Blob> {
    using Value = QByteArray;
    using DocValue = QByteArray;
};

// Only Optional lets the project hold no value. A Defaulted row such as audioNoiseReduction is a
// plain double here, so code using the project never has to ask whether it is set.
template <FieldKind K, Presence P>
using ProjectValue = std::conditional_t<P == Presence::Optional, std::optional<typename KindTypes<K>::Value>,
                                        typename KindTypes<K>::Value>;

// Everything but Required is wrapped, so the record can still tell a missing key from a stored
// value: audioNoiseReduction is std::optional<double> here, and an empty one means the project
// keeps its 0.4. readMember and writeMember branch on the same test, P == Presence::Required, and
// dereference the value in the other branch, so this condition and theirs have to change together.
template <FieldKind K, Presence P>
using DocumentValue = std::conditional_t<P == Presence::Required, typename KindTypes<K>::DocValue,
                                         std::optional<typename KindTypes<K>::DocValue>>;

} // namespace zavoro::project::project_fields

// Gives the type of a property on the project from a row's bare words: (Uuid, Required) becomes
// QUuid and (Text, Optional) becomes std::optional<QString>. The leading :: makes the names
// resolve from the global namespace, wherever the macro is expanded.
#define ZAVORO_PROJECT_VALUE_TYPE(kind, presence)                                                            \
    ::zavoro::project::project_fields::ProjectValue<::zavoro::project::project_fields::FieldKind::kind,      \
                                                    ::zavoro::project::project_fields::Presence::presence>
// The counterpart for the record, with which ProjectBackup declares its members: (Uuid, Required)
// becomes QString and (Real, Defaulted) becomes std::optional<double>. Each member is declared
// with {}, so a new record starts with zeros, false, empty text and unset optionals, not with the
// values of the table's initial column.
#define ZAVORO_DOCUMENT_VALUE_TYPE(kind, presence)                                                           \
    ::zavoro::project::project_fields::DocumentValue<::zavoro::project::project_fields::FieldKind::kind,     \
                                                     ::zavoro::project::project_fields::Presence::presence>
