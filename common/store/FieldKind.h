#pragma once

// How a field's value is kept. Every field reads back as text; the kind decides
// how a text is converted when it is written.
enum class FieldKind {
    Text,   // any characters, stored unchanged
    Time,   // a time of day, with or without a date
    Number, // a double
    Amount, // exact money, ten-thousandths in a signed 64-bit integer
    // A date, or a date and time with its UTC offset, as ISO 8601 text: it reads
    // back the same whatever the machine's regional formats are now.
    Moment,
    // A text made once where the record was made, to tell that record apart from
    // every other: compared exactly, letter case included.
    Identifier,
};
