#pragma once

#include <QString>

#include <memory>

struct ListItemData;
struct LISTFILTER;

// The listing's condition script: scripting set up on the listing thread for the whole listing and the
// condition compiled once.
class ListingCondition {
public:
    enum class Verdict { Keep, Drop, Failed };
    // Whether the thread's script engine outlives the listing.
    enum class IsolateAtEnd { Keep, Release };

    // Compiles the filter's condition; a failure leaves its text in the filter's compile error.
    ListingCondition(LISTFILTER& filter, IsolateAtEnd atEnd);
    ~ListingCondition();
    ListingCondition(const ListingCondition&) = delete;
    ListingCondition& operator=(const ListingCondition&) = delete;

    bool IsCompiled() const;

    // Runs the condition for a row record made by the listing; `error` is set on Failed.
    Verdict Test(const ListItemData& record, const QString& fullPath, int row, QString& error) const;

    // "Condition Error" text shown for a failed item.
    static QString ReportText(const QString& itemName, const QString& error);

private:
    // The script engine's side, kept out of this header.
    struct Script;

    const LISTFILTER& m_filter;
    std::unique_ptr<Script> m_script;
};
