#pragma once
// The picture tiles of the background section: one preset (its medium-size picture, drawn on
// first show) and the imported picture (its small preview, decoded away from the GUI thread,
// with a delete badge while hovered or chosen).

#include <QAbstractButton>
#include <QImage>

#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::ui::kit {
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class BackgroundThumbnailView : public QAbstractButton {
    Q_OBJECT
public:
    BackgroundThumbnailView(kit::ThemeManager& theme, QString imageName, QWidget* parent = nullptr);
    QString imageName() const { return name_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // The decoded picture; none until first shown, or when the preset has none.
    const std::optional<QImage>& loadedImage() const { return image_; }
    QSize sizeHint() const override { return {57, 32}; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
    QString name_;
    bool selected_ = false;
    bool loaded_ = false;
    std::optional<QImage> image_;
};

class CustomBackgroundThumbnailView : public QAbstractButton {
    Q_OBJECT
public:
    explicit CustomBackgroundThumbnailView(kit::ThemeManager& theme, QWidget* parent = nullptr);
    // Loads the preview again when the file changes; none shows the "photo" symbol.
    void setThumbnail(std::optional<QString> file);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isHovered() const { return hovered_; }
    ui::kit::AppButton* deleteBadge() const { return badge_; }
    const std::optional<QImage>& loadedImage() const { return image_; }
    // The picture's place inside the tile (the badge stands out above its corner).
    QRect pictureRect() const { return {0, 4, 56, 32}; }
    QSize sizeHint() const override { return {60, 36}; }

signals:
    void deleteClicked();
    void thumbnailLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateBadge();
    kit::ThemeManager& theme_;
    std::optional<QString> file_;
    std::optional<QImage> image_;
    bool selected_ = false;
    bool hovered_ = false;
    int loadGeneration_ = 0;
    bool loadRequested_ = false;
    ui::kit::AppButton* badge_;
};

} // namespace zavoro::ui::panels
