#pragma once
// Shows the frames of a preview player, fitted into the widget with its aspect kept on a
// black ground. It repaints whenever the player shows a new frame.

#include "preview/PreviewPlayer.h"

#include <QPointer>
#include <QWidget>

namespace zavoro::ui::preview {

class PreviewView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);

    void setPlayer(zavoro::preview::PreviewPlayer* player);
    zavoro::preview::PreviewPlayer* player() const { return player_; }
    // Where the frame lies inside the widget.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<zavoro::preview::PreviewPlayer> player_;
    QMetaObject::Connection connection_;
    QImage scaled_; // the frame at the size it is drawn
    qint64 scaledKey_ = 0;
};

} // namespace zavoro::ui::preview
