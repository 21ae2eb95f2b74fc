#pragma once

#include <QString>

// The "HTML Format" clipboard layout: a header of offsets, then the page around the fragment.
// Offsets count characters of the whole text, as ten zero-padded digits.

// The fragment becomes the whole clipboard text.
void BuildHtmlClipboardText(QString& fragment, const QString& sourceUrl);
// Takes the SourceURL value and cuts the text to the part between StartHTML and EndHTML;
// offsets outside the text leave it whole.
void ParseHtmlClipboardText(QString& text, QString& sourceUrl);
