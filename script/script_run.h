#pragma once

#include "script_item_info.h"

#include <QString>

#include <memory>

// A script compiled once for a batch. It must not outlive the batch it was compiled in.
class CompiledRenameScript {
public:
    struct Handle;  // the engine's own handle, known inside the script library only

    CompiledRenameScript();
    ~CompiledRenameScript();
    CompiledRenameScript(CompiledRenameScript&&) noexcept;
    CompiledRenameScript& operator=(CompiledRenameScript&&) noexcept;

    bool IsEmpty() const { return !m_handle; }
    const Handle* Get() const { return m_handle.get(); }
    void Reset(std::unique_ptr<Handle> handle = nullptr);

private:
    std::unique_ptr<Handle> m_handle;
};

// Compiles in the current context of the calling thread's isolate. On failure `error` holds the
// FormatScriptException text and `compiled` is empty.
bool CompileRenameScript(const QString& script, QString& error, CompiledRenameScript& compiled);

// Runs the script for one item. True when it ran to its end; only then are the outputs written (and
// `keep`, the truth of the completion value). Without `compiled` the script is compiled for this run.
bool RunRenameScript(const QString& script, const ScriptItemInfo& item, QString& newName, QString& newExt,
                     QString& newLocation, QString& error, bool* keep = nullptr,
                     const CompiledRenameScript* compiled = nullptr);
