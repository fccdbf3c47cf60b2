#pragma once
// Internal to platform/av: a filter graph over interleaved float audio, fed through an
// "abuffer" source and read from an "abuffersink", with the chain of filters in between.

#include <QString>

#include <memory>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace zavoro::platform::av::detail {

struct GraphFreer {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};

struct AudioGraph {
    std::unique_ptr<AVFilterGraph, GraphFreer> graph;
    AVFilterContext* src = nullptr;
    AVFilterContext* sink = nullptr;
};

// The name of the default channel layout for `channels` ("mono", "stereo", ...).
QString defaultLayoutName(int channels);

// Builds `chain` between a float source of `sampleRate` and `channels` (time base
// 1 / sampleRate) and a sink, single-threaded; FFmpeg's error code when it fails.
int buildFloatAudioGraph(int sampleRate, int channels, const QString& chain, AudioGraph& out);

} // namespace zavoro::platform::av::detail
