/*
 * Turns an errno value into English text for users. A table of common file-operation errors is
 * checked first, and any other value falls back to the C library's own description.
 * systemErrorStatus wraps that text in a PlatformStatus, with 0 as success.
 */
#include "platform/fileops/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace {

// Errors a file operation meets, in the wording users know from error prompts of this kind.
const char* tableText(int error)
{
    // Several values share one text: EPERM, EACCES and EISDIR all read "Access is denied.". An
    // unlisted value gives nullptr, which sends the caller to the library fallback.
    switch (error) {
    // 0 has its own entry, so systemErrorText(0) is never empty, even though systemErrorStatus
    // never asks for it.
    case 0:
        return "The operation completed successfully.";
    case EPERM:
    case EACCES:
    case EISDIR:
        return "Access is denied.";
    case ENOENT:
        return "The system cannot find the file specified.";
    case ENOTDIR:
        return "The system cannot find the path specified.";
    case EIO:
        return "The request could not be performed because of an I/O device error.";
    case EBADF:
        return "The handle is invalid.";
    case ENOMEM:
        return "Not enough memory resources are available to process this command.";
    case EBUSY:
    case ETXTBSY:
        return "The process cannot access the file because it is being used by another process.";
    case EEXIST:
        return "Cannot create a file when that file already exists.";
    case EXDEV:
        return "The system cannot move the file to a different disk drive.";
    case EINVAL:
        return "The parameter is incorrect.";
    case ENFILE:
    case EMFILE:
        return "The system cannot open the file.";
    case EFBIG:
        return "The file size exceeds the limit allowed and cannot be saved.";
    case ENOSPC:
        return "There is not enough space on the disk.";
    case EDQUOT:
        return "Not enough quota is available to process this command.";
    case EROFS:
        return "The media is write protected.";
    case ENAMETOOLONG:
        return "The filename or extension is too long.";
    case ENOTEMPTY:
        return "The directory is not empty.";
    case ELOOP:
        return "The name of the file cannot be resolved by the system.";
    case ENOTSUP:
        return "The request is not supported.";
    case ECANCELED:
        return "The operation was canceled by the user.";
    default:
        return nullptr;
    }
}

}  // namespace

QString systemErrorText(int error)
{
    if (const char* text = tableText(error))
        return QString::fromLatin1(text);
    // The C library's untranslated description, so the text stays English whatever the locale.
    const char* description = ::strerrordesc_np(error);
    // strerrordesc_np gives null for a value that names no error, and that becomes the empty text
    // the header promises.
    if (!description)
        return {};
    // The library's description has no closing full stop, so one is added to match the table's
    // sentences.
    return QString::fromLatin1(description) + u'.';
}

PlatformStatus systemErrorStatus(int error)
{
    if (error == 0)
        return PlatformStatus::success();
    // The errno value stays as the failure's code next to its text.
    return PlatformStatus::failure(error, systemErrorText(error));
}
