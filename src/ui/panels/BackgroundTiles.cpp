/*
 * Implements two clickable picture tiles that store their state and leave the drawing to a shared
 * painter, paintTile(). Setters change a field and call update(), and the next paint event shows
 * the result. The preset tile fetches its picture directly on first show, through a cache shared
 * by its kind. The imported tile loads in the background and numbers its requests, so a late
 * answer cannot replace a newer choice.
 */
#include "ui/panels/BackgroundTiles.h"

#include "compositing/BackgroundPicture.h"
#include "core/Futures.h"
#include "media/BackgroundThumbnail.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QHash>
#include <QPainter>

namespace zavoro::ui::panels {

namespace {

// The placeholder, the picture filling the 16:9 rectangle, and the choice outline.
void paintTile(QPainter& p, const QRectF& r, const kit::ThemeColors& c, const std::optional<QImage>& image,
               bool selected, const char* emptySymbol) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = ui::kit::continuousRoundedRect(r, 4);
    // The clip gives the placeholder, picture and symbol their rounded corners; save() lets it be
    // lifted again before the outline is drawn.
    p.save();
    p.setClipPath(shape);
    p.fillRect(r, c.backgroundTertiary);
    if (image && !image->isNull()) {
        // Scales the picture until it covers the tile, then centres it so the excess is cut
        // evenly. A 400 x 400 picture in a 56 x 32 tile becomes 56 x 56, losing 12 pixels at the
        // top and 12 at the bottom.
        const QSizeF fitted = QSizeF(image->size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(r.center().x() - fitted.width() / 2, r.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        p.drawImage(target, *image);
    } else if (emptySymbol) {
        ui::kit::icons::draw(p, r, QString::fromLatin1(emptySymbol),
                             ui::kit::textStyleMetrics(ui::kit::TextStyle::caption).pixelSize,
                             c.textTertiary);
    }
    p.restore();
    // A 2-pixel pen reaches 1 pixel to each side of its path, so the path is inset by 1 to keep
    // the outline inside the tile.
    if (selected) {
        p.setPen(QPen(c.accentPrimary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ui::kit::continuousRoundedRect(r.adjusted(1, 1, -1, -1), 4));
    }
}

} // namespace

// The height is fixed while the width follows the grid column, so how much of the picture is
// cropped depends on the panel's width.
BackgroundThumbnailView::BackgroundThumbnailView(kit::ThemeManager& theme, QString imageName, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), name_(std::move(imageName)) {
    setAccessibleName(name_);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(32);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void BackgroundThumbnailView::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void BackgroundThumbnailView::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    if (loaded_) return;
    // Set before the lookup, so a preset without a picture is not tried again each time the tile
    // is shown.
    loaded_ = true;
    // The presets are resources that never change: each is decoded once for every tile.
    static QHash<QString, std::optional<QImage>> decoded;
    auto it = decoded.find(name_);
    // A missing picture is stored as well, as an empty optional, so it costs one attempt in total.
    // The map has no lock, which is enough because show events arrive on the GUI thread.
    if (it == decoded.end()) it = decoded.insert(name_, compositing::presetBackgroundThumbnail(name_));
    image_ = *it;
}

void BackgroundThumbnailView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // No symbol is passed, so a preset without a picture shows just the placeholder colour.
    paintTile(p, QRectF(rect()), theme_.colors(), image_, selected_, nullptr);
}

CustomBackgroundThumbnailView::CustomBackgroundThumbnailView(kit::ThemeManager& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), badge_(new ui::kit::AppButton(theme, this)) {
    setAccessibleName(QStringLiteral("Imported background"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_Hover);
    badge_->setAccessibleName(QStringLiteral("Remove imported background"));
    badge_->setCustomLabel(
        ui::kit::AppButton::CustomLabel{[](QPainter& p, const QRectF& r) {
                                            p.setRenderHint(QPainter::Antialiasing);
                                            p.setPen(Qt::NoPen);
                                            p.setBrush(ui::kit::systemColor(ui::kit::SystemColor::red));
                                            p.drawEllipse(r);
                                            ui::kit::icons::draw(p, r, u"xmark.circle.fill", 14, Qt::white);
                                        },
                                        QSize(16, 16)});
    // QRect::right() is left + width - 1, here 55, hence the + 1. The badge starts at x = 55 + 1 -
    // 16 + 4 = 44 and y = 4 - 4 = 0, so it ends at x = 60, exactly the tile's width. A change to
    // pictureRect() must keep it within sizeHint(), or the badge is cut off.
    badge_->setGeometry(pictureRect().right() + 1 - 16 + 4, pictureRect().top() - 4, 16, 16);
    badge_->setAction([this] { emit deleteClicked(); });
    updateBadge();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void CustomBackgroundThumbnailView::setThumbnail(std::optional<QString> file) {
    // loadRequested_ lets the first call through even when it passes no file, which equals the
    // initial value of file_.
    if (file == file_ && loadRequested_) return; // the same preview: already loaded or on its way
    loadRequested_ = true;
    file_ = std::move(file);
    // Counted up before the empty check, so clearing the file also outdates a running load. If
    // file A loads as generation 1 and is then cleared, the counter is 2 and A's answer is
    // dropped.
    const int generation = ++loadGeneration_;
    if (!file_) {
        image_.reset();
        update();
        return;
    }
    // Read away from the GUI thread; only the newest answer counts.
    core::thenOn(media::loadCustomImageThumbnail(*file_), this, [this, generation](const QImage& image) {
        if (generation != loadGeneration_) return;
        // An unreadable preview arrives as a null image and becomes "no picture", which brings
        // back the symbol. thumbnailLoaded() is emitted in that case too, but not for outdated
        // answers or a cleared file.
        image_ = image.isNull() ? std::nullopt : std::optional(image);
        update();
        emit thumbnailLoaded();
    });
}

void CustomBackgroundThumbnailView::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateBadge();
    update();
}

void CustomBackgroundThumbnailView::updateBadge() {
    // Both setters of these flags must call this, since the badge has no other trigger.
    badge_->setVisible(selected_ || hovered_);
}

// Moving onto the badge sends the tile no leave event, because the badge is its child, so it stays
// visible while being clicked.
void CustomBackgroundThumbnailView::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hovered_ = true;
    updateBadge();
}

void CustomBackgroundThumbnailView::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hovered_ = false;
    updateBadge();
}

void CustomBackgroundThumbnailView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Painting is limited to pictureRect(), which leaves the strip above and to the right free for
    // the overhanging badge.
    paintTile(p, QRectF(pictureRect()), theme_.colors(), image_, selected_, "photo");
}

} // namespace zavoro::ui::panels
