#pragma once

#include "app/core/colours.h"

#include <QLabel>

// A label that looks and acts like a web link: underlined, in the link colour, the visited
// colour after use and the hover colour under the mouse, with the hand cursor; a click opens the
// target with the desktop's default application. The text is plain.
class CHLinkCtrl : public QLabel {
    Q_OBJECT

public:
    enum State { kNormal = 0, kVisited = 1, kHovered = 2 };

    explicit CHLinkCtrl(QWidget* parent = nullptr);
    ~CHLinkCtrl() override;

    void SetLinkColor(COLORREF colour);
    void SetVisitedColor(COLORREF colour);
    void SetHoverColor(COLORREF colour);
    void SetURL(const QString& target);
    // An inactive link opens nothing and hides the pointer over itself.
    void SetActive(bool active);
    // The desktop's ordinary pointer instead of the hand.
    void SetDefaultCursor(bool useDefault);

    State GetState() const { return m_state; }
    COLORREF GetTextColour() const;

    // Opens the target; true when it was opened.
    virtual bool Open();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Underlined font, state colour and alignment of the link's text.
    void drawLinkText(QPainter& painter, COLORREF behind);
    void leaveHover();

    bool m_active = true;

private:
    void openFromClick();
    void updateCursor();

    QString m_target;
    COLORREF m_linkColour = 0xFF0000;
    COLORREF m_visitedColour = 0x800080;
    COLORREF m_hoverColour = 0x0000FF;
    bool m_hoverTracking = true;
    State m_state = kNormal;
    State m_stateBeforeHover = kNormal;
    bool m_defaultCursor = false;
};

// A link that acts as a button of its dialog: a click reports the control's id instead of
// opening a target, and the text is painted over the skinned dialog's background.
class CHLinkBtn : public CHLinkCtrl {
    Q_OBJECT

public:
    explicit CHLinkBtn(int controlId, QWidget* parent = nullptr);
    ~CHLinkBtn() override;

    int ControlId() const { return m_controlId; }
    bool Open() override;

signals:
    // Delivered from the event loop, as a posted command would be.
    void command(int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_controlId;
};
