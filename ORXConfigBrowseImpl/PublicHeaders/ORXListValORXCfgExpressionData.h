#pragma once
// ORXListValORXCfgExpressionData: the value list of expression-data records,
// with the platform's value-list operations and rules (ORXListVal.h):
// positions count from 1, the list owns a heap copy of every element and
// deletes it when the element leaves, a position out of range, a negative
// size and growing without a filler are refused without changing the list.
//
// Because two ORXCfgExpressionData never compare equal, every search by value
// finds nothing: Locate and NbOccur answer 0, Remove, RemoveValue and
// RemoveDuplicates remove nothing, Intersection adds nothing, and two distinct
// non-empty lists are unequal (a list equals itself; two empty lists are equal).
//
//   ORXListValORXCfgExpressionData list;
//   list.Append(data);   // the list holds its own copy; changing `data` leaves it alone
#include "ORXCfgExpressionData.h"
#include "ORXListVal.h"

class ORXListValORXCfgExpressionData : public ORXListVal<ORXCfgExpressionData> {
public:
  using ORXListVal<ORXCfgExpressionData>::ORXListVal;
  ORXListValORXCfgExpressionData() = default;
};

extern template class ORXListVal<ORXCfgExpressionData>;
