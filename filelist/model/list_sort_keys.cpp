/*
 * Collects one sort key per row into the vector that the column's key kind uses, and turns those
 * keys into a permutation of row indices. Keys arrive either finished, through InsertRecordKey(s),
 * AppendCellText and AppendDate(bool, int64_t), or as raw fields through AppendRecordFields and
 * AppendDate(QDateTime), which FormKeys must convert before SortedOrder runs. SortedOrder picks a
 * path by kind: plain text through packed head keys, sizes and other numbers through a radix sort,
 * the rest through a comparison sort of indices. The comparison paths go through SortInParts,
 * which may split a large list across threads before merging, and every path keeps tied rows in
 * row order.
 */
#include "list_sort_keys.h"

#include "list_column.h"
#include "list_item_data.h"

#include "engine/text/attributes.h"
#include "engine/text/case_mapping.h"
#include "engine/text/text_matching.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <numeric>
#include <thread>
#include <type_traits>
#include <utility>

namespace {

// A list is split only from twice this count, 100,000 rows; four parts of such a list then hold
// 25,000 rows each.
constexpr size_t kFewestRowsPerPart = 50'000;

// Any column without a case here gets key 0, so its rows all tie and keep row order.
int64_t NumberKey(const ListItemData& record, int column)
{
    switch (column) {
    case ColCreated:
        return record.created;
    case ColModified:
        return record.modified;
    case ColAccessed:
        return record.accessed;
    case ColTimeTaken:
        return record.TimeTaken();
    case ColNewLength:
        return record.newNameLength;
    case ColTrack:
        return record.Track();
    default:
        return 0;
    }
}

// Three-way result from operator< alone: Sign(3, 7) is -1, Sign(7, 7) is 0.
template <typename T> int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The order of the two texts folded unit by unit, as FoldCaseUnits would give it, folding only where they differ.
int CompareFolded(QStringView a, QStringView b)
{
    // Only the common length is walked; if it all matches, the shorter text sorts first, so
    // "photo" comes before "photo1".
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    for (qsizetype i = 0; i < common; ++i) {
        // Equal raw units need no fold, which spares the calls over the long leading parts that
        // names often share.
        if (x[i] == y[i])
            continue;
        const char16_t foldedX = FoldCaseUnit(x[i]);
        const char16_t foldedY = FoldCaseUnit(y[i]);
        if (foldedX != foldedY)
            return foldedX < foldedY ? -1 : 1;
    }
    return Sign(a.size(), b.size());
}

// Sorts stably; a large vector in parts on up to `threads` threads, then merged.
template <typename T, typename Less> void SortInParts(std::vector<T>& items, const Less& less, unsigned threads)
{
    const size_t count = items.size();
    // Parts of a few thousand rows would cost more in threads than they save.
    const size_t parts = count >= kFewestRowsPerPart * 2 ? std::clamp<size_t>(threads, 1, 4) : 1;
    // Below 100,000 rows, or with at most one thread, a single stable sort does the work.
    if (parts < 2) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    // Bounds spread any remainder: 100,001 rows in four parts give 0, 25000, 50000, 75000, 100001.
    std::vector<ptrdiff_t> bounds(parts + 1);
    for (size_t part = 0; part <= parts; ++part)
        bounds[part] = ptrdiff_t(count * part / parts);
    // Task 0 runs on the calling thread and the rest on new threads, all joined before returning,
    // so the caller always sees the work finished.
    const auto onThreads = [&](size_t tasks, const std::function<void(size_t)>& work) {
        std::vector<std::thread> helpers;
        for (size_t task = 1; task < tasks; ++task)
            helpers.emplace_back(work, task);
        work(0);
        for (std::thread& helper : helpers)
            helper.join();
    };
    // Each task sorts its own disjoint range, so the threads touch no common element.
    onThreads(parts, [&](size_t part) {
        std::stable_sort(items.begin() + bounds[part], items.begin() + bounds[part + 1], less);
    });
    // Merging keeps equal rows in their order, the earlier part's first: the order stays stable.
    std::vector<T> merged(count);
    // Bottom-up merge: each pass merges neighbouring runs of `width` parts into `merged`, then
    // swaps buffers. With three parts, the first pass merges parts 0 and 1 and copies part 2
    // alone; the second merges those two runs.
    for (size_t width = 1; width < parts; width *= 2) {
        const size_t pairs = (parts + 2 * width - 1) / (2 * width);
        onThreads(pairs, [&](size_t pair) {
            const size_t first = pair * 2 * width;
            const ptrdiff_t begin = bounds[first];
            // A run with no right neighbour gets an empty second range, so std::merge just copies
            // it and every element reaches `merged` before the swap.
            const ptrdiff_t middle = bounds[std::min(parts, first + width)];
            const ptrdiff_t end = bounds[std::min(parts, first + 2 * width)];
            std::merge(items.begin() + begin, items.begin() + middle, items.begin() + middle, items.begin() + end,
                       merged.begin() + begin, less);
        });
        // The swapped-out buffer is overwritten whole by the next pass, since the pairs again
        // cover every row.
        items.swap(merged);
    }
}

// Row indices ordered by number keys, ties in row order. A radix sort of each key beside its row: a few passes
// over the rows, one per byte in which the keys differ, rather than a comparison sort's twenty.
template <typename Key> std::vector<int> NumberSortedOrder(const std::vector<Key>& keys, int direction)
{
    // The row travels with its key so that the final order can be read off the sorted entries.
    struct Entry {
        uint64_t key;  // ordered as unsigned bytes: the sign bit flipped, every bit for a descending sort
        int row;
    };
    constexpr int kDigits = sizeof(uint64_t);
    // Flipping the top bit maps signed order onto unsigned: -1 becomes 0x7FFFFFFFFFFFFFFF and 0
    // becomes 0x8000000000000000, so negatives sort first.
    const uint64_t flip = std::is_signed_v<Key> ? uint64_t(1) << 63 : 0;
    // Complementing every bit reverses unsigned order while tied keys stay equal, so a descending
    // sort still keeps tied rows in row order.
    const uint64_t invert = direction > 0 ? 0 : ~uint64_t(0);
    const size_t count = keys.size();
    std::vector<Entry> entries(count);
    // All eight byte histograms are counted in the same pass that builds the entries.
    std::array<std::array<size_t, 256>, kDigits> counts {};
    for (size_t row = 0; row < count; ++row) {
        const uint64_t key = (uint64_t(keys[row]) ^ flip) ^ invert;
        entries[row] = {key, int(row)};
        for (int digit = 0; digit < kDigits; ++digit)
            ++counts[digit][(key >> (8 * digit)) & 0xff];
    }
    std::vector<Entry> sorted(count);
    for (int digit = 0; digit < kDigits; ++digit) {
        std::array<size_t, 256>& starts = counts[digit];
        // A byte shared by every key would leave the order unchanged; with no rows every bucket
        // equals the zero count, so all passes are skipped.
        if (std::find(starts.begin(), starts.end(), count) != starts.end())
            continue;  // the same byte in every key
        // Turns the counts into start offsets in place: counts {2, 0, 3, ...} become {0, 2, 2,
        // ...}.
        size_t start = 0;
        for (size_t& bucket : starts)
            start += std::exchange(bucket, start);
        // Filling each bucket in current order keeps the pass stable, which lets each higher
        // byte's pass preserve the order the lower bytes set.
        for (const Entry& entry : entries)
            sorted[starts[(entry.key >> (8 * digit)) & 0xff]++] = entry;
        entries.swap(sorted);
    }
    std::vector<int> order(count);
    for (size_t position = 0; position < count; ++position)
        order[position] = entries[position].row;
    return order;
}

// A row past the end appends instead of failing.
template <typename T> void InsertAt(std::vector<T>& keys, size_t row, T key)
{
    keys.insert(keys.begin() + std::ptrdiff_t(std::min(row, keys.size())), std::move(key));
}

// Moves the elements out of `more`, leaving moved-from values there; a row past the end appends.
template <typename T> void InsertAllAt(std::vector<T>& keys, size_t row, std::vector<T>& more)
{
    keys.insert(keys.begin() + std::ptrdiff_t(std::min(row, keys.size())), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
}

}  // namespace

// The column picks the key vector and the comparison; logical sorting applies only to the
// name-like columns. Column -1 and every column not listed become Signed.
ListSortKeys::ListSortKeys(const ListSortSettings& settings) : m_settings(settings)
{
    switch (settings.column) {
    case ColName:
    case ColNewName:
    case ColSubfolder:
    case ColType:
    case ColLocation:
        m_kind = settings.logical ? KeyKind::NaturalText : KeyKind::Text;
        break;
    case ColAttributes:
        m_kind = KeyKind::Text;
        break;
    case ColCustom:
    case ColStatus:
        m_kind = KeyKind::ExactText;
        break;
    case ColSize:
        m_kind = KeyKind::Unsigned;
        break;
    case ColItemDate:
        m_kind = KeyKind::Date;
        break;
    default:
        m_kind = KeyKind::Signed;
        break;
    }
}

bool ListSortKeys::IsRecordColumn(int column)
{
    return IsValidListColumn(column) && column != ColItemDate && column != ColCustom && column != ColStatus;
}

void ListSortKeys::Reserve(size_t count)
{
    switch (m_kind) {
    case KeyKind::Text:
    case KeyKind::NaturalText:
    case KeyKind::ExactText:
        m_texts.reserve(count);
        if (HasPrefixes())
            m_prefixes.reserve(count);
        break;
    case KeyKind::Unsigned:
        m_unsigned.reserve(count);
        break;
    // Dates also keep their millisecond keys in m_signed, hence the fall through.
    case KeyKind::Date:
        m_dates.reserve(count);
        m_dateValid.reserve(count);
        [[fallthrough]];
    case KeyKind::Signed:
        m_signed.reserve(count);
        break;
    }
}

// Returns the record's own text by reference; any column not named here, ColName included, yields
// the name.
const QString& ListSortKeys::KeyText(const ListItemData& record) const
{
    if (m_settings.column == ColNewName)
        return record.NewName();
    if (m_settings.column == ColSubfolder)
        return record.Subfolder();
    if (m_settings.column == ColType)
        return record.Type();
    return record.name;
}

// Packs two 16-bit parts: the high one puts affected rows (1) ahead of unaffected ones (2) when
// grouping, the low one folders (1) ahead of files (0xFF) unless folders mix with files. A
// grouped, unchanged file gives 0x000200FF; a changed folder gives 0x00010001, which compares
// lower.
uint32_t ListSortKeys::KeyPrefix(const ListItemData& record) const
{
    const uint32_t affected = m_settings.groupAffected && !record.nameChanged ? 0x0002 : 0x0001;
    return affected << 16 | (record.isFolder || m_settings.foldersWithFiles ? 0x0001 : 0x00FF);
}

bool ListSortKeys::HasPrefixes() const
{
    const int column = m_settings.column;
    return column == ColName || column == ColNewName || column == ColSubfolder || column == ColType;
}

// ColItemDate, ColCustom and ColStatus fall to the default here and get a NumberKey of 0.
void ListSortKeys::InsertRecordKey(size_t row, const ListItemData& record)
{
    ++m_count;
    switch (m_settings.column) {
    case ColName:
    case ColNewName:
    case ColSubfolder:
    case ColType:
        InsertAt(m_texts, row, KeyText(record));
        InsertAt(m_prefixes, row, KeyPrefix(record));
        break;
    case ColLocation:
        InsertAt(m_texts, row, record.NewLocation());
        break;
    case ColAttributes:
        InsertAt(m_texts, row, FormatAttributeLetters(record.attributes));
        break;
    case ColSize:
        InsertAt(m_unsigned, row, record.size);
        break;
    default:
        InsertAt(m_signed, row, NumberKey(record, m_settings.column));
        break;
    }
}

void ListSortKeys::InsertRecordKeys(size_t row, const std::vector<std::unique_ptr<ListItemData>>& records)
{
    // Keys made apart and moved in at once: one by one, every key would move all keys after the place.
    ListSortKeys made(m_settings);
    made.Reserve(records.size());
    for (const auto& record : records)
        made.InsertRecordKey(made.m_count, *record);
    m_count += made.m_count;
    // Only the vectors this column uses hold keys in `made`; the others insert nothing.
    InsertAllAt(m_texts, row, made.m_texts);
    InsertAllAt(m_prefixes, row, made.m_prefixes);
    InsertAllAt(m_unsigned, row, made.m_unsigned);
    InsertAllAt(m_signed, row, made.m_signed);
}

// m_count must stay in step with the key vectors, since SortedOrder sizes its order from it.
void ListSortKeys::AppendCellText(const QString& text)
{
    ++m_count;
    m_texts.push_back(text);
}

void ListSortKeys::AppendDate(bool valid, int64_t msecs)
{
    ++m_count;
    m_dateValid.push_back(valid);
    // An undated row stores 0, so only m_dateValid tells it apart from a date whose key is 0.
    m_signed.push_back(valid ? msecs : 0);
}

int64_t ListSortKeys::WallClockMSecs(const QDateTime& date)
{
    constexpr int64_t kMSecsPerDay = 86'400'000;
    // Julian day times a day's milliseconds plus milliseconds since midnight, taken from the
    // date's own fields with no offset applied: day 10 at 00:00:01 gives 864,001,000.
    return date.date().toJulianDay() * kMSecsPerDay + date.time().msecsSinceStartOfDay();
}

void ListSortKeys::AppendRecordFields(const ListItemData& record)
{
    ++m_count;
    m_fieldsPending = true;
    switch (m_settings.column) {
    case ColName:
    case ColNewName:
    case ColSubfolder:
    case ColType:
        m_texts.push_back(KeyText(record));
        m_prefixes.push_back(KeyPrefix(record));
        break;
    case ColLocation:
        m_texts.push_back(record.NewLocation());
        break;
    case ColAttributes:
        // Attributes stay raw here; FormKeys formats their letters later.
        m_fields.push_back(record.attributes);
        break;
    case ColSize:
        m_unsigned.push_back(record.size);
        break;
    default:
        m_signed.push_back(NumberKey(record, m_settings.column));
        break;
    }
}

void ListSortKeys::AppendDate(const QDateTime& date)
{
    ++m_count;
    m_fieldsPending = true;
    m_dates.push_back(date);
}

void ListSortKeys::FormKeys()
{
    // Returns at once when nothing raw was appended since the last call, so a second call does
    // nothing.
    if (!m_fieldsPending)
        return;
    m_fieldsPending = false;
    switch (m_settings.column) {
    case ColAttributes:
        m_texts.reserve(m_fields.size());
        for (const uint32_t attributes : m_fields)
            m_texts.push_back(FormatAttributeLetters(attributes));
        break;
    case ColItemDate:
        m_dateValid.reserve(m_dates.size());
        m_signed.reserve(m_dates.size());
        for (const QDateTime& date : m_dates) {
            m_dateValid.push_back(date.isValid());
            m_signed.push_back(date.isValid() ? WallClockMSecs(date) : 0);
        }
        break;
    default:
        break;
    }
    // Assigning an empty vector releases the raw fields' storage, which clear() would keep.
    m_fields = {};
    m_dates = {};
}

std::vector<int> ListSortKeys::SortedOrder(unsigned threads) const
{
    const int direction = m_settings.ascending ? 1 : -1;
    // NaturalText and ExactText skip this path, since packed folded units cannot express digit
    // runs or exact unit order.
    if (m_kind == KeyKind::Text && IsValidListColumn(m_settings.column))
        return HeadSortedOrder(direction, threads);
    if (m_kind == KeyKind::Unsigned)
        return NumberSortedOrder(m_unsigned, direction);
    if (m_kind == KeyKind::Signed && IsValidListColumn(m_settings.column))
        return NumberSortedOrder(m_signed, direction);
    // Date keys and the other text kinds sort as indices through Compare; with no valid column the
    // identity order comes back, leaving rows as they are.
    std::vector<int> order(m_count);
    std::iota(order.begin(), order.end(), 0);
    if (!IsValidListColumn(m_settings.column))
        return order;
    // Multiplying by direction flips only non-zero results, so ties stay equal and keep row order
    // when descending.
    const auto less = [&](int a, int b) { return direction * Compare(size_t(a), size_t(b)) < 0; };
    SortInParts(order, less, threads);
    return order;
}

std::vector<int> ListSortKeys::HeadSortedOrder(int direction, unsigned threads) const
{
    // Most comparisons of a large folder's names are decided by a few characters after the part that all names
    // share: those, folded and packed beside the row, spare the comparison a look at the text itself.
    const qsizetype shared = SharedFoldedPrefix();
    std::vector<HeadKey> keys(m_count);
    for (size_t row = 0; row < m_count; ++row) {
        HeadKey& key = keys[row];
        key.row = int(row);
        // Columns without prefixes get 0 in every row, so the prefix never decides.
        key.prefix = m_prefixes.empty() ? 0 : m_prefixes[row];
        const QString& text = m_texts[row];
        // Units after the shared part are packed four per word, the first in bits 48 to 63, so
        // comparing `high` then `low` as numbers gives the folded order of eight units; past a
        // text's end the unit is 0, so the text that ends sorts first.
        for (qsizetype unit = 0; unit < kHeadUnits; ++unit) {
            const uint64_t folded = shared + unit < text.size() ? FoldCaseUnit(text[shared + unit].unicode()) : 0;
            (unit < 4 ? key.high : key.low) |= folded << (16 * (3 - unit % 4));
        }
    }
    const auto less = [&](const HeadKey& a, const HeadKey& b) {
        // When prefix and eight units tie, the rest of both texts is compared from the shared
        // point on; no text is shorter than `shared`, as SharedFoldedPrefix never returns more
        // than the shortest.
        int order = 0;
        if (a.prefix != b.prefix)
            order = a.prefix < b.prefix ? -1 : 1;
        else if (a.high != b.high)
            order = a.high < b.high ? -1 : 1;
        else if (a.low != b.low)
            order = a.low < b.low ? -1 : 1;
        else
            order = CompareFolded(
                QStringView(m_texts[size_t(a.row)]).sliced(std::min(shared, m_texts[size_t(a.row)].size())),
                QStringView(m_texts[size_t(b.row)]).sliced(std::min(shared, m_texts[size_t(b.row)].size())));
        return direction * order < 0;
    };
    // Keys start in row order, so the stable sort leaves tied rows in row order.
    SortInParts(keys, less, threads);
    std::vector<int> order(m_count);
    for (size_t position = 0; position < m_count; ++position)
        order[position] = keys[position].row;
    return order;
}

// Narrows a running length against every text, starting from the first text's size and stopping at
// 0: "photo1", "photo22", "photos" share 5.
qsizetype ListSortKeys::SharedFoldedPrefix() const
{
    if (m_texts.empty())
        return 0;
    const QString& first = m_texts.front();
    qsizetype shared = first.size();
    for (const QString& text : m_texts) {
        qsizetype unit = 0;
        // `reach` keeps the index inside both texts, so the result never exceeds any text's
        // length.
        const qsizetype reach = std::min(shared, text.size());
        while (
            unit < reach
            && (text[unit] == first[unit] || FoldCaseUnit(text[unit].unicode()) == FoldCaseUnit(first[unit].unicode())))
            ++unit;
        shared = unit;
        if (shared == 0)
            break;
    }
    return shared;
}

// `a` and `b` are row indices into the one vector the kind fills.
int ListSortKeys::Compare(size_t a, size_t b) const
{
    switch (m_kind) {
    case KeyKind::Text:
    case KeyKind::NaturalText:
    case KeyKind::ExactText:
        return CompareTexts(a, b);
    case KeyKind::Unsigned:
        return Sign(m_unsigned[a], m_unsigned[b]);
    case KeyKind::Signed:
        return Sign(m_signed[a], m_signed[b]);
    case KeyKind::Date:
        // Rows without a date sort together after the dated ones.
        if (m_dateValid[a] != m_dateValid[b])
            return m_dateValid[a] ? -1 : 1;
        return Sign(m_signed[a], m_signed[b]);
    }
    return 0;
}

int ListSortKeys::CompareTexts(size_t a, size_t b) const
{
    // The prefix characters are no digits and fold to themselves: comparing them first orders as the
    // prefixed texts would, natural comparison included.
    if (!m_prefixes.empty() && m_prefixes[a] != m_prefixes[b])
        return m_prefixes[a] < m_prefixes[b] ? -1 : 1;
    switch (m_kind) {
    case KeyKind::Text:
        return CompareFolded(m_texts[a], m_texts[b]);
    case KeyKind::NaturalText:
        return CompareNatural(m_texts[a], m_texts[b]);
    default:
        // Ordinal UTF-16 comparison, its result reduced to -1, 0 or 1.
        return Sign(QStringView(m_texts[a]).compare(QStringView(m_texts[b])), 0);
    }
}
