#pragma once
// The levels drawn for an audio clip: about 120 a second of the source range, each the
// peak of its stretch, read from the file's first audio track as mono 16-bit sound. They span
// the range asked for evenly; where the sound ends before it, the levels are 0.

#include <QString>

#include <optional>
#include <vector>

namespace zavoro::editor {

// Blocking (a worker thread); none when the file cannot be read or has no sound.
std::optional<std::vector<float>> readWaveform(const QString& path, double sourceStart, double sourceLength);

// Every 1000th level kept, then reduced to the peaks of chunks when more than `target`.
std::vector<float> reduceLevels(const std::vector<float>& levels, std::size_t target);

} // namespace zavoro::editor
