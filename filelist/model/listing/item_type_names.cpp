#include "item_type_names.h"

#include "engine/text/case_mapping.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// The MIME patterns that look at more than a name's ending "*.ext": whole names ("makefile") and
// other wildcards ("readme*", "*.[1-9]"), the latter as one expression. Patterns ignore case, as most of
// them do.
struct NamePatterns {
    QSet<QString> wholeNames;
    QString wildcards;
};

// Reading them asks the database for every type, which reads each type's own file: half a second on an
// idle machine, many under load. A cancel stops it; nothing of it is kept then.
std::unique_ptr<NamePatterns> ReadNamePatterns(const std::atomic<bool>& cancel)
{
    static const QRegularExpression simpleEnding(QStringLiteral("^\\*\\.[^*?\\[\\]]+$"));
    static const QRegularExpression wildcard(QStringLiteral("[*?\\[]"));
    auto patterns = std::make_unique<NamePatterns>();
    QStringList alternatives;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        if (cancel.load(std::memory_order_relaxed))
            return nullptr;
        for (const QString& pattern : type.globPatterns()) {
            if (simpleEnding.match(pattern).hasMatch())
                continue;
            if (!wildcard.match(pattern).hasMatch())
                patterns->wholeNames.insert(LowerCaseUnits(pattern));
            else
                alternatives.push_back(QRegularExpression::wildcardToRegularExpression(
                    LowerCaseUnits(pattern), QRegularExpression::UnanchoredWildcardConversion));
        }
    }
    patterns->wildcards = alternatives.isEmpty()
                              ? QStringLiteral("(?!)")
                              : QStringLiteral("^(?:") + alternatives.join(u'|') + QStringLiteral(")$");
    return patterns;
}

// Read once for the process, by the first listing that needs them. A listing that waits for another's
// reading still sees its own cancel: a cancelled listing never waits for a reading it does not need.
const NamePatterns* Patterns(const std::atomic<bool>& cancel)
{
    static std::mutex mutex;
    static std::condition_variable readingEnded;
    static bool reading = false;
    static std::unique_ptr<NamePatterns> patterns;
    constexpr std::chrono::milliseconds kCancelCheck {10};

    std::unique_lock lock(mutex);
    while (!patterns && reading) {
        if (cancel.load(std::memory_order_relaxed))
            return nullptr;
        readingEnded.wait_for(lock, kCancelCheck);
    }
    if (patterns)
        return patterns.get();
    if (cancel.load(std::memory_order_relaxed))
        return nullptr;
    reading = true;
    lock.unlock();
    std::unique_ptr<NamePatterns> read = ReadNamePatterns(cancel);
    lock.lock();
    reading = false;
    patterns = std::move(read);
    readingEnded.notify_all();
    return patterns.get();
}

QStringView Ending(const QString& name)
{
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? QStringView() : QStringView(name).sliced(dot);
}

}  // namespace

bool MayTypeNameDiffer(const QString& before, const QString& after)
{
    const QStringView ending = Ending(after);
    return ending.isEmpty() || ending != Ending(before);
}

QString ItemTypeNames::LookUp(const QString& name) const
{
    return m_mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
}

ItemTypeNames::ItemTypeNames(const std::atomic<bool>& cancel) : m_cancel(cancel)
{
}

std::optional<bool> ItemTypeNames::MatchesWholeName(const QString& name)
{
    const NamePatterns* patterns = Patterns(m_cancel);
    if (!patterns)
        return std::nullopt;
    if (!m_wildcardsCompiled) {
        QString error;
        m_wildcards = FilterRegex::Compile(patterns->wildcards, false, error);
        m_wildcardsCompiled = true;
    }
    m_lowered.resize(name.size());
    std::transform(name.cbegin(), name.cend(), m_lowered.begin(),
                   [](QChar unit) { return LowerCaseUnit(unit.unicode()); });
    return patterns->wholeNames.contains(m_lowered) || (m_wildcards && m_wildcards->Matches(m_lowered));
}

QString ItemTypeNames::TypeName(const QString& name)
{
    if (name.isEmpty())
        return {};
    // Without the patterns, as in a cancelled listing, the name is asked as a whole: right, only slower.
    const std::optional<bool> wholeName = MatchesWholeName(name);
    if (!wholeName || *wholeName)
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
