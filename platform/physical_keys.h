#pragma once

#include <QElapsedTimer>

#include <optional>

// The keyboard as the display server sees it. Key events tell a program only about keys pressed and
// released in its own windows, and a release that goes to a window closed by the key's own press is
// never delivered; the display server still knows. Only the cancel keys, Escape and Alt, are asked,
// both in one request. Without an X11 display the answer is unknown.
struct PhysicalCancelKeys {
    bool escape = false;
    bool alt = false;
};

// A loop that asks often gets the answer to its previous question, at most a few tens of milliseconds
// old, and never waits for the display server: under load one round trip can take as long as many
// items. Asked after a pause, it waits for a fresh answer, so a key still held from starting a command
// is seen.
class PhysicalKeyQuery {
public:
    PhysicalKeyQuery() = default;
    PhysicalKeyQuery(const PhysicalKeyQuery&) = delete;
    PhysicalKeyQuery& operator=(const PhysicalKeyQuery&) = delete;
    ~PhysicalKeyQuery();

    std::optional<PhysicalCancelKeys> Ask();

private:
    void Send();
    bool TakeReply(bool wait);

    unsigned int m_sequence = 0;
    bool m_pending = false;
    QElapsedTimer m_sinceSent;
    QElapsedTimer m_answerAge;  // from the sending of the question it answers
    std::optional<PhysicalCancelKeys> m_answer;
};
