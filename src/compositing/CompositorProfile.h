#pragma once
// What truly differs between the preview and the export compositor, and nothing else: the
// layers are one implementation that reads this profile.

#include "platform/raster/Gaussian.h"
#include "platform/raster/VideoSampler.h"

namespace zavoro::compositing {

struct CompositorProfile {
    enum class Kind { preview, exporter };
    Kind kind = Kind::preview;
    platform::raster::SampleFilter sampling =
        platform::raster::SampleFilter::bilinear; // main video and camera
    platform::raster::BlurQuality blurQuality =
        platform::raster::BlurQuality::preview; // large radii on a downscaled copy
    int textCacheLimit = 30;                    // entries, emptied whole when full
    int subtitleCacheLimit = 8;                 // laid-out lines (box, shadow, last drawing): those on screen
    int maskCacheLimit = 50;

    bool isPreview() const { return kind == Kind::preview; }

    static CompositorProfile preview() { return {}; }
    static CompositorProfile exporter() {
        return {Kind::exporter,
                platform::raster::SampleFilter::lanczos,
                platform::raster::BlurQuality::exact,
                100,
                8,
                50};
    }
};

} // namespace zavoro::compositing
