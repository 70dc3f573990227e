/*
 * Paints a tool button whose caption and picture have fixed places. contents() takes the bevel off
 * the button, captionRect() cuts one text line from its bottom, and pictureRect() gets what
 * remains. paintEvent() lets the style draw an empty button and then puts picture and caption into
 * those rectangles.
 */
#include "picturebutton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

PictureButton::PictureButton(QWidget *parent) : QToolButton(parent) { setToolButtonStyle(Qt::ToolButtonTextUnderIcon); }

QRect PictureButton::contents() const
{
    // Inside the bevel, with the pixel the style leaves under a tool button's caption.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // With a frame of 2, a button 60 pixels high has contents from y = 2 to y = 56.
    return rect().adjusted(frame, frame, -frame, -frame - 1);
}

QRect PictureButton::captionRect() const
{
    QRect caption = contents();
    // QRect's bottom is the last row inside it, hence the + 1: with bottom 56 and a font height of
    // 14 the caption covers rows 43 to 56, and the picture ends at row 42.
    caption.setTop(caption.bottom() + 1 - fontMetrics().height());
    return caption;
}

QRect PictureButton::pictureRect() const
{
    QRect picture = contents();
    picture.setBottom(captionRect().top() - 1);
    return picture;
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);

    // The style draws the bevel and the focus frame; the picture and caption are placed here.
    QStyleOptionToolButton bevel = option;
    // The style gets a copy without text and icon; otherwise it would draw both a second time in
    // its own places.
    bevel.text.clear();
    bevel.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, bevel);

    // A pressed or checked button moves picture and caption by the same amount, so they stay
    // aligned.
    QPoint shift;
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));

    const bool enabled = option.state & QStyle::State_Enabled;
    const QRect picture = pictureRect();
    if (!option.icon.isNull()) {
        const QIcon::Mode mode = !enabled ? QIcon::Disabled
                                 : (option.state & QStyle::State_MouseOver) && option.state & QStyle::State_AutoRaise
                                     ? QIcon::Active
                                     : QIcon::Normal;
        const QIcon::State state = option.state & QStyle::State_On ? QIcon::On : QIcon::Off;
        // The requested size is cut down to the free space, so a large icon does not run into the
        // caption.
        const QPixmap pixmap =
            option.icon.pixmap(option.iconSize.boundedTo(picture.size()), devicePixelRatio(), mode, state);
        p.drawItemPixmap(picture.translated(shift), Qt::AlignCenter, pixmap);
    }

    int alignment = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        alignment |= Qt::TextHideMnemonic;
    p.drawItemText(captionRect().translated(shift), alignment, option.palette, enabled, option.text,
                   QPalette::ButtonText);
}
