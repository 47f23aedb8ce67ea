// Splits RTF bytes into tokens: group braces, control words with their parameter, control
// symbols and text bytes. It knows nothing of what the words mean.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <cstdint>

struct RtfToken
{
    enum Kind {
        End,        // no input left
        GroupOpen,  // "{"
        GroupClose, // "}"
        Word,       // "\word" or "\word-123"; an escaped line end reads as "\par"
        Symbol,     // "\" and one character that is no letter ("\~", "\*", "\{")
        Byte,       // a text byte, or the byte of "\'hh"
        Binary,     // the data of "\binN", skipped whole
    };
    Kind kind = End;
    QByteArrayView word; // Word: at most 32 letters
    bool hasParam = false;
    int param = 0; // clamped to the int range
    char symbol = 0;
    uint8_t byte = 0;
};

class RtfTokenizer
{
public:
    explicit RtfTokenizer(const QByteArray &in) : m_in(in) {}
    RtfToken Next();

private:
    const QByteArray &m_in;
    qsizetype m_pos = 0;
};
