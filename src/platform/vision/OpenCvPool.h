#pragma once
// Internal to platform/vision: hands OpenCV's parallel loops to the shared band pool, so
// one pool does all picture work. Called before every use of OpenCV in this folder.

namespace zavoro::platform::vision::detail {

void shareBandPoolWithOpenCv();

} // namespace zavoro::platform::vision::detail
