// The INI engine: any bytes read and written back unchanged, and a value written reads back.
#include "app/core/ini_document.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniDocument document = IniDocument::fromBytes(bytes);
    if (document.toBytes() != bytes)
        std::abort();  // a file the program did not change must come back as it was
    (void)document.value(QStringLiteral("S"), QStringLiteral("k"));
    document.removeKey(QStringLiteral("S"), QStringLiteral("k"));
    document.setValue(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("v 值"));
    const IniDocument again = IniDocument::fromBytes(document.toBytes(), document.textEncoding());
    if (again.value(QStringLiteral("Fuzz"), QStringLiteral("Key")) != QStringLiteral("v 值"))
        std::abort();
    return 0;
}
