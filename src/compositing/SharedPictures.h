#pragma once
// The pictures the composers of one export draw alike, held once for all of them: the loaded
// background picture, the imported pictures with alpha, the backgrounds and still backgrounds (the background
// with the main picture's shadow on it), and the rendered text boxes. A background is kept while some
// composer holds it: each composer holds the ones it draws until their keys change, and the
// first to need one makes it while the others wait for it. A composer of its own (the
// preview's) has a store of its own. Thread-safe; what it hands out is never written again.

#include "compositing/RenderCache.h"
#include "platform/raster/RasterFrame.h"
#include "timeline/BackgroundSettings.h"

#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace zavoro::compositing {

class SharedPictures {
public:
    explicit SharedPictures(int textCacheLimit);
    SharedPictures(const SharedPictures&) = delete;
    SharedPictures& operator=(const SharedPictures&) = delete;

    // The picture of an `image` background, loaded once per source (none: it cannot be read).
    std::optional<QImage> backgroundPicture(const timeline::BackgroundSettings& settings);

    // An imported picture with alpha (premultiplied, as it is stored), loaded once per file;
    // null when it cannot be read.
    platform::raster::Frame8 still(const QString& path);

    // The frame under `key` while a composer holds it, else the one `make` makes (none when
    // that one is null). Made under the store's lock: a second composer asking for it waits.
    template <class P>
    std::shared_ptr<const platform::raster::Frame<P>>
    frame(const QString& key, const std::function<platform::raster::Frame<P>()>& make);

    // A rendered text box by every field that shapes it, made by `make` on a miss (under a lock
    // of its own); at most `textCacheLimit` of them, emptied whole when full.
    std::optional<platform::raster::Frame8>
    text(const QString& key, const std::function<std::optional<platform::raster::Frame8>()>& make);

    void clearText();
    void clear(); // the picture and the text boxes; backgrounds go when no composer holds them

private:
    template <class P> std::map<QString, std::weak_ptr<const platform::raster::Frame<P>>>& frames();

    std::mutex lock_; // the picture and the backgrounds
    std::optional<QString> pictureKey_;
    std::optional<QImage> picture_;
    std::map<QString, std::weak_ptr<const platform::raster::Frame8>> frames8_;
    std::map<QString, std::weak_ptr<const platform::raster::Frame16>> frames16_;
    std::mutex stillLock_;
    std::map<QString, platform::raster::Frame8> stills_;
    std::mutex textLock_;
    RenderCache<platform::raster::Frame8> texts_;
};

} // namespace zavoro::compositing
