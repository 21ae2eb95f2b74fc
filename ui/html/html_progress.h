#pragma once

#include "ui/html/html_string_table.h"

#include <QRect>
#include <QString>

#include <cstdint>

// What the HTML engine asks of its host while it parses, lays out and is clicked. Every
// operation does nothing by default; form elements then get handle 0 and no control.
class CHTMLProgress {
public:
    virtual ~CHTMLProgress() = default;

    // Kind 0: parsing has reached position of length; kind 1: image position of length is next.
    virtual void OnProgress(int /*kind*/, int /*position*/, int /*length*/) { }
    virtual void OnLinkClick(const QString& /*target*/) { }
    virtual void OnLinkHover(bool /*over*/, const QString& /*target*/) { }
    virtual void OnTitle(const QString& /*title*/) { }
    virtual int OnFormStart(const QString& /*action*/, const QString& /*method*/) { return 0; }
    virtual std::intptr_t OnCreateEdit(int /*size*/, int /*maxLength*/, int /*width*/, int /*height*/,
                                       const QString& /*text*/, bool /*multiLine*/, const QString& /*name*/,
                                       int /*form*/, bool /*password*/)
    {
        return 0;
    }
    virtual std::intptr_t OnCreateButton(int /*width*/, int /*height*/, const QString& /*text*/,
                                         const QString& /*name*/, int /*form*/)
    {
        return 0;
    }
    virtual std::intptr_t OnCreateRadio(int /*width*/, int /*height*/, const QString& /*value*/,
                                        const QString& /*name*/, int /*form*/)
    {
        return 0;
    }
    virtual std::intptr_t OnCreateCheckBox(int /*width*/, int /*height*/, const QString& /*value*/,
                                           const QString& /*name*/, int /*form*/)
    {
        return 0;
    }
    virtual std::intptr_t OnCreateList(int /*width*/, int /*height*/, const HtmlStringTable& /*options*/,
                                       int /*selected*/, const QString& /*name*/, int /*form*/)
    {
        return 0;
    }
    virtual void OnMoveControl(std::intptr_t /*handle*/, int /*x*/, int /*y*/) { }
    virtual void OnInvalidate(const QRect& /*documentRect*/) { }
};
