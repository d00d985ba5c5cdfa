// The state tables of the flat and gradient looks as data: each row matches an enabled item's
// (checked, selected, pressed) values and names what it shows. Rows are tried in order and the
// first match wins, so the general "clicked until executed" row comes first.
#pragma once

namespace QTKStateTable
{
// How a row matches one state value.
enum Match : unsigned char {
    Any,
    Zero,
    One,
    Two,
    NotZero,
    OneOrTwo,
    ZeroOrOne,
    TwoOrThree,
};

inline bool Matches(Match m, int value)
{
    switch (m) {
    case Any: return true;
    case Zero: return value == 0;
    case One: return value == 1;
    case Two: return value == 2;
    case NotZero: return value != 0;
    case OneOrTwo: return value == 1 || value == 2;
    case ZeroOrOne: return value == 0 || value == 1;
    case TwoOrThree: return value == 2 || value == 3;
    }
    return false;
}

template <class Row, size_t N>
const Row* Find(const Row (&rows)[N], int nChecked, int nSelected, int nPressed)
{
    for (const Row& row : rows) {
        if (Matches(row.checked, nChecked) && Matches(row.selected, nSelected) && Matches(row.pressed, nPressed))
            return &row;
    }
    return nullptr;
}
}  // namespace QTKStateTable
