#pragma once
// Picture work in this folder runs band-parallel on the raster kit's one shared pool, and so
// do OpenCV's own parallel loops (see OpenCvPool), so no second pool competes for the cores.

#include "platform/raster/BandPool.h"

namespace zavoro::platform::vision {

using BandPool = platform::raster::BandPool;

} // namespace zavoro::platform::vision
