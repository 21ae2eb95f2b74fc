#pragma once

#include <QStringView>

// Numbers of the tags the viewer knows, in the order of its tag table.
enum HtmlTag {
    kTagBr,
    kTagI,
    kTagIEnd,
    kTagB,
    kTagBEnd,
    kTagStrong,
    kTagStrongEnd,
    kTagU,
    kTagUEnd,
    kTagA,
    kTagAEnd,
    kTagSmall,
    kTagSmallEnd,
    kTagBig,
    kTagBigEnd,
    kTagCenter,
    kTagCenterEnd,
    kTagP,
    kTagFont,
    kTagFontEnd,
    kTagImg,
    kTagH1,
    kTagH1End,
    kTagDiv,
    kTagDivEnd,
    kTagHr,
    kTagTable,
    kTagTableEnd,
    kTagTr,
    kTagTrEnd,
    kTagTd,
    kTagTdEnd,
    kTagH2,
    kTagH2End,
    kTagH3,
    kTagH3End,
    kTagPre,
    kTagPreEnd,
    kTagInput,
    kTagUl,
    kTagOl,
    kTagLi,
    kTagUlEnd,
    kTagOlEnd,
    kTagSub,
    kTagSubEnd,
    kTagSup,
    kTagSupEnd,
    kTagStrike,
    kTagStrikeEnd,
    kTagSelect,
    kTagSelectEnd,
    kTagOption,
    kTagTextarea,
    kTagTextareaEnd,
    kTagTh,
    kTagThEnd,
    kTagForm,
    kTagFormEnd,
    kTagBlockquote,
    kTagBlockquoteEnd,
    kTagPEnd,
    kHtmlTagCount
};

// The tag at the position: its number when the text starts with a known name (any case)
// followed by the end, a blank or ">"; else -1.
int HtmlTagAt(QStringView text, qsizetype pos);

// True when the text at the position starts with the word in any case.
bool HtmlStartsWith(QStringView text, qsizetype pos, QStringView word);

// Position of the first occurrence of the word (any case) from the position, or the text's size.
qsizetype HtmlFind(QStringView text, qsizetype from, QStringView word);

// Position just past the ">" that ends the tag at the position, or the text's size.
qsizetype HtmlTagEnd(QStringView text, qsizetype pos);

bool IsHtmlBlank(QChar ch);
