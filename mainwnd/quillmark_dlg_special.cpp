/*
 * Handles the four special-criteria dialogs: attributes, timestamps, character translations and
 * JavaScript. Each handler fills a modal dialog from m_criteria and returns with nothing changed
 * when it is cancelled. On acceptance it writes the dialog's values back, shows a status message
 * and calls UpdateSpecialStatus with its own check flag. The first three also post a stepwise
 * recompute of the new names; the script handler does not. Besides this, it stores the script test
 * name in the profile whether or not the dialog is accepted.
 */
#include "quillmark_dlg.h"

#include "criteria_panels.h"
#include "main_window_icons.h"

#include "app/favourites/translation_pairs.h"
#include "mainwnd/dialogs/change_attributes.h"
#include "mainwnd/dialogs/change_timestamp.h"
#include "mainwnd/dialogs/character_translations.h"
#include "mainwnd/dialogs/javascript_dialog.h"
#include "platform/profile_store.h"
#include "ui/extended_message_box.h"

#include <QLineEdit>

void CQuillmarkDlg::OnChangeAttributes()
{
    CChangeAttributes dialog(this);
    // Seeded with the current flags, so the dialog edits rather than replaces them.
    dialog.SetFlags(m_criteria.attributeChanges);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_criteria.attributeChanges = dialog.GetFlags();
    // In steps, as typing asks for it: a run over every row at once would hold the window. A rename finishes the
    // run first, so it still changes exactly the selected rows' files.
    PostRecomputeNames();
    SetStatusMessage(QStringLiteral("Attributes Stored"));
    UpdateSpecialStatus(kCheckSpecialAttributes);
}

void CQuillmarkDlg::OnChangeTimestamps()
{
    CChangeTimestamp dialog(this);
    const auto& c = m_criteria;
    // Each of the three kinds passes its mode, fixed time, delta and sign, so the dialog opens on
    // the stored state.
    dialog.SetCreated(c.created.mode, c.created.fixedTime, c.created.delta, c.created.negative);
    dialog.SetModified(c.modified.mode, c.modified.fixedTime, c.modified.delta, c.modified.negative);
    dialog.SetAccessed(c.accessed.mode, c.accessed.fixedTime, c.accessed.delta, c.accessed.negative);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Copies one kind's setting back; the dialog's negative value becomes a bool through the != 0
    // test.
    auto store = [&dialog](RenameCriteria::TimestampChange& change, CChangeTimestamp::Which which) {
        const CChangeTimestamp::Setting& setting = dialog.Get(which);
        change.mode = setting.mode;
        change.fixedTime = setting.fixedTime;
        change.delta = setting.delta;
        change.negative = setting.negative != 0;
    };
    // All three kinds are written on acceptance, including any the person left untouched.
    store(m_criteria.created, CChangeTimestamp::kCreated);
    store(m_criteria.modified, CChangeTimestamp::kModified);
    store(m_criteria.accessed, CChangeTimestamp::kAccessed);
    PostRecomputeNames();  // in steps, as after the attributes
    SetStatusMessage(QStringLiteral("Timestamp settings stored"));
    UpdateSpecialStatus(kCheckSpecialTimestamps);
}

void CQuillmarkDlg::OnCharacterTranslations()
{
    CCharacterTranslations dialog(this);
    dialog.SetText(TranslationPairsToText(m_criteria.translations));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<TRANSLATIONPAIR> pairs = TranslationPairsFromText(dialog.GetText());
    // The warning does not end the handler: the pairs are still prepared and stored below.
    if (pairs.size() > kMaxSavedTranslationPairs)
        MessageBoxFor(TooManyTranslationPairsMessage(), kMbOk | kMbIconWarning);
    PrepareTranslationPairs(pairs);
    m_criteria.translations = pairs;
    PostRecomputeNames();  // in steps, as after the attributes
    SetStatusMessage(QStringLiteral("Character Translations settings stored"));
    UpdateSpecialStatus(kCheckSpecialTranslations);
}

void CQuillmarkDlg::OnJavaScriptRenaming()
{
    const QString section = QString::fromLatin1(kScriptTestNameSection);
    const QString value = QString::fromLatin1(kScriptTestNameValue);
    CJavaScriptDialog dialog(this);
    dialog.SetProfileStore(&m_profile);
    dialog.SetCaptionIcon(MainWindowIcon(kIconScriptEditor));
    dialog.SetScript(m_criteria.scriptText);
    // The last test name is taken from the profile, with a built-in default the first time.
    dialog.SetTestName(m_profile.string(section, value, QString::fromLatin1(kDefaultScriptTestName)));
    dialog.SetNewLocation(m_panels->Edit(kEditNewLocation)->text());
    dialog.SetIncludeSugar(m_preferences.includeSugarJs != 0);
    dialog.SetIncludeDate(m_preferences.includeDateJs != 0);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Written before the acceptance check, so a test name typed into a cancelled dialog is still
    // kept.
    m_profile.writeString(section, value, dialog.GetTestName());
    if (!accepted)
        return;
    // Trimming turns a whitespace-only script into an empty one. That gives no status message, but
    // the special status is still updated.
    m_criteria.scriptText = dialog.GetScript().trimmed();
    if (!m_criteria.scriptText.isEmpty())
        SetStatusMessage(QStringLiteral("Javascript stored"));
    UpdateSpecialStatus(kCheckSpecialScript);
}
