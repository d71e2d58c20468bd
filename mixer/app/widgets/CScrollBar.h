// Vertical scroll bar skinned by six images through a CScrollBarStyle of its own. Images reach the
// style when the bar is polished (before it is first shown); images set later are not used.
// GUI thread only.
#pragma once

#include "mixer/app/widgets/CScrollBarStyle.h"

#include <QPixmap>
#include <QScrollBar>

#include <array>
#include <memory>

class CScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    using Image = CScrollBarStyle::Image;

    explicit CScrollBar(QWidget* parent = nullptr);
    ~CScrollBar() override;

    void setPixmap(Image image, const QPixmap& pixmap);
    const QPixmap& pixmap(Image image) const { return m_pixmaps[image]; }
    CScrollBarStyle* scrollBarStyle() const { return m_style.get(); }

protected:
    bool event(QEvent* event) override;

private:
    std::array<QPixmap, CScrollBarStyle::ImageCount> m_pixmaps;
    std::unique_ptr<CScrollBarStyle> m_style;
};
