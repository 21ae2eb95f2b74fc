#include "item_type_names.h"

#include "engine/text/case_mapping.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The MIME patterns that look at more than a name's ending "*.ext": whole names ("makefile") and
// other wildcards ("readme*", "*.[1-9]"). Patterns ignore case, as most of them do.
struct NamePatterns {
    QSet<QString> wholeNames;
    QRegularExpression wildcards;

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
        wildcards.setPattern(alternatives.isEmpty()
                                 ? QStringLiteral("(?!)")
                                 : QStringLiteral("^(?:") + alternatives.join(u'|') + QStringLiteral(")$"));
        wildcards.optimize();
    }

    bool MatchWholeName(const QString& name) const
    {
        const QString lower = LowerCaseUnits(name);
        return wholeNames.contains(lower) || wildcards.match(lower).hasMatch();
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

QString ItemTypeNames::TypeName(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (Patterns().MatchWholeName(name))
        return LookUp(name);
    const qsizetype dot = name.indexOf(u'.');
    const QString ending = dot < 0 ? QString() : name.mid(dot);
    auto known = m_byEnding.constFind(ending);
    if (known == m_byEnding.constEnd())
        known = m_byEnding.insert(ending, LookUp(name));
    return *known;
}
