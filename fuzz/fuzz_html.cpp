// The HTML viewer's parser and layout.
#include "ui/html/html_document.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text measurement needs the font database, which a GUI application provides.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HtmlDocument document;
    document.SetContent(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                        QStringLiteral("Sans"), 12, 0, QString());
    document.Layout(QRect(0, 0, 400, 300));
    return 0;
}
