#include "settingspanel.h"

#include "commondialog.h"
#include "form2.h"
#include "musicabout.h"
#include "musicplayer.h"
#include "pictureloader.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr char MusicFilter[] = "Sekvence MIDI |*.mid|";
constexpr char PictureFilter[] = "Ikona |*.ico|";

QColor backgroundOf(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

} // namespace

SettingsPanel::SettingsPanel(const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , CommonDialog1(new CommonDialog(widgets.Form1))
    , CommonDialog2(new CommonDialog(widgets.Form1))
    , CommonDialog3(new CommonDialog(widgets.Form1))
    , CommonDialog4(new CommonDialog(widgets.Form1))
    , w(widgets)
{
    setObjectName(QStringLiteral("settings"));
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
    CommonDialog2->setObjectName(QStringLiteral("CommonDialog2"));
    CommonDialog3->setObjectName(QStringLiteral("CommonDialog3"));
    CommonDialog4->setObjectName(QStringLiteral("CommonDialog4"));

    connect(w.Command8, &QAbstractButton::clicked, this, &SettingsPanel::on_Command8_clicked);
    connect(w.Command9, &QAbstractButton::clicked, this, &SettingsPanel::on_Command9_clicked);
    connect(w.Command10, &QAbstractButton::clicked, this, &SettingsPanel::on_Command10_clicked);
    connect(w.Command11, &QAbstractButton::clicked, this, &SettingsPanel::on_Command11_clicked);
    connect(w.Command12, &QAbstractButton::clicked, this, &SettingsPanel::on_Command12_clicked);
    connect(w.Command13, &QAbstractButton::clicked, this, &SettingsPanel::on_Command13_clicked);
    connect(w.Command14, &QAbstractButton::clicked, this, &SettingsPanel::on_Command14_clicked);
    connect(w.Command15, &QAbstractButton::clicked, this, &SettingsPanel::on_Command15_clicked);
}

SettingsPanel::~SettingsPanel() = default;

QPixmap SettingsPanel::picture(const QAbstractButton *button)
{
    const QIcon icon = button->icon();
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QPixmap() : icon.pixmap(sizes.constFirst());
}

void SettingsPanel::setPicture(QAbstractButton *button, const QPixmap &picture)
{
    // The button keeps its icon box from the layout; a bigger picture is shown scaled down.
    button->setIcon(QIcon(picture));
}

void SettingsPanel::on_Command8_clicked()
{
    setBackground(w.Picture1, backgroundOf(w.Label34));
    w.Image1->setPixmap(picture(w.Command13));
    w.Image2->setPixmap(picture(w.Command14));
    // A plain path for the player to open; it is never handed to a shell.
    w.MediaPlayer1->setFileName(w.Text1->text());
    w.showMenuScreen();
}

void SettingsPanel::on_Command9_clicked()
{
    w.showMenuScreen();
}

void SettingsPanel::on_Command10_clicked()
{
    CommonDialog1->setCancelError(true);
    CommonDialog1->setFlags(CommonDialog::RgbInit);
    if (!CommonDialog1->ShowColor())
        return;
    setBackground(w.Label34, CommonDialog1->color());
}

void SettingsPanel::on_Command11_clicked()
{
    CommonDialog2->setCancelError(true);
    CommonDialog2->setFilter(QString::fromUtf8(MusicFilter));
    if (!CommonDialog2->ShowOpen())
        return;
    w.Text1->setText(CommonDialog2->fileName());
}

void SettingsPanel::on_Command12_clicked()
{
    MusicAbout::show(*w.MediaPlayer1, w.Form1);
}

void SettingsPanel::on_Command13_clicked()
{
    choosePicture(CommonDialog3, w.Command13);
}

void SettingsPanel::on_Command14_clicked()
{
    choosePicture(CommonDialog4, w.Command14);
}

void SettingsPanel::on_Command15_clicked()
{
    if (!m_form2)
        m_form2 = std::make_unique<Form2>();
    setPicture(w.Command13, m_form2->Image1->pixmap());
    setPicture(w.Command14, m_form2->Image2->pixmap());
}

void SettingsPanel::choosePicture(CommonDialog *dialog, QAbstractButton *button)
{
    dialog->setCancelError(true);
    dialog->setFilter(QString::fromUtf8(PictureFilter));
    if (!dialog->ShowOpen())
        return;
    // A file that is no picture counts as a cancel: the button keeps its picture.
    if (const auto loaded = PictureLoader::load(dialog->fileName()))
        setPicture(button, *loaded);
}
