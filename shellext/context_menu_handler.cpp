/*
 * The shell's context-menu handler. Initialize reads the selection's dropped-files list into
 * m_paths. QueryContextMenu adds one item from g_menuItems at the first command id.
 * GetCommandString answers with that item's verb and help text. InvokeCommand checks the chosen
 * verb and starts the main program on the kept paths, so it acts only after a successful
 * Initialize; with no kept paths it starts nothing. Each handler adds itself to the module's
 * object count while it lives.
 */
#include "shellext/context_menu_handler.h"

#include "shellext/main_program_launch.h"
#include "shellext/module_state.h"

#include <algorithm>
#include <vector>

namespace {

// Room for a path of up to 32766 characters and its terminating zero.
constexpr UINT kPathBufferLength = 32767;

// Copies at most size - 1 characters and a terminating zero.
void copyWide(const QString& text, WCHAR* buffer, UINT size)
{
    // size counts WCHARs and must be at least 1, which GetCommandString checks. With size 4 and
    // the text abcdef, 3 characters and a zero are written.
    const auto copied = std::min<std::size_t>(static_cast<std::size_t>(text.size()), size - 1);
    std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), copied, buffer);
    buffer[copied] = u'\0';
}

void copyNarrow(const QString& text, char* buffer, UINT size)
{
    // The text is converted to the local 8-bit encoding first, so the limit counts bytes, not
    // characters.
    const QByteArray bytes = text.toLocal8Bit();
    const auto copied = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), size - 1);
    std::copy_n(bytes.constData(), copied, buffer);
    buffer[copied] = '\0';
}

}  // namespace

CContextMenuHandler::CContextMenuHandler()
{
    ++g_objectCount;
}

CContextMenuHandler::~CContextMenuHandler()
{
    --g_objectCount;
}

HRESULT CContextMenuHandler::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    // IUnknown and IContextMenu give the same pointer. IShellExtInit is the second base, so its
    // cast can yield a different address.
    if (iid == IID_IUnknown || iid == IID_IContextMenu) {
        *object = static_cast<IContextMenu*>(this);
    } else if (iid == IID_IShellExtInit) {
        *object = static_cast<IShellExtInit*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CContextMenuHandler::AddRef()
{
    return ++m_refCount;
}

ULONG CContextMenuHandler::Release()
{
    if (m_refCount > 0 && --m_refCount > 0)
        return m_refCount;
    delete this;
    return 0;
}

HRESULT CContextMenuHandler::Initialize(const ITEMIDLIST*, IDataObject* data, HKEY)
{
    // Cleared first, so a failed call keeps no selection from an earlier one.
    m_paths.clear();
    if (!data)
        return E_FAIL;
    // Asks only for the dropped-files list held in global memory.
    FORMATETC format {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium {};
    if (const HRESULT got = data->GetData(&format, &medium); !Succeeded(got))
        return got;
    const HRESULT result = collectPaths(medium.hGlobal);
    // The medium is released whatever collectPaths returns, once the paths have been copied out of
    // it.
    ReleaseStgMedium(&medium);
    return result;
}

HRESULT CContextMenuHandler::collectPaths(HDROP drop)
{
    // Index kDropFileCount returns the number of paths instead of copying one.
    const UINT count = DragQueryFileW(drop, kDropFileCount, nullptr, 0);
    std::vector<WCHAR> buffer(kPathBufferLength);
    for (UINT index = 0; index < count; ++index) {
        const UINT length = DragQueryFileW(drop, index, buffer.data(), kPathBufferLength);
        // A selection with a path that cannot be read is not acted on in part.
        if (length == 0) {
            m_paths.clear();
            return E_FAIL;
        }
        // length counts the characters copied, without the zero.
        m_paths << QString::fromUtf16(buffer.data(), length);
    }
    // A selection with no paths fails as well.
    return m_paths.isEmpty() ? E_FAIL : S_OK;
}

HRESULT CContextMenuHandler::QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags)
{
    // With CMF_DEFAULTONLY the shell wants only the default command, so this handler adds nothing.
    // An empty id range leaves no id for the item. A return of 0 says no ids were used.
    if ((flags & CMF_DEFAULTONLY) || firstId > lastId)
        return 0;
    // The item takes the first id, so later calls refer to it as offset 0.
    const bool inserted = InsertMenuW(menu, index, MF_BYPOSITION | MF_STRING, firstId,
                                      reinterpret_cast<const WCHAR*>(g_menuItems.menuText.utf16()));
    if (!inserted)
        return 0;
    if (g_menuItems.bitmap)
        SetMenuItemBitmaps(menu, index, MF_BYPOSITION, g_menuItems.bitmap, nullptr);
    // One command id used.
    return 1;
}

HRESULT CContextMenuHandler::GetCommandString(UINT_PTR offset, UINT type, UINT*, char* buffer, UINT size)
{
    if (!buffer || size == 0)
        return E_INVALIDARG;
    // Only offset 0, the one item, exists; any other offset is answered with S_FALSE.
    if (offset != 0)
        return S_FALSE;
    switch (type) {
    case GCS_VERBA:
        copyNarrow(g_menuItems.verb, buffer, size);
        break;
    case GCS_HELPTEXTA:
        copyNarrow(g_menuItems.helpText, buffer, size);
        break;
    case GCS_VERBW:
        // For the wide types the buffer is taken to hold size WCHARs, so the same size is passed
        // on.
        copyWide(g_menuItems.verb, reinterpret_cast<WCHAR*>(buffer), size);
        break;
    case GCS_HELPTEXTW:
        copyWide(g_menuItems.helpText, reinterpret_cast<WCHAR*>(buffer), size);
        break;
    // Other request types succeed without writing anything.
    default:
        break;
    }
    return S_OK;
}

HRESULT CContextMenuHandler::InvokeCommand(CMINVOKECOMMANDINFO* info)
{
    if (!info)
        return E_INVALIDARG;
    // lpVerbW exists only in the extended structure. It is read only when cbSize says the caller
    // passed that structure and the Unicode flag is set.
    const bool unicode = info->cbSize == sizeof(CMINVOKECOMMANDINFOEX) && (info->fMask & CMIC_MASK_UNICODE);
    const WCHAR* wideVerb = unicode ? reinterpret_cast<CMINVOKECOMMANDINFOEX*>(info)->lpVerbW : nullptr;
    const void* verbField = unicode ? static_cast<const void*>(wideVerb) : static_cast<const void*>(info->lpVerb);
    // A verb field that IsCommandOffset takes as an offset must be 0, the one item added. A text
    // verb must match g_menuItems.verb, ignoring case.
    if (IsCommandOffset(verbField)) {
        if (reinterpret_cast<std::uintptr_t>(verbField) != 0)
            return E_INVALIDARG;
    } else {
        const QString verb = unicode ? QString::fromUtf16(wideVerb) : QString::fromLocal8Bit(info->lpVerb);
        if (verb.compare(g_menuItems.verb, Qt::CaseInsensitive) != 0)
            return E_INVALIDARG;
    }
    // A caller that forbids UI, or a handler with no kept paths, gets success without anything
    // being started.
    if ((info->fMask & CMIC_MASK_FLAG_NO_UI) || m_paths.isEmpty())
        return S_OK;
    // The main program's path is derived from this module's own file path, and the kept paths are
    // passed through HereArgument.
    StartMainProgram(MainProgramPath(ModuleFilePath()), QString(), HereArgument(m_paths));
    return S_OK;
}
