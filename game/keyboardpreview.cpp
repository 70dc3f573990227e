#include "keyboardpreview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

KeyboardPreview::KeyboardPreview(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

KeyboardPreview::~KeyboardPreview()
{
    setEnabled(false);
}

void KeyboardPreview::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // The application may be gone before a preview it owned no more.
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    if (enabled)
        app->installEventFilter(this);
    else
        app->removeEventFilter(this);
}

int KeyboardPreview::keyCode(int qtKey)
{
    static constexpr std::pair<int, int> Named[] = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},   {Qt::Key_Pause, 19},
        {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},      {Qt::Key_Home, 36},    {Qt::Key_Left, 37},  {Qt::Key_Up, 38},
        {Qt::Key_Right, 39},    {Qt::Key_Down, 40},    {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
    };
    for (const auto &[key, code] : Named) {
        if (key == qtKey)
            return code;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes as ASCII
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    return 0;
}

int KeyboardPreview::shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
        | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

bool KeyboardPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The window's own QWindow sees each key once, before the focused widget.
    if (event->type() == QEvent::KeyPress && watched == m_window->windowHandle()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        emit keyDown(keyCode(key->key()), shiftState(key->modifiers()));
    }
    return false;
}
