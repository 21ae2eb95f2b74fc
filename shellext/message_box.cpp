/*
 * Finds a message display function that the loading program exports, looking it up at run time,
 * and hands it both UTF-16 texts; without that symbol, the caption and the text go to standard
 * error.
 */
#include "shellext/message_box.h"

#include <cstdio>

#include <dlfcn.h>

namespace {

using ShowMessageBox = void (*)(const char16_t* text, const char16_t* caption);

}  // namespace

void MessageBoxW(const QString& text, const QString& caption)
{
    if (auto show = reinterpret_cast<ShowMessageBox>(::dlsym(RTLD_DEFAULT, "QmkShowMessageBox"))) {
        show(reinterpret_cast<const char16_t*>(text.utf16()), reinterpret_cast<const char16_t*>(caption.utf16()));
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}
