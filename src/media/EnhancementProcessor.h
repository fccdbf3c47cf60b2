#pragma once
// The observable holder of the current enhancement record, and the colour engine that owns
// the context colour work renders on (the shared band pool). Both live on the GUI thread;
// make them with create(), whose owners may drop the last reference on any thread: the
// object is then deleted on its own thread.

#include "platform/vision/BandPool.h"
#include "timeline/EnhancementSettings.h"

#include <QFuture>
#include <QImage>
#include <QObject>

#include <memory>

namespace zavoro::media {

class ColorCorrectionEngine : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<ColorCorrectionEngine>
    create(platform::vision::BandPool& pool = platform::vision::BandPool::shared());
    platform::vision::BandPool& context() const { return *context_; }

private:
    explicit ColorCorrectionEngine(platform::vision::BandPool& pool) : context_(&pool) {}
    platform::vision::BandPool* context_;
};

class EnhancementProcessor : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<EnhancementProcessor> create(std::shared_ptr<ColorCorrectionEngine> engine = {});

    const timeline::EnhancementSettings& settings() const { return settings_; }
    // Tells the observers of every change.
    void setSettings(const timeline::EnhancementSettings& settings);
    const std::shared_ptr<ColorCorrectionEngine>& colorEngine() const { return colorEngine_; }
    // The running picture task, if any.
    QFuture<QImage> processingTask;

signals:
    void settingsChanged();

private:
    explicit EnhancementProcessor(std::shared_ptr<ColorCorrectionEngine> engine)
        : colorEngine_(std::move(engine)) {}
    timeline::EnhancementSettings settings_;
    std::shared_ptr<ColorCorrectionEngine> colorEngine_;
};

} // namespace zavoro::media
