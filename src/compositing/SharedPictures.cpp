/*
 * Looks pictures up by text key and makes them on a miss, with separate mutexes for the background
 * picture and frames, the stills, and the text boxes. Frames are remembered through weak pointers
 * only, so the callers decide how long they live; the store itself owns the rest. Makers run with
 * a lock held, and the mutexes are not recursive: a maker must not call back into a method that
 * takes the same lock.
 */
#include "compositing/SharedPictures.h"

#include "compositing/BackgroundPicture.h"
#include "media/StillPicture.h"
#include "platform/raster/PainterBridge.h"

namespace zavoro::compositing {

SharedPictures::SharedPictures(int textCacheLimit) : texts_(textCacheLimit) {}

std::optional<QImage> SharedPictures::backgroundPicture(const timeline::BackgroundSettings& s) {
    const QString key = s.customImageURL.value_or(QString()) + QLatin1Char('|') + s.presetImageName;
    std::lock_guard g(lock_);
    // A load that gives no picture is remembered with its key as well, so it is not tried again
    // until the key changes or clear() empties pictureKey_.
    if (pictureKey_ != key) {
        picture_ = loadBackgroundPicture(s);
        pictureKey_ = key;
    }
    // a copy shares the pixels (and the cache key the backgrounds are keyed by)
    return picture_;
}

template <>
std::map<QString, std::weak_ptr<const platform::raster::Frame8>>&
SharedPictures::frames<platform::raster::Bgra8>() {
    return frames8_;
}
template <>
std::map<QString, std::weak_ptr<const platform::raster::Frame16>>&
SharedPictures::frames<platform::raster::Rgba16>() {
    return frames16_;
}

template <class P>
std::shared_ptr<const platform::raster::Frame<P>>
SharedPictures::frame(const QString& key, const std::function<platform::raster::Frame<P>()>& make) {
    std::lock_guard g(lock_);
    auto& kept = frames<P>();
    // An entry can outlive its frame; when lock() gives null the frame is made again below.
    if (auto it = kept.find(key); it != kept.end()) {
        if (auto f = it->second.lock()) return f;
    }
    // the ones no composer holds any more
    std::erase_if(kept, [](const auto& e) { return e.second.expired(); });
    platform::raster::Frame<P> made = make();
    // Nothing is stored for a null frame, so the next request for this key runs `make` again.
    if (made.isNull()) return nullptr;
    auto f = std::make_shared<const platform::raster::Frame<P>>(std::move(made));
    kept[key] = f;
    return f;
}

// The template's body is in this source file, so each pixel type used elsewhere needs its
// instantiation here.
template std::shared_ptr<const platform::raster::Frame8>
SharedPictures::frame<platform::raster::Bgra8>(const QString&,
                                               const std::function<platform::raster::Frame8()>&);
template std::shared_ptr<const platform::raster::Frame16>
SharedPictures::frame<platform::raster::Rgba16>(const QString&,
                                                const std::function<platform::raster::Frame16()>&);

platform::raster::Frame8 SharedPictures::still(const QString& path) {
    std::lock_guard g(stillLock_);
    auto it = stills_.find(path);
    // Stored whatever the read gave: a file is not read again before clear(), even if it has
    // changed on disk.
    if (it == stills_.end())
        it = stills_.emplace(path, platform::raster::frameFromImage(media::readStill(path))).first;
    return it->second;
}

std::optional<platform::raster::Frame8>
SharedPictures::text(const QString& key,
                     const std::function<std::optional<platform::raster::Frame8>()>& make) {
    std::lock_guard g(textLock_);
    return texts_.get(key, make);
}

void SharedPictures::clearText() {
    std::lock_guard g(textLock_);
    texts_.clear();
}

void SharedPictures::clear() {
    // Takes and releases textLock_ before the others. stillLock_ is then taken inside lock_, an
    // order that other code needing both must keep.
    clearText();
    std::lock_guard g(lock_);
    pictureKey_.reset();
    picture_.reset();
    std::lock_guard s(stillLock_);
    stills_.clear();
}

} // namespace zavoro::compositing
