#pragma once
// Stand-ins for views that later work replaces: the floating recording bar, the onboarding
// permissions view, the workspace, the recording pickers and the camera bubble. Each has the
// size and window kind of the view it stands for and says plainly what it is.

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

// 200 × 200: the floating camera bubble, drawn as a plain disc.
class CameraBubblePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit CameraBubblePlaceholder(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zavoro
