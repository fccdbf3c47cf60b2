/*
 * Keeps two buttons in step with the teleprompter service and the window controller. A click
 * changes the service or the controller, and refresh() derives titles, styles and visibility from
 * the service and from island_, a copy of the controller's mode. Service signals run refresh()
 * directly, while the mode is reread only at construction, after a click on the presentation
 * button and on each show.
 */
#include "ui/teleprompter/TeleprompterQuickControls.h"

#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include "ui/kit/AppButton.h"

#include "speech/TeleprompterService.h"

#include <QHBoxLayout>

namespace zavoro::ui::teleprompter {

using ui::kit::AppButtonLayout;
using ui::kit::AppButtonSize;
using ui::kit::AppButtonStyle;
using Mode = RecordingTeleprompterPresentationMode;

TeleprompterQuickControls::TeleprompterQuickControls(::zavoro::speech::TeleprompterService& service,
                                                     RecordingTeleprompterWindowController& controller,
                                                     kit::ThemeManager& theme, QWidget* parent)
    : QWidget(parent), service_(service), controller_(controller),
      island_(controller.presentationMode() == Mode::island) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Filling the members through their addresses gives both buttons the same setup. The pointers
    // hold no value before this loop, so nothing may use them earlier.
    for (ui::kit::AppButton** b : {&visibility_, &presentation_}) {
        *b = new ui::kit::AppButton(theme, this);
        (*b)->setButtonSize(AppButtonSize::regular);
        (*b)->setButtonLayout(AppButtonLayout::vertical);
        row->addWidget(*b);
    }
    // The title is not updated here: that happens when the service's isVisibleChanged signal
    // reaches refresh().
    visibility_->setAction([this] {
        service_.setVisible(!service_.isVisible());
        controller_.updatePanel();
    });
    presentation_->setAction([this] {
        controller_.setPresentationMode(controller_.presentationMode() == Mode::island ? Mode::window
                                                                                       : Mode::island);
        // The mode is read back rather than assumed, so the button shows what the controller
        // really holds.
        island_ = controller_.presentationMode() == Mode::island;
        refresh();
    });
    connect(&service_, &::zavoro::speech::TeleprompterService::currentScriptChanged, this,
            &TeleprompterQuickControls::refresh);
    connect(&service_, &::zavoro::speech::TeleprompterService::isVisibleChanged, this,
            &TeleprompterQuickControls::refresh);
    refresh();
}

void TeleprompterQuickControls::showEvent(QShowEvent*) {
    // A change made elsewhere (the teleprompter's own bar) shows the next time these appear.
    island_ = controller_.presentationMode() == Mode::island;
    refresh();
}

void TeleprompterQuickControls::refresh() {
    const bool script = service_.currentScript().has_value();
    // Without a script both buttons are hidden, but the rest is still set so that they are right
    // when they reappear.
    visibility_->setVisible(script);
    presentation_->setVisible(script);
    const bool visible = service_.isVisible();
    visibility_->setTitle(visible ? QStringLiteral("Hide") : QStringLiteral("Show"));
    visibility_->setButtonStyle(visible ? AppButtonStyle::primary : AppButtonStyle::secondary);
    visibility_->setSymbol(QStringLiteral("text.bubble"));
    // The title names the mode a click leads to, not the present one: in island mode it reads
    // "Window".
    presentation_->setTitle(island_ ? QStringLiteral("Window") : QStringLiteral("Island"));
    presentation_->setButtonStyle(AppButtonStyle::secondary);
    presentation_->setSymbol(island_ ? QStringLiteral("macwindow") : QStringLiteral("capsule"));
    // Must follow setTitle(), because title() is dereferenced and its text copied.
    visibility_->setAccessibleName(*visibility_->title());
    presentation_->setAccessibleName(*presentation_->title());
}

} // namespace zavoro::ui::teleprompter
