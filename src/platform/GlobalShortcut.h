#pragma once
// A key combination that reaches the application whichever program has the keyboard.
// One backend per window system; none (nullptr) where global keys cannot be taken.

#include "core/Expected.h"

#include <QKeyCombination>
#include <QObject>
#include <QString>

namespace zavoro::platform {

class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes the combination (letters and digits, with Ctrl, Shift, Alt or Meta; or Escape, alone
    // or with those). An error says
    // why it could not, for the user: another program holding it, say. A second call replaces
    // the first combination.
    virtual core::Expected<void, QString> grab(QKeyCombination keys) = 0;
    virtual void release() = 0;

signals:
    void activated();
};

} // namespace zavoro::platform
