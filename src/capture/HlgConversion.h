#pragma once
// High-dynamic-range recording of an 8-bit sRGB screen: the pixels are converted, not just
// tagged. sRGB is decoded to linear light, moved from BT.709 to BT.2020 primaries, scaled so
// that the screen's white sits at the HLG reference level (75 % of the signal, as broadcast
// practice places graphics white) and encoded with the HLG transfer function, into 16 bits
// a channel for the 10-bit encoder.

#include <QImage>

namespace zavoro::capture {

// `screen`: QImage::Format_RGB32 (or anything convertible); the result is Format_RGBX64.
QImage convertToHlg(const QImage& screen);

// The HLG signal (0 to 1) of scene light `e` (0 to 1).
double hlgOetf(double e);

} // namespace zavoro::capture
