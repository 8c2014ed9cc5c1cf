#pragma once

#include <QString>

// A password that reads well aloud and on paper: small letters and digits, with
// the look-alikes (l, 1, i, o, 0) left out.
class RandomPassword
{
public:
    static QString generate(int length);
    static QString alphabet();
};
