#pragma once
// The editor's preview through the preview composition builder and the preview player:
// each rebuild builds the edit afresh and hands it to the player at the playhead.

#include "editor/PreviewPlayback.h"
#include "preview/PreviewPlayer.h"

#include <QObject>

namespace zavoro::editor {

class PlayerPreview final : public QObject, public PreviewPlayback {
    Q_OBJECT
public:
    explicit PlayerPreview(QObject* parent = nullptr);

    void rebuild(const PreviewBuildRequest& request, std::function<void(PreviewBuildOutcome)> done) override;
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void seek(double seconds) override { player_.seek(seconds); }
    void setVolume(double volume) override { player_.setVolume(volume); }

    preview::PreviewPlayer& player() { return player_; }

private:
    preview::PreviewPlayer player_;
};

} // namespace zavoro::editor
