// A program that composes frames with both compositors (a title, a picture background, a
// zoomed video) and then returns from main, as a tool built on them would. The compositors'
// band threads must be gone before the process's statics are, or the exit crashes.

#include "CompositorFixtures.h"
#include "compositing/ExportVideoCompositor.h"
#include "compositing/PreviewVideoCompositor.h"

#include <QGuiApplication>

using namespace zavoro;
using namespace zavoro::compositing;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const platform::av::VideoFrame main = test::lavfiFrame(dir, "main.mp4", "testsrc2=s=640x360");
    if (main.isNull()) return 2;
    auto in = test::plainEdit({1280, 720}, {640, 360});
    in.backgroundSettings.type = timeline::BackgroundType::image;
    in.backgroundSettings.presetImageName = QStringLiteral("bg-2.webp");
    in.transformSettings.videoScale = 0.7;
    in.transformSettings.videoCornerRadius = 30;
    timeline::EditorClip whole;
    whole.duration = 10;
    in.transformSettings.videoShadowEnabled = true;
    in.transformSettings.videoShadowRadius = 20;
    auto title = timeline::TextClipData::forText("A title\nover two lines");
    title.fontSize = 160; // tall enough to be drawn in bands on the pool's threads
    in.clips.of<ClipType::text>() = {{whole, title}};
    timeline::ShapeClipData arrow;
    arrow.shapeType = timeline::ShapeClipData::ShapeType::arrow;
    timeline::ShapeClipData circle;
    circle.shapeType = timeline::ShapeClipData::ShapeType::circle;
    in.clips.of<ClipType::shape>() = {{whole, arrow}, {whole, circle}};
    in.clips.of<ClipType::blur>() = {{whole, timeline::BlurClipData{}}};
    const auto exportIns = test::makeInstruction<ExportVideoCompositionInstruction>(in);
    const auto previewIns = test::makeInstruction<PreviewVideoCompositionInstruction>(in);
    ExportVideoCompositor exporter;
    PreviewVideoCompositor preview;
    for (double t : {0.5, 1.0, 1.5}) {
        CompositionRequest r;
        r.compositionTime = t;
        r.renderSize = {1280, 720};
        r.sourceFrames[1] = main;
        r.instruction = exportIns;
        if (exporter.renderFrame(r).status != CompositionOutcome::Status::composed) return 3;
        r.instruction = previewIns;
        if (preview.renderFrame(r).status != CompositionOutcome::Status::composed) return 4;
    }
    return 0;
}
