#pragma once
// Stand-ins for views that later work replaces: the onboarding permissions view, the workspace
// and the camera-only recording window. Each has the size and window kind of the view it stands
// for and says plainly what it is.

#include "services/WorkspaceRouter.h"

#include <QRect>
#include <QWidget>

class QLabel;

namespace zavoro {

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

} // namespace zavoro
