#include "editing/ClipPictures.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

using timeline::AudioClipData;
using timeline::VideoClipData;

template <class Payload, class Store>
Edit storeResult(const EditDocument& document, const QUuid& clipId, Store store) {
    const auto place = findClip(document.timeline, clipId);
    if (!place) return refuse(document, Refusal::clipNotFound);
    EditDocument after = document;
    auto* payload = after.timeline.tracks[place->track].clips[place->clip].clipData.template get<Payload>();
    if (!payload) return refuse(document, Refusal::wrongKind);
    store(*payload);
    Edit edit = commit(document, std::move(after));
    edit.takesUndoSnapshot = false;
    edit.save = SaveTiming::debounced;
    edit.rebuildsPreview = false;
    return edit;
}

} // namespace

std::optional<ClipPictureRequest> clipPictureRequest(const EditorClip& clip, double visibleStart, double visibleEnd) {
    const double a = std::max(clip.startTime, visibleStart);
    const double b = std::min(visibleEnd, clip.startTime + clip.duration);
    if (!(b > a)) return std::nullopt;
    const double speed = std::isfinite(clip.playbackSpeed) ? std::max(clip.playbackSpeed, 0.01) : 0.01;
    ClipPictureRequest request;
    request.clipId = clip.id;
    request.sourceStart = std::max(0.0, std::max(0.0, a - clip.startTime) * speed + clip.sourceStartTime);
    request.sourceSpan = std::max((b - a) * speed, minimumClipLength);
    if (const auto* audio = clip.clipData.get<AudioClipData>()) {
        if (audio->waveform && !audio->waveform->empty()) return std::nullopt;
        request.kind = ClipPictureRequest::Kind::waveform;
        request.file = audio->url;
        return request;
    }
    if (const auto* video = clip.clipData.get<VideoClipData>()) {
        if (video->thumbnails && !video->thumbnails->empty()) return std::nullopt;
        request.file = video->url;
        return request;
    }
    return std::nullopt;
}

Edit setClipThumbnails(const EditDocument& document, const QUuid& clipId, std::vector<QByteArray> thumbnails) {
    return storeResult<VideoClipData>(document, clipId, [&](VideoClipData& data) { data.thumbnails = std::move(thumbnails); });
}

Edit setClipWaveform(const EditDocument& document, const QUuid& clipId, std::vector<float> waveform) {
    return storeResult<AudioClipData>(document, clipId, [&](AudioClipData& data) { data.waveform = std::move(waveform); });
}

} // namespace zavoro::editing
