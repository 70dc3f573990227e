#pragma once

#include <QToolButton>

// A button with its picture above its caption. The caption stands at the
// bottom whatever the picture, so buttons side by side keep their captions
// on one line; the picture is centred in the space above it.
class PictureButton : public QToolButton
{
    Q_OBJECT

public:
    explicit PictureButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect contents() const;
    // Where the caption is drawn, and the space above it for the picture.
    QRect captionRect() const;
    QRect pictureRect() const;
};
