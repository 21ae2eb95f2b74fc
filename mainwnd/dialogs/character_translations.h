#pragma once

#include "option_dialog.h"

#include "engine/translation_pair.h"

#include <QList>
#include <QString>

class QPlainTextEdit;

// Above this many pairs the extra ones work for the session but are not saved.
inline constexpr int kMaxSavedTranslationPairs = 500;

// The character translations, one "source=target" entry per line.
class CCharacterTranslations : public COptionDialog {
    Q_OBJECT

public:
    explicit CCharacterTranslations(QWidget* parent = nullptr);
    ~CCharacterTranslations() override;

    void SetText(const QString& text);
    QString GetText() const { return m_text; }

    void accept() override;

private:
    QString m_text;
    QPlainTextEdit* m_edit = nullptr;
};

// The dialog's text for a list of pairs: "source=target\r\n" per pair.
QString TranslationPairsToText(const QList<TRANSLATIONPAIR>& pairs);
// The pairs of a dialog text: lines of two characters or more, cut at the first "="; lines
// without one are dropped. The pairs still have to be prepared.
QList<TRANSLATIONPAIR> TranslationPairsFromText(const QString& text);
// The warning shown when more pairs than can be saved were entered.
QString TooManyTranslationPairsMessage();
