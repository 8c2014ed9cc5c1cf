#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// A mebibyte of what a broken or hostile peer may send down a serial line, in the
// shapes that lay out differently: one word without end, words, and every byte
// value with line ends among them.
inline QList<QPair<const char *, QByteArray>> lineFloods()
{
    constexpr qsizetype size = 1 << 20;
    QByteArray words;
    while (words.size() < size)
        words += "ANA MARIA LOPEZ ";
    QByteArray noise(size, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + i / 251) & 0xFF);
    return {{"one endless word", QByteArray(size, 'W')},
            {"words", words},
            {"every byte, line ends among them", noise}};
}
