#pragma once

#include <QFrame>

// A screen panel: a sunken 2-pixel border around an inner area that holds
// and clips the panel's children. Child positions are relative to the inner area.
class Panel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int BorderWidth = 2;

    explicit Panel(QWidget *parent = nullptr);

    QWidget *inner() const { return m_inner; }

    // Fits the inner area to the border; hidden widgets get no resize events.
    void layoutInner();

    QColor background() const;
    void setBackground(const QColor &colour);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_inner;
};
