// Writes the seed corpus of every fuzz target, one folder each under the folder given, from the
// fixture builders of the tests and the program's own writers.
#include "app/core/code_page.h"
#include "app/core/ini_document.h"
#include "app/favourites/favourites_file.h"

#include "exif_fixtures.h"
#include "id3_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds the same four directories in the chosen byte order; main writes both orders, so every
// field is seeded both big- and little-endian.
QByteArray CameraTiff(bool littleEndian)
{
    TiffBuilder tiff(littleEndian);
    const int ifd0 = tiff.AddDirectory();
    const int exif = tiff.AddDirectory();
    const int gps = tiff.AddDirectory();
    const int interop = tiff.AddDirectory();
    tiff.AddAscii(ifd0, 271, "Korvath");
    tiff.AddShort(ifd0, 274, 6);
    tiff.AddAscii(ifd0, 306, "2021:03:04 05:06:07");
    tiff.AddLink(ifd0, 34665, {exif}, littleEndian ? 4 : 13);
    tiff.AddLink(ifd0, 34853, {gps});
    tiff.AddRational(exif, 33434, 1, 250);
    tiff.AddRational(exif, 33437, 28, 10);
    tiff.AddShort(exif, 34855, 200);
    tiff.AddAscii(exif, 36867, "2020:01:02 03:04:05");
    tiff.AddSignedRational(exif, 37380, -1, 3);
    // The length is given because the bytes hold zeros: seven letters, then zero, H, zero, i, zero
    // make the 12.
    tiff.AddUndefined(exif, 37510, QByteArray("UNICODE\0H\0i\0", 12));
    tiff.AddLink(exif, 40965, {interop});
    tiff.AddShort(interop, 4097, 640);
    tiff.AddAscii(gps, 1, "N");
    tiff.AddRationals(gps, 2, {{51, 1}, {30, 1}, {0, 1}});
    tiff.AddRaw(gps, 5, 7, 1, 1);
    tiff.AddRational(gps, 6, 12, 1);
    tiff.AddRationals(gps, 7, {{9, 1}, {30, 1}, {155, 10}});
    tiff.ChainNext(ifd0, interop);
    return tiff.Build();
}

const char kXmpBytes[] = "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta><rdf:RDF><rdf:Description exif:DateTimeOriginal="
                         "\"2021-07-14T09:30:15+02:00\" exif:GPSLatitude=\"51,30.5N\" exif:GPSLongitude=\"0,7,30W\">"
                         "<dc:description><rdf:Alt><rdf:li>x</rdf:li></rdf:Alt></dc:description>"
                         "</rdf:Description></rdf:RDF></x:xmpmeta>";
// Built with an explicit length so the zero after the first part stays in; sizeof counts the
// literal's terminating zero, which the minus one drops.
const QByteArray kXmp(kXmpBytes, sizeof kXmpBytes - 1);

// Three shapes: the little-endian TIFF after a section named JFIF and before the frame section,
// the big-endian TIFF after a text section with no frame, and the XMP packet with a frame but no
// TIFF.
QList<QByteArray> Jpegs()
{
    const QByteArray frame = JpegSection(0xC0, QByteArray("\x08\x01\xE0\x02\x80\x01\x01\x11\x00", 9));
    return {JpegWithSections({JpegSection(0xE0, "JFIF"), ExifApp1(CameraTiff(true)), frame}),
            JpegWithSections({JpegSection(0xFE, "note\r\n"), ExifApp1(CameraTiff(false))}),
            JpegWithSections({JpegSection(0xE1, kXmp), frame})};
}

// Little-endian UTF-16 behind its FF FE mark: each code unit goes low byte first, so "A" becomes
// FF FE 41 00.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// Five shapes: one from the program's own writer, a Chinese code page, bare carriage returns with
// a comment line, UTF-16, and bytes that start with zeros and hold a stray FF.
QList<QByteArray> IniFiles()
{
    IniDocument created;
    created.setValue("Preferences", "Favourite Path", "\"D:\\图片\\file.qmk\"");
    created.setValue("Preferences", "Count", "3");
    // The literal is split because a hex escape runs on through hex digits: written as one piece,
    // the e would join the E9 escape.
    return {created.toBytes(),
            EncodeCodePage(QStringLiteral("[General]\r\nPath=\"D:\\图片\"\r\n"), CodePage::SimplifiedChinese),
            "[S]\rk=\"C:\\Jos\xE9"
            "e\"\r; note\r[T]\rx=1",
            Utf16(QStringLiteral("[Preferences]\r\nName=\"文件\"\r\n")),
            QByteArray("\0\0\n\xEF\xBB\xBF[S]\nk=a\xFFz\n", 16)};
}

// The program's own writer fills a file in a temporary folder; its bytes are read back before that
// folder is removed on return.
QByteArray FavouritesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("seed.qmk");
    FavouriteSetup setup;
    setup.storedFolder = QStringLiteral("/home/用户/图片");
    setup.criteria.scriptText = QStringLiteral("newName = name + '_' + counter; // 重命名");
    WriteFavouritesFile(path, setup);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Writes seed-0, seed-1 and so on under folder/target, for example c/fuzz_ini/seed-0; a file that
// cannot be written is reported on stderr and the rest are still tried.
void Write(const QString& folder, const QString& target, const QList<QByteArray>& seeds)
{
    QDir().mkpath(folder + u'/' + target);
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        QFile file(QStringLiteral("%1/%2/seed-%3").arg(folder, target).arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(seeds[i]) != seeds[i].size())
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QList<QByteArray> jpegs = Jpegs();
    Write(folder, "fuzz_jpeg", jpegs);
    Write(folder, "fuzz_tiff", {CameraTiff(true), CameraTiff(false)});
    // The same JPEGs seed the EXIF-property target, which also gets the big-endian TIFF alone.
    Write(folder, "fuzz_exif_properties", jpegs + QList<QByteArray> {CameraTiff(false)});
    // Filler bytes come before the tag so it sits at the end of a longer file.
    Write(folder, "fuzz_id3",
          {QByteArray(64, '\x55') + Id3v1Block("Title", "Artist", "Album", "2021", "Comment", 0, 7)});
    Write(folder, "fuzz_ini", IniFiles());
    Write(folder, "fuzz_favourites", {FavouritesFile()});
    Write(folder, "fuzz_json", {"{\"a\": [1, 2.5e3, -0, true, null, \"\\u00e9\\n\"], \"b\": {}}", "[[[[]]]]", "\"x\""});
    // The UTF-8 piece is split for the same reason as in IniFiles: c is a hex digit and would join
    // the escape.
    Write(folder, "fuzz_rename_pairs",
          {Utf16(QStringLiteral("Old.TXT|new.txt\r\nb.jpg|B.JPG\r\n")),
           "\xEF\xBB\xBF"
           "café.jpg,Café.jpg\n\"a b\" | c\n",
           "caf\xE9|x\rC:\\Data\\A.txt|B.txt\n"});
    Write(folder, "fuzz_html",
          {"<html><body bgcolor=#ffeedd><p align=center><b>Bold</b> <i>it</i> &amp; &#x4E2D;<br>"
           "<a href=\"app:1\">link</a><img src=x.png width=10 height=10></p>",
           "<table border=1><tr><td colspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>"
           "<ul><li>one<li>two</ul><pre>  x\n  y</pre><font color=red face=Sans size=+2>f</font>",
           "<form><input type=text value=v><select><option>o</select></form><hr><h1>T</h1>"});
    return 0;
}
