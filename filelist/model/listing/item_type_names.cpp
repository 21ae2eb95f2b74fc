#include "item_type_names.h"

#include "engine/text/case_mapping.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// The MIME patterns that look at more than a name's ending "*.ext": whole names ("makefile") and
// other wildcards ("readme*", "*.[1-9]"), the latter as one expression. Patterns ignore case, as most of
// them do.
struct NamePatterns {
    QSet<QString> wholeNames;
    QString wildcards;

    NamePatterns()
    {
        static const QRegularExpression simpleEnding(QStringLiteral("^\\*\\.[^*?\\[\\]]+$"));
        static const QRegularExpression wildcard(QStringLiteral("[*?\\[]"));
        QStringList alternatives;
        for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
            for (const QString& pattern : type.globPatterns()) {
                if (simpleEnding.match(pattern).hasMatch())
                    continue;
                if (!wildcard.match(pattern).hasMatch())
                    wholeNames.insert(LowerCaseUnits(pattern));
                else
                    alternatives.push_back(QRegularExpression::wildcardToRegularExpression(
                        LowerCaseUnits(pattern), QRegularExpression::UnanchoredWildcardConversion));
            }
        }
        wildcards = alternatives.isEmpty() ? QStringLiteral("(?!)")
                                           : QStringLiteral("^(?:") + alternatives.join(u'|') + QStringLiteral(")$");
    }
};

const NamePatterns& Patterns()
{
    static const NamePatterns patterns;
    return patterns;
}

}  // namespace

QString ItemTypeNames::LookUp(const QString& name) const
{
    return m_mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
}

bool ItemTypeNames::MatchesWholeName(const QString& name)
{
    const NamePatterns& patterns = Patterns();
    if (!m_wildcardsCompiled) {
        QString error;
        m_wildcards = FilterRegex::Compile(patterns.wildcards, false, error);
        m_wildcardsCompiled = true;
    }
    m_lowered.resize(name.size());
    std::transform(name.cbegin(), name.cend(), m_lowered.begin(),
                   [](QChar unit) { return LowerCaseUnit(unit.unicode()); });
    return patterns.wholeNames.contains(m_lowered) || (m_wildcards && m_wildcards->Matches(m_lowered));
}

QString ItemTypeNames::TypeName(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (MatchesWholeName(name))
        return LookUp(name);
    const qsizetype dot = name.indexOf(u'.');
    const qsizetype endingSize = dot < 0 ? 0 : name.size() - dot;
    m_ending.resize(endingSize);
    std::copy(name.cend() - endingSize, name.cend(), m_ending.begin());
    auto known = m_byEnding.constFind(m_ending);
    if (known == m_byEnding.constEnd())
        known = m_byEnding.insert(m_ending, LookUp(name));
    return *known;
}

const QString& ItemTypeNames::FolderTypeName()
{
    if (m_folderType.isNull())
        m_folderType = m_mimeTypes.mimeTypeForName(QStringLiteral("inode/directory")).comment();
    return m_folderType;
}
