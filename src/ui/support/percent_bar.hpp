#pragma once
// The bar of the long-work dialog: the percent in Persian digits ("۴۹٪"),
// drawn dark over the empty part of the bar and light over the filled part,
// so it reads at every value and in either direction of filling.

#include <QProgressBar>

namespace ui {

class PercentBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    // Empty while the bar is busy (no total yet).
    QString text() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
