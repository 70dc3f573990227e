/*
 * Checks how a pad is recognised, first from a bitmap of key codes and then from the names in an
 * input folder. The bitmap test fills a full-size bitmap and passes on only its first bytes, while
 * the folder tests work on ordinary empty files in a temporary folder. Where a test reads a table,
 * the function of the same name ending in _data fills it, and column names and types must match
 * what the test fetches.
 */
#include "paddevices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <linux/input.h>

#include <vector>

// Whether a pad may be there, from the input devices alone: what decides that SDL2 is loaded.
class TestPadDevices : public QObject
{
    Q_OBJECT

private slots:
    void keyBits_data()
    {
        QTest::addColumn<std::vector<int>>("keys");
        QTest::addColumn<int>("bytes"); // the bitmap's length as the kernel gave it
        QTest::addColumn<bool>("pad");
        // Key codes run from 0 to KEY_MAX, which is 0x2ff or 767, so 767 / 8 + 1 gives 96 bytes.
        const int all = KEY_MAX / 8 + 1;
        // clang-format off
        QTest::newRow("nothing") << std::vector<int>{} << all << false;
        QTest::newRow("keyboard") << std::vector<int>{KEY_ESC, KEY_A, KEY_LEFT, KEY_KPENTER} << all << false;
        // Mouse buttons end at 0x117, just below BTN_TRIGGER at 0x120, so this row guards the
        // lower edge of the joystick buttons.
        QTest::newRow("mouse") << std::vector<int>{BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_TASK} << all << false;
        QTest::newRow("tablet") << std::vector<int>{BTN_TOOL_PEN, BTN_TOUCH, BTN_STYLUS} << all << false;
        QTest::newRow("gamepad") << std::vector<int>{BTN_SOUTH, BTN_EAST, BTN_START, BTN_SELECT} << all << true;
        QTest::newRow("joystick") << std::vector<int>{BTN_TRIGGER} << all << true;
        QTest::newRow("last joystick button") << std::vector<int>{BTN_THUMBR} << all << true;
        QTest::newRow("d-pad buttons") << std::vector<int>{BTN_DPAD_LEFT} << all << true;
        QTest::newRow("extra buttons") << std::vector<int>{KEY_A, BTN_TRIGGER_HAPPY40} << all << true;
        // The button's code is 0x2c0, or 704, so its bit is in byte 88. A length of 88 ends with
        // byte 87 and leaves it out.
        QTest::newRow("cut short") << std::vector<int>{BTN_TRIGGER_HAPPY1} << BTN_TRIGGER_HAPPY1 / 8 << false;
        // Code 0x130 is 304, the lowest bit of byte 38, so 39 bytes are just enough to hold it.
        QTest::newRow("short, with a pad's") << std::vector<int>{BTN_SOUTH} << BTN_SOUTH / 8 + 1 << true;
        // clang-format on
    }

    void keyBits()
    {
        QFETCH(std::vector<int>, keys);
        QFETCH(int, bytes);
        QFETCH(bool, pad);
        std::vector<unsigned char> bits(KEY_MAX / 8 + 1);
        for (int key : keys)
            bits[std::size_t(key) / 8] |= 1u << (key % 8);
        // The vector keeps its full size and only the span is shortened. A read past the span
        // would find the bit of the "cut short" row and fail it.
        QCOMPARE(PadDevices::reportsPadButtons(std::span(bits.data(), std::size_t(bytes))), pad);
    }

    void folder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("pad");
        // clang-format off
        QTest::newRow("empty") << QStringList{} << false;
        QTest::newRow("no pad's nodes") << QStringList{"mice", "mouse0", "by-id"} << false;
        // A file of that name is no device: it tells no key bits.
        QTest::newRow("event file") << QStringList{"event3"} << false;
        // The name js0 alone has to be enough, since the file behind it is empty and no device.
        QTest::newRow("joystick node") << QStringList{"event3", "js0"} << true;
        // clang-format on
    }

    void folder()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, pad);
        QTemporaryDir input;
        QVERIFY(input.isValid());
        for (const QString &name : files) {
            QFile file(input.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(PadDevices::anyIn(QFile::encodeName(input.path()).constData()), pad);
    }

    void missingFolder()
    {
        // Only the parent exists: filePath() builds a name and creates nothing.
        QTemporaryDir parent;
        QVERIFY(!PadDevices::anyIn(QFile::encodeName(parent.filePath(QStringLiteral("input"))).constData()));
    }
};

QTEST_MAIN(TestPadDevices)
#include "tst_paddevices.moc"
