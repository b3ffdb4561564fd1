#pragma once
// ORXRawCollint: a raw collection of int (positions from 1; see ORXRawColl.h
// for the refusal of positions out of range).
#include "ORXRawColl.h"

class ORXRawCollint : public ORXRawColl<int> {
public:
  using ORXRawColl<int>::ORXRawColl;
};
