/*
 * Gives PictureLoader::load() files of known content and checks the size and corner colours of
 * what it returns, or that it returns nothing. Good pictures are filled with one colour and
 * encoded by Qt, while several bad ones are put together byte by byte, so that a small file can
 * claim a huge picture. The files go into one temporary folder shared by the tests, so their names
 * must not clash. A separate test walks the pictures built into the program and checks their
 * dates.
 */
#include "pictureloader.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

// Character pictures from files the player names: any picture Qt reads is
// taken, the largest image of an icon wins, anything else is no picture.
class TestPictureLoader : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed. Helpers stay out of the slots
    // section, because Qt Test runs private slots as tests.
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    static QImage solid(int size, QColor colour)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

    // The format is named outright because a buffer has no file suffix to take it from. A failure
    // ends the whole run: QVERIFY returns without a value, so it can't be used in a function that
    // returns bytes.
    static QByteArray encode(const QImage &image, const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (!writer.write(image))
            qFatal("cannot write %s: %s", format, qPrintable(writer.errorString()));
        return bytes;
    }

    // One icon file holding several images; Qt writes single-image icons only.
    static QByteArray icon(const QList<QByteArray> &images)
    {
        // The list must not be empty, as the header is copied from its first image. With three
        // images the directory takes 6 + 3 * 16 = 54 bytes, so the first image's data starts at
        // offset 54.
        constexpr int HeaderSize = 6, EntrySize = 16;
        QByteArray header = images.constFirst().left(HeaderSize);
        qToLittleEndian<quint16>(quint16(images.size()), header.data() + 4);
        QByteArray entries, data;
        qint64 offset = HeaderSize + EntrySize * images.size();
        for (const QByteArray &single : images) {
            QByteArray entry = single.mid(HeaderSize, EntrySize);
            // In a directory entry, bytes 8 to 11 hold the size of the image data and bytes 12 to
            // 15 its offset in the file.
            const quint32 size = qFromLittleEndian<quint32>(entry.constData() + 8);
            const quint32 start = qFromLittleEndian<quint32>(entry.constData() + 12);
            // The new offset has to be worked out before this image is appended, while data.size()
            // still counts only the images ahead of it. The rest of the entry, such as width and
            // height, stays as Qt wrote it.
            qToLittleEndian<quint32>(quint32(offset + data.size()), entry.data() + 12);
            entries += entry;
            data += single.mid(start, size);
        }
        return header + entries + data;
    }

    // An icon directory entry that points at the given image data.
    static QByteArray iconAround(const QByteArray &image)
    {
        // A 6-byte header and one 16-byte entry make 22 bytes, which is also the image offset
        // stored at byte 18.
        QByteArray bytes(22, '\0');
        qToLittleEndian<quint16>(1, bytes.data() + 2); // type: icon
        qToLittleEndian<quint16>(1, bytes.data() + 4); // one image
        // The entry says 32 by 32 whatever the image data claims, so the huge size shows only in
        // the embedded header.
        bytes[6] = 32;
        bytes[7] = 32;
        qToLittleEndian<quint16>(1, bytes.data() + 10);
        qToLittleEndian<quint16>(32, bytes.data() + 12);
        qToLittleEndian<quint32>(quint32(image.size()), bytes.data() + 14);
        qToLittleEndian<quint32>(22, bytes.data() + 18);
        return bytes + image;
    }

    // The checksum PNG uses, worked out bit by bit with the lowest bit first.
    static quint32 crc32(const QByteArray &bytes)
    {
        quint32 crc = 0xffffffffu;
        for (char c : bytes) {
            crc ^= quint8(c);
            // Subtracting the lowest bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is applied only when the bit shifted out was 1.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    static QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
    {
        QByteArray length(4, '\0'), crc(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), length.data());
        // The checksum covers the type and the data but not the length. PNG stores its numbers
        // with the high byte first, unlike the icon and bitmap headers here.
        qToBigEndian(crc32(type + data), crc.data());
        return length + type + data + crc;
    }

    // A PNG whose header, with correct checksums, claims width by height;
    // a little pixel data follows, so the header is read as a whole.
    static QByteArray pngClaiming(quint32 width, quint32 height)
    {
        QByteArray fields(13, '\0');
        qToBigEndian(width, fields.data());
        qToBigEndian(height, fields.data() + 4);
        fields[8] = 8;                                                      // bit depth
        fields[9] = 6;                                                      // RGBA
        const QByteArray pixels = qCompress(QByteArray(4096, '\0')).mid(4); // zlib stream without Qt's length
        // The length 8 is that of the PNG signature. IHDR must be the first chunk and IEND the
        // last.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", fields) + pngChunk("IDAT", pixels)
               + pngChunk("IEND", {});
    }

    // A Windows bitmap header claiming width by height, and no pixels.
    static QByteArray bitmapInfoClaiming(qint32 width, qint32 height)
    {
        // The first field is the header's own size, 40. Width and height follow at 4 and 8, then
        // one plane at 12 and 32 bits per pixel at 14.
        QByteArray info(40, '\0');
        qToLittleEndian<quint32>(40, info.data());
        qToLittleEndian(width, info.data() + 4);
        qToLittleEndian(height, info.data() + 8);
        qToLittleEndian<quint16>(1, info.data() + 12);
        qToLittleEndian<quint16>(32, info.data() + 14);
        return info;
    }

    static QByteArray bmpClaiming(qint32 width, qint32 height)
    {
        QByteArray file("BM");
        file += QByteArray(12, '\0');
        // Pixels would start after the 14-byte file header and the 40-byte bitmap header, at 54.
        // The file ends exactly there.
        qToLittleEndian<quint32>(54, file.data() + 10);
        return file + bitmapInfoClaiming(width, height);
    }

    // A failed check returns from this helper only; the test is marked as failed, but the caller
    // carries on.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The pictures inside the program carry the project's date, not when the files were checked
    // out, so two builds of one commit are byte-identical.
    void builtInPicturesCarryTheProjectDate()
    {
        // Registers the resource by hand, which is needed when it is linked in from a static
        // library. Without it the folder could look empty.
        Q_INIT_RESOURCE(pictures);
        QStringList pictures;
        for (QDirIterator it(QStringLiteral(":/pictures"), QDir::Files); it.hasNext();) {
            const QFileInfo picture(it.next());
            QCOMPARE(picture.lastModified().toSecsSinceEpoch(), TARVELOX_SOURCE_DATE_EPOCH);
            pictures << picture.fileName();
        }
        // Guards against an empty walk, in which the loop above would compare no dates and the
        // test would pass.
        QVERIFY(pictures.contains(QStringLiteral("thief.ico")));
    }

    void readsPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        // clang-format off

        const QByteArray red16 = encode(solid(16, Qt::red), "ico");
        const QByteArray green48 = encode(solid(48, Qt::green), "ico");
        const QByteArray blue32 = encode(solid(32, Qt::blue), "ico");
        QTest::newRow("icon") << blue32 << "one.ico" << QSize(32, 32) << QColor(Qt::blue);
        // The largest image is in the middle here and first in the next row, so taking simply the
        // first or the last one fails.
        QTest::newRow("largest of a multi-size icon")
            << icon({red16, green48, blue32}) << "three.ico" << QSize(48, 48) << QColor(Qt::green);
        QTest::newRow("largest first") << icon({green48, red16}) << "two.ico" << QSize(48, 48) << QColor(Qt::green);
        QTest::newRow("png") << encode(solid(40, Qt::yellow), "png") << "picture.png" << QSize(40, 40)
                             << QColor(Qt::yellow);
        // Here the suffix contradicts the content, and the bmp row has no suffix at all, so the
        // format must come from the bytes.
        QTest::newRow("png named like an icon")
            << encode(solid(24, Qt::cyan), "png") << "disguised.ico" << QSize(24, 24) << QColor(Qt::cyan);
        QTest::newRow("large png") << encode(solid(1000, Qt::darkRed), "png") << "large.png" << QSize(1000, 1000)
                                   << QColor(Qt::darkRed);
        QTest::newRow("bmp without suffix") << encode(solid(20, Qt::magenta), "bmp") << "picture" << QSize(20, 20)
                                            << QColor(Qt::magenta);
        // clang-format on
    }
    void readsPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        write(name, bytes);
        // The allocation limit is one setting for the whole process, so a changed value would
        // affect every later image read.
        const int limitBefore = QImageReader::allocationLimit();

        const auto picture = PictureLoader::load(path(name));
        QVERIFY(picture);
        QCOMPARE(picture->size(), size);
        const QImage image = picture->toImage();
        QCOMPARE(image.pixelColor(0, 0), colour);
        // Opposite corners are compared, so a picture filled only in part doesn't pass on its
        // first pixel.
        QCOMPARE(image.pixelColor(size.width() - 1, size.height() - 1), colour);
        // The tighter limit holds only while a character picture is read.
        QCOMPARE(QImageReader::allocationLimit(), limitBefore);
    }

    void rejectsWhatIsNoPicture_data()
    {
        QTest::addColumn<QString>("name");
        // clang-format off

        const QByteArray good = encode(solid(32, Qt::blue), "ico");
        // The first 22 bytes, header and directory entry, stay intact, so the file still looks
        // like an icon until its image data is read.
        QByteArray garbled = good;
        for (qsizetype i = 22; i < garbled.size(); ++i)
            garbled[i] = char(0xa5 ^ i);

        write(QStringLiteral("empty.ico"), {});
        // Cuts the file 18 bytes into the image data, which starts at 22.
        write(QStringLiteral("truncated.ico"), good.left(40));
        write(QStringLiteral("corrupt.ico"), garbled);
        write(QStringLiteral("text.ico"), "Toto není obrázek, jen text.\n");
        write(QStringLiteral("huge.png"), pngClaiming(100000, 100000));
        // A real picture, but decoded it would take more than the loader allows.
        write(QStringLiteral("too large.png"), encode(solid(2100, Qt::white), "png"));
        write(QStringLiteral("huge.bmp"), bmpClaiming(100000, 100000));
        write(QStringLiteral("huge png in icon.ico"), iconAround(pngClaiming(100000, 100000)));
        // The bitmap height in an icon counts the colour rows and the mask rows together, so
        // 200000 stands for a picture 100000 high.
        write(QStringLiteral("huge bitmap in icon.ico"), iconAround(bitmapInfoClaiming(100000, 200000)));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ico")));
        // Opening a pipe for reading normally blocks until a writer comes, and none does here.
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.ico"))).constData(), 0600), 0);

        // Devices: one never ends, one reads as empty; a link to the pipe is the pipe.
        QVERIFY(QFile::link(path(QStringLiteral("pipe.ico")), path(QStringLiteral("link to pipe.ico"))));
        // Rows are added only after the files are made. The name missing.ico must never be
        // written, and the empty name gets a readable row title.
        for (const char *name : {"empty.ico", "truncated.ico", "corrupt.ico", "text.ico", "huge.png", "too large.png", "huge.bmp",
                                 "huge png in icon.ico", "huge bitmap in icon.ico", "folder.ico", "pipe.ico",
                                 "link to pipe.ico", "/dev/zero", "/dev/null", "missing.ico", ""})
            QTest::newRow(*name ? name : "no name") << QString::fromUtf8(name);
        // clang-format on
    }
    void rejectsWhatIsNoPicture()
    {
        QFETCH(QString, name);
        QElapsedTimer clock;
        clock.start();
        // An empty name is passed as it is, because path() would turn it into the folder itself.
        const auto picture = PictureLoader::load(name.isEmpty() ? name : path(name));
        QVERIFY(!picture);
        // Refusal has to be quick too: decoding a huge claimed size before giving up would show
        // here. The time is checked only once load() has returned.
        QVERIFY2(clock.elapsed() < 300, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    }
};

QTEST_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
