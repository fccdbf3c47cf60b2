#pragma once
// Internal to platform/av: how much of a recording's file that was cut off while it was written
// (a full disk, a crash) reads whole.
//
// A fragmented MOV, MP4 or M4A file is its stream description ("moov") followed by fragments,
// each a "moof" box with the "mdat" box of its samples: it reads up to the end of its last whole
// fragment. A CAF file of linear PCM is written with its data chunk's size left open: it reads
// up to its last whole packet once that size is stated.

#include <QString>

#include <cstdint>
#include <optional>

namespace zavoro::platform::av::detail {

// The length of the file up to the end of its last complete fragment (with any whole box
// after it); none when it cannot be read or holds no complete fragment after a complete
// stream description.
std::optional<std::int64_t> completeFragmentsLength(const QString& path);

// The length of a CAF file of fixed-size packets up to its last whole packet, with its data
// chunk's size set to that in place; none when its header is not whole, its packets vary in
// size or it holds none.
std::optional<std::int64_t> closeCafData(const QString& path);

} // namespace zavoro::platform::av::detail
