#pragma once
// Stand-ins for views that later work replaces: the floating recording bar, the recording
// pickers, the camera-only recording window and the camera bubble. Each has the size and
// window kind of the view it stands for and says plainly what it is.

#include <QRect>
#include <QWidget>

namespace zavoro {

// 400 × 60: the floating recording bar.
class FloatingBarPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit FloatingBarPlaceholder(QWidget* parent = nullptr);
signals:
    void recordRequested();
    void closeRequested();
};

// A frameless, stay-on-top window over `area` that names what it picks; a click chooses it,
// Escape cancels; either closes it (and deletes it).
class SelectionOverlayPlaceholder : public QWidget {
    Q_OBJECT
public:
    SelectionOverlayPlaceholder(const QString& what, const QRect& area, QWidget* parent = nullptr);

signals:
    void chosen();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString what_;
};

// A titled window for the camera-only recording.
class SelfieRecordingPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit SelfieRecordingPlaceholder(QWidget* parent = nullptr);
};

// 200 × 200: the floating camera bubble, drawn as a plain disc.
class CameraBubblePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit CameraBubblePlaceholder(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zavoro
