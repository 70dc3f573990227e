// Objects that outlive the application object must end quietly: a keyboard
// preview still switched on when the application is already gone.
#include "keyboardpreview.h"

#include <QApplication>
#include <QWidget>

#include <memory>

int main(int argc, char *argv[])
{
    std::unique_ptr<KeyboardPreview> preview;
    {
        QApplication app(argc, argv);
        QWidget window;
        preview = std::make_unique<KeyboardPreview>(&window);
        preview->setEnabled(true);
        preview->setEnabled(false);
        preview->setEnabled(true);
    }
    preview.reset();
    return 0;
}
