/*
 * Creates two QObjects under shared ownership, with a deleter that respects their thread, and
 * stores a new settings record before emitting the signal, so that slots reading settings() see
 * the new values.
 */
#include "media/EnhancementProcessor.h"

#include <QThread>

namespace zavoro::media {

namespace {

// Deletes a QObject on the thread it belongs to.
void deleteOnOwnThread(QObject* o) {
    // deleteLater() only posts the deletion; it happens when the owning thread's event loop gets
    // to it.
    if (o->thread() == QThread::currentThread())
        delete o;
    else
        o->deleteLater();
}

} // namespace

std::shared_ptr<ColorCorrectionEngine> ColorCorrectionEngine::create(platform::vision::BandPool& pool) {
    return std::shared_ptr<ColorCorrectionEngine>(new ColorCorrectionEngine(pool), deleteOnOwnThread);
}

std::shared_ptr<EnhancementProcessor>
EnhancementProcessor::create(std::shared_ptr<ColorCorrectionEngine> engine) {
    return std::shared_ptr<EnhancementProcessor>(new EnhancementProcessor(std::move(engine)),
                                                 deleteOnOwnThread);
}

void EnhancementProcessor::setSettings(const timeline::EnhancementSettings& settings) {
    settings_ = settings;
    emit settingsChanged();
}

} // namespace zavoro::media
