#pragma once
// Stand-ins for views that later work replaces: the floating recording bar, the onboarding
// permissions view, the workspace, the camera-only recording window and the camera bubble.
// Each has the size and window kind of the view it stands for and says plainly what it is.

#include "services/WorkspaceRouter.h"

#include <QRect>
#include <QWidget>

class QLabel;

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

// 340 × 500: the onboarding permissions view.
class OnboardingPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPlaceholder(QWidget* parent = nullptr);
signals:
    void continueRequested();
};

// The workspace window's content: the router's tab.
class WorkspacePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit WorkspacePlaceholder(WorkspaceRouter& router, QWidget* parent = nullptr);
    QString shownTab() const;

private:
    void refresh();
    WorkspaceRouter& router_;
    QLabel* label_;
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
