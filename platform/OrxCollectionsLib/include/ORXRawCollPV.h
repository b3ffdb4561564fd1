#pragma once
// ORXRawCollPV: a raw collection of void* (positions from 1; see ORXRawColl.h
// for the refusal of positions out of range). It owns nothing it points to:
// removing, replacing or destroying an entry deletes and releases nothing;
// whoever stored the pointer disposes of what it designates.
#include "ORXRawColl.h"

class ORXRawCollPV : public ORXRawColl<void*> {
public:
  using ORXRawColl<void*>::ORXRawColl;
};
