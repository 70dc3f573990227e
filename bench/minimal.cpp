// The floor for start-up and memory: the least a Qt Widgets window costs,
// one fixed window of the game's size with one label.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Minimal"));
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setAlignment(Qt::AlignCenter);
    window.setFixedSize(498, 404);
    window.show();
    return app.exec();
}
